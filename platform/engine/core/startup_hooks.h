#pragma once
// Functions that run once per app launch, right after the first scene has loaded (the engine's
// after-scene-load initialisation). Modules register process-wide hooks, typically with a
// static StartupHook object; each Engine runs them, in registration order, after its first
// LoadScene, followed by hooks added to that engine alone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oxu::engine {

class StartupHooks {
 public:
  using Hook = std::function<void()>;
  static std::uint64_t Register(std::string name, Hook hook);
  static bool Unregister(std::uint64_t token);

  struct Entry {
    std::uint64_t token;
    std::string name;
    Hook hook;
  };
  [[nodiscard]] static std::vector<Entry> Snapshot();
};

// Registers a hook for the life of the object.
class StartupHook {
 public:
  StartupHook(std::string name, StartupHooks::Hook hook) : token_(StartupHooks::Register(std::move(name), std::move(hook))) {}
  ~StartupHook() { StartupHooks::Unregister(token_); }
  StartupHook(const StartupHook&) = delete;
  StartupHook& operator=(const StartupHook&) = delete;

 private:
  std::uint64_t token_;
};

}  // namespace oxu::engine
