#pragma once
// A file-backed key-value store of strings, 32-bit ints and 32-bit floats: the engine's preferences.
// The file is read once at construction and written whole by Save with an atomic replace. A file
// that cannot be read or understood never stops the app: the store starts empty, the bad file is
// kept aside under its name + ".corrupt" and LoadFailure says why.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/services/preference_faults.h"

namespace oxu::engine {

class PreferenceStore {
 public:
  static constexpr std::size_t MaxFileBytes = 4u << 20;
  static constexpr std::string_view CorruptSuffix = ".corrupt";

  explicit PreferenceStore(std::filesystem::path file);

  [[nodiscard]] const std::filesystem::path& FilePath() const noexcept { return file_; }
  // Empty when the file loaded (or did not exist); else "PREFERENCES_FILE_UNREADABLE: ..." or
  // "PREFERENCES_FILE_CORRUPT: ..." with the detail.
  [[nodiscard]] std::string LoadFailure() const;

  // Setting a key replaces its value whatever its type. Keys and string values must be valid UTF-8
  // (ArgumentException otherwise), so that Save can always write them.
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);

  // The stored value, or `fallback` when the key is missing or holds another type.
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every value to the file. Throws IOException (or what a fault throws) when the write fails;
  // the file then keeps its previous contents and the values stay in memory.
  void Save();

  void SetFaults(PreferenceFaults faults);

 private:
  using Value = std::variant<std::string, std::int32_t, float>;

  void Load();
  void Store(std::string_view key, Value value);
  template <typename T>
  [[nodiscard]] T Get(std::string_view key, T fallback) const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
  PreferenceFaults faults_;
  std::string loadFailure_;
};

}  // namespace oxu::engine
