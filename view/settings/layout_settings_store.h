#pragma once
// OxuWorkspaceLayoutSettingsStore: keeps the layout record in the engine's preferences under one
// key as compact JSON, or only in memory. Reading is strict (a refused text never reaches the
// layout and stays stored until the next good save); writing is verified by reading it back, and
// a failed write puts the previous text back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/settings/layout_settings.h"

namespace oxu {

class OxuWorkspaceLayoutSettingsStore {
 public:
  static constexpr std::string_view DefaultPreferenceKey = "OxuMockWorkspace.LayoutSettings.v1";

  // No key selects memory-only storage; an empty or blank key is misuse (ArgumentException).
  explicit OxuWorkspaceLayoutSettingsStore(std::optional<std::string> preferenceKey);

  [[nodiscard]] bool UsesPersistence() const { return preferenceKey_.has_value(); }
  [[nodiscard]] std::int32_t SaveCount() const { return saveCount_; }

  // Always a record: the stored one, or the defaults with `failure` saying why (cleared otherwise).
  [[nodiscard]] OxuWorkspaceLayoutSettings Load(std::string& failure);
  // False with the failure code when the record is invalid or did not reach the store.
  bool Save(const OxuWorkspaceLayoutSettings* settings, std::string& failure);
  bool Save(const OxuWorkspaceLayoutSettings& settings, std::string& failure) { return Save(&settings, failure); }

  // The strict reader: the shape check, then the record overwritten from the text, schema 1
  // migrated, then validated. False with the failure code; `settings` is set only on success.
  static bool TryReadRecord(std::string_view json, OxuWorkspaceLayoutSettings& settings, std::string& failure);
  // The stored text of a record.
  [[nodiscard]] static std::string Serialize(const OxuWorkspaceLayoutSettings& settings);

 private:
  std::optional<std::string> preferenceKey_;
  OxuWorkspaceLayoutSettings memory_;
  std::int32_t saveCount_ = 0;
};

}  // namespace oxu
