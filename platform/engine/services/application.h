#pragma once
// The application's folders, version texts and build facts. The app (or a test) may set each value;
// until then the defaults below hold. All accessors are thread-safe and return copies.
#include <string>
#include <string_view>

namespace oxu::engine {

enum class RuntimePlatform { LinuxPlayer, Android };

// "LinuxPlayer" or "Android", the names the engine gives these platforms.
[[nodiscard]] std::string_view RuntimePlatformName(RuntimePlatform platform) noexcept;

class Application {
 public:
  // Where the app keeps files between runs. Default: $OXU_PERSISTENT_DATA_PATH, else
  // $XDG_DATA_HOME/oxu, else $HOME/.local/share/oxu, else "oxu-data" in the working folder.
  [[nodiscard]] static std::string persistentDataPath();
  static void set_persistentDataPath(std::string path);

  // Read-only content shipped with the app. Default: $OXU_STREAMING_ASSETS_PATH, else
  // "StreamingAssets" in the working folder.
  [[nodiscard]] static std::string streamingAssetsPath();
  static void set_streamingAssetsPath(std::string path);

  // The app's version text from the build settings (the build may define OXU_APP_VERSION).
  [[nodiscard]] static std::string version();
  static void set_version(std::string version);

  // The engine's version text; fixed for a build.
  [[nodiscard]] static std::string engineVersion();

  // True in builds without NDEBUG unless set otherwise.
  [[nodiscard]] static bool isDebugBuild();
  static void set_isDebugBuild(bool debug);

  [[nodiscard]] static RuntimePlatform platform();
  static void set_platform(RuntimePlatform platform);

  // Back to the defaults above (environment read anew); for tests that changed the values.
  static void RestoreDefaults();
};

}  // namespace oxu::engine
