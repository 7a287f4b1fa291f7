#pragma once
// The engine's process-wide preferences: a PreferenceStore kept in the persistent data folder under
// "oxu-preferences.json", opened at first use. When the persistent data folder changes (tests point
// it at a scratch folder) the next call opens the store of the new folder; values not saved by then
// are dropped, as they would be if the app had stopped.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/services/preference_faults.h"

namespace oxu::engine {

class PlayerPrefs {
 public:
  static constexpr std::string_view FileName = "oxu-preferences.json";

  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = {});
  [[nodiscard]] static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
  [[nodiscard]] static float GetFloat(std::string_view key, float fallback = 0.0f);
  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Throws IOException (or what an installed fault throws) when the file cannot be written.
  static void Save();

  [[nodiscard]] static std::filesystem::path FilePath();
  // Why the file was set aside when it was opened, empty when it loaded (PreferenceStore).
  [[nodiscard]] static std::string LoadFailure();

  // Drops the open store, unsaved values included; the next call reads the file again.
  static void Reload();

  // Faults for every store opened from now on, the current one included.
  static void SetFaults(PreferenceFaults faults);
  static void ClearFaults() { SetFaults({}); }
};

// Installs faults for its lifetime.
class ScopedPreferenceFaults {
 public:
  explicit ScopedPreferenceFaults(PreferenceFaults faults) { PlayerPrefs::SetFaults(std::move(faults)); }
  ~ScopedPreferenceFaults() { PlayerPrefs::ClearFaults(); }
  ScopedPreferenceFaults(const ScopedPreferenceFaults&) = delete;
  ScopedPreferenceFaults& operator=(const ScopedPreferenceFaults&) = delete;
};

}  // namespace oxu::engine
