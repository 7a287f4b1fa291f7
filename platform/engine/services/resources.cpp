#include "platform/engine/services/resources.h"

#include <map>
#include <mutex>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

using AssetsByType = std::map<std::type_index, std::shared_ptr<const void>>;

struct Registry {
  std::mutex mutex;
  std::map<std::string, AssetsByType, std::less<>> byPath;
  std::map<std::type_index, std::shared_ptr<const Resources::Loader<const void>>> loaders;
};

Registry& Instance() {
  static Registry registry;
  return registry;
}

}  // namespace

void Resources::RegisterErased(std::string_view path, std::type_index type, std::shared_ptr<const void> asset) {
  if (path.empty()) throw ArgumentException("A resource path is required (path).");
  if (!asset) throw ArgumentNullException("A resource asset is required (asset).");
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  auto found = registry.byPath.find(path);
  if (found == registry.byPath.end()) found = registry.byPath.emplace(std::string(path), AssetsByType{}).first;
  found->second.insert_or_assign(type, std::move(asset));
}

std::shared_ptr<const void> Resources::LoadErased(std::string_view path, std::type_index type) {
  auto& registry = Instance();
  std::shared_ptr<const Loader<const void>> loader;
  {
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.byPath.find(path);
    if (found != registry.byPath.end()) {
      const auto asset = found->second.find(type);
      if (asset != found->second.end()) return asset->second;
    }
    const auto installed = registry.loaders.find(type);
    if (installed == registry.loaders.end()) return nullptr;
    loader = installed->second;
  }
  // Outside the lock: a loader may read files or load other resources.
  return (*loader)(path);
}

void Resources::SetLoaderErased(std::type_index type, ErasedLoader loader) {
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  if (!loader) {
    registry.loaders.erase(type);
    return;
  }
  registry.loaders.insert_or_assign(type, std::make_shared<const Loader<const void>>(std::move(loader)));
}

bool Resources::Contains(std::string_view path) {
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  return registry.byPath.find(path) != registry.byPath.end();
}

std::size_t Resources::Unregister(std::string_view path) {
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.byPath.find(path);
  if (found == registry.byPath.end()) return 0;
  const std::size_t removed = found->second.size();
  registry.byPath.erase(found);
  return removed;
}

bool Resources::UnregisterErased(std::string_view path, std::type_index type) {
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.byPath.find(path);
  if (found == registry.byPath.end() || found->second.erase(type) == 0) return false;
  if (found->second.empty()) registry.byPath.erase(found);
  return true;
}

void Resources::Clear() {
  auto& registry = Instance();
  const std::lock_guard lock(registry.mutex);
  registry.byPath.clear();
  registry.loaders.clear();
}

}  // namespace oxu::engine
