#include "platform/engine/services/application.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#ifndef OXU_APP_VERSION
#define OXU_APP_VERSION "0.1.0"
#endif

namespace oxu::engine {
namespace {

constexpr std::string_view kEngineVersion = "oxu-engine-1.0.0";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string DefaultPersistentDataPath() {
  if (auto path = Environment("OXU_PERSISTENT_DATA_PATH"); !path.empty()) return path;
  if (auto data = Environment("XDG_DATA_HOME"); !data.empty()) return data + "/oxu";
  if (auto home = Environment("HOME"); !home.empty()) return home + "/.local/share/oxu";
  return "oxu-data";
}

std::string DefaultStreamingAssetsPath() {
  if (auto path = Environment("OXU_STREAMING_ASSETS_PATH"); !path.empty()) return path;
  return "StreamingAssets";
}

struct Settings {
  std::string persistentDataPath = DefaultPersistentDataPath();
  std::string streamingAssetsPath = DefaultStreamingAssetsPath();
  std::string version = OXU_APP_VERSION;
#ifdef NDEBUG
  bool isDebugBuild = false;
#else
  bool isDebugBuild = true;
#endif
#ifdef __ANDROID__
  RuntimePlatform platform = RuntimePlatform::Android;
#else
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
#endif
};

struct State {
  std::mutex mutex;
  Settings settings;
};

State& Instance() {
  static State state;
  return state;
}

template <typename F>
auto Locked(F&& f) {
  auto& state = Instance();
  const std::lock_guard lock(state.mutex);
  return f(state.settings);
}

}  // namespace

std::string_view RuntimePlatformName(RuntimePlatform platform) noexcept {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::Android:
      return "Android";
  }
  return "Unknown";
}

std::string Application::persistentDataPath() {
  return Locked([](Settings& s) { return s.persistentDataPath; });
}
void Application::set_persistentDataPath(std::string path) {
  Locked([&](Settings& s) { s.persistentDataPath = std::move(path); });
}

std::string Application::streamingAssetsPath() {
  return Locked([](Settings& s) { return s.streamingAssetsPath; });
}
void Application::set_streamingAssetsPath(std::string path) {
  Locked([&](Settings& s) { s.streamingAssetsPath = std::move(path); });
}

std::string Application::version() {
  return Locked([](Settings& s) { return s.version; });
}
void Application::set_version(std::string version) {
  Locked([&](Settings& s) { s.version = std::move(version); });
}

std::string Application::engineVersion() { return std::string(kEngineVersion); }

bool Application::isDebugBuild() {
  return Locked([](Settings& s) { return s.isDebugBuild; });
}
void Application::set_isDebugBuild(bool debug) {
  Locked([&](Settings& s) { s.isDebugBuild = debug; });
}

RuntimePlatform Application::platform() {
  return Locked([](Settings& s) { return s.platform; });
}
void Application::set_platform(RuntimePlatform platform) {
  Locked([&](Settings& s) { s.platform = platform; });
}

void Application::RestoreDefaults() {
  Locked([](Settings& s) { s = Settings{}; });
}

}  // namespace oxu::engine
