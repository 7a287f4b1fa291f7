/*
 * Resolves an object path below the model root, with or without the root's own name in front; a
 * null root gives a null reference.
 */
#include "pet/asset/model_path.h"

#include <string>

#include "platform/engine/core/game_object.h"

namespace oxu::pet {

engine::Ref<engine::Transform> FindBelowModelRoot(const engine::Ref<engine::Transform>& root, std::string_view path) {
  if (!root) return {};
  if (path.empty() || path == ".") return root;
  const std::string name = root->gameObject()->name();
  if (path == name) return root;
  // The '/' test leaves "OxuRootB/Arm" whole under a root named "OxuRoot".
  if (path.size() > name.size() && path.substr(0, name.size()) == name && path[name.size()] == '/') path.remove_prefix(name.size() + 1);
  return root->Find(path);
}

}  // namespace oxu::pet
