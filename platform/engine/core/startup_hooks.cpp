#include "platform/engine/core/startup_hooks.h"

#include <algorithm>
#include <mutex>

namespace oxu::engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<StartupHooks::Entry> entries;
  std::uint64_t lastToken = 0;
};

Registry& Hooks() {
  static Registry registry;
  return registry;
}

}  // namespace

std::uint64_t StartupHooks::Register(std::string name, Hook hook) {
  Registry& registry = Hooks();
  std::lock_guard lock(registry.mutex);
  const std::uint64_t token = ++registry.lastToken;
  registry.entries.push_back({token, std::move(name), std::move(hook)});
  return token;
}

bool StartupHooks::Unregister(std::uint64_t token) {
  Registry& registry = Hooks();
  std::lock_guard lock(registry.mutex);
  return std::erase_if(registry.entries, [&](const Entry& entry) { return entry.token == token; }) > 0;
}

std::vector<StartupHooks::Entry> StartupHooks::Snapshot() {
  Registry& registry = Hooks();
  std::lock_guard lock(registry.mutex);
  return registry.entries;
}

}  // namespace oxu::engine
