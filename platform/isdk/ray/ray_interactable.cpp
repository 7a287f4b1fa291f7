#include "platform/isdk/ray/ray_interactable.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"

namespace oxu::isdk {

namespace {
// The SDK keeps one registry per interactable type for the whole app; so does this stand-in.
std::vector<RayInteractable*>& Registered() {
  static std::vector<RayInteractable*> registry;
  return registry;
}
}  // namespace

const std::vector<RayInteractable*>& RayInteractable::Registry() noexcept { return Registered(); }

const TagSet* RayInteractable::Tags() const { return tags_.Of(*this); }

void RayInteractable::OnEnable() {
  if (registered_) return;
  Registered().push_back(this);
  registered_ = true;
}

void RayInteractable::OnDisable() {
  auto& registry = Registered();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
  registered_ = false;
}

}  // namespace oxu::isdk
