/*
 * Moves the layout record between the preferences and memory. Load passes the stored text through
 * TryReadRecord and falls back to the defaults when it is refused; Save validates, serializes,
 * writes and reads back, and undoes the write if a step throws. memory_ holds the last record
 * loaded or saved and is the sole storage when there is no key, so records enter it after
 * validation or as defaults.
 */
#include "view/settings/layout_settings_store.h"

#include <cmath>
#include <exception>
#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/player_prefs.h"
#include "platform/json/record_io.h"
#include "view/settings/layout_settings_record_shape.h"

namespace oxu {
namespace {

using engine::PlayerPrefs;

// Empty text counts as blank, because the loop finds nothing to object to.
bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return false;
  }
  return true;
}

// The code carries the error's type name and leaves out its message.
std::string ErrorCode(std::string_view prefix, const std::exception& error) {
  return std::string(prefix) + std::string(engine::ErrorTypeName(error));
}

}  // namespace

OxuWorkspaceLayoutSettingsStore::OxuWorkspaceLayoutSettingsStore(std::optional<std::string> preferenceKey)
    : preferenceKey_(std::move(preferenceKey)) {
  // The member is tested because the parameter has already been moved from.
  if (preferenceKey_ && IsBlank(*preferenceKey_)) {
    throw engine::ArgumentException(
        "A persistent layout key must be nonempty; null explicitly selects memory-only storage. (Parameter "
        "'preferenceKey')");
  }
}

bool OxuWorkspaceLayoutSettingsStore::TryReadRecord(std::string_view json, OxuWorkspaceLayoutSettings& settings,
                                                    std::string& failure) {
  std::int32_t schema = 0;
  if (!OxuLayoutSettingsRecordShape::TryValidate(json, schema, failure)) return false;
  // Every value the text does not set stays unusable, so a reader that skipped one is caught by
  // the validation below rather than passing a default off as stored.
  OxuWorkspaceLayoutSettings record;
  // The shape check accepts schema 1 or 2, so a zero left here by the reader shows up as a
  // mismatch below.
  record.schemaVersion = 0;
  constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  record.leftInsetDegrees = record.rightInsetDegrees = record.leftGapMetres = record.rightGapMetres = kUnset;
  record.dualGapMetres = record.notificationPetGapMetres = kUnset;
  record.notificationDepthOffsetMetres = record.workspaceDepthOffsetMetres = record.backgroundDepthOffsetMetres = kUnset;
  try {
    json::FromJsonOverwrite(json, record);
  } catch (const std::exception& error) {
    failure = ErrorCode("INVALID_JSON:", error);
    return false;
  }
  if (record.schemaVersion != schema) {
    failure = "SCHEMA_PARSE_MISMATCH";
    return false;
  }
  // Schema 1 text cannot hold the three depth offsets, so they are still NaN here. They must be
  // zeroed and the version raised before validation, which refuses NaN and any version but the
  // current one.
  if (schema == 1) {
    record.notificationDepthOffsetMetres = 0.0F;
    record.workspaceDepthOffsetMetres = 0.0F;
    record.backgroundDepthOffsetMetres = 0.0F;
    record.schemaVersion = OxuWorkspaceLayoutSettings::CurrentSchemaVersion;
  }
  if (!record.TryValidate(failure)) return false;
  settings = record;
  return true;
}

std::string OxuWorkspaceLayoutSettingsStore::Serialize(const OxuWorkspaceLayoutSettings& settings) {
  json::WriteOptions options;
  options.nonFinite = json::NonFinitePolicy::Refuse;
  return json::ToJson(settings, options);
}

OxuWorkspaceLayoutSettings OxuWorkspaceLayoutSettingsStore::Load(std::string& failure) {
  failure.clear();
  if (!preferenceKey_) return memory_;
  try {
    if (!PlayerPrefs::HasKey(*preferenceKey_)) {
      // A missing key is a normal first start: the defaults are returned and the failure stays
      // empty.
      memory_ = OxuWorkspaceLayoutSettings::Defaults();
      return memory_;
    }
    const std::string stored = PlayerPrefs::GetString(*preferenceKey_);
    OxuWorkspaceLayoutSettings read;
    if (TryReadRecord(stored, read, failure)) {
      memory_ = read;
    } else {
      // The failure keeps the code set by TryReadRecord, and the stored text is left as it is.
      memory_ = OxuWorkspaceLayoutSettings::Defaults();
    }
  } catch (const std::exception& error) {
    memory_ = OxuWorkspaceLayoutSettings::Defaults();
    failure = ErrorCode("PREFERENCE_READ_FAILED:", error);
  }
  return memory_;
}

bool OxuWorkspaceLayoutSettingsStore::Save(const OxuWorkspaceLayoutSettings* settings, std::string& failure) {
  failure.clear();
  if (settings == nullptr) {
    failure = "SETTINGS_NULL";
    return false;
  }
  // The same private copy is validated, serialized and remembered.
  const OxuWorkspaceLayoutSettings copy = settings->Clone();
  if (!copy.TryValidate(failure)) return false;
  if (!preferenceKey_) {
    memory_ = copy;
    ++saveCount_;
    return true;
  }
  const std::string& key = *preferenceKey_;
  bool captured = false;
  bool hadPrevious = false;
  std::string previous;
  try {
    const std::string text = Serialize(copy);
    hadPrevious = PlayerPrefs::HasKey(key);
    if (hadPrevious) previous = PlayerPrefs::GetString(key);
    // Set once the previous state is fully known. If serializing or reading the old text throws
    // earlier, hadPrevious and previous are not reliable, and restoring from them could delete or
    // blank a good record.
    captured = true;
    PlayerPrefs::SetString(key, text);
    PlayerPrefs::Save();
    // The text must come back identical. A mismatch is thrown so that it takes the same restore
    // path as a failed write.
    if (!PlayerPrefs::HasKey(key) || PlayerPrefs::GetString(key) != text) {
      throw engine::InvalidOperationException("The written layout record could not be read back.");
    }
  } catch (const std::exception& error) {
    failure = ErrorCode("PREFERENCE_WRITE_FAILED:", error);
    if (captured) {
      try {
        if (hadPrevious) {
          PlayerPrefs::SetString(key, previous);
        } else {
          PlayerPrefs::DeleteKey(key);
        }
        PlayerPrefs::Save();
      } catch (const std::exception& restoreError) {
        // A failed restore is appended, so the caller sees both codes joined by a semicolon.
        failure += ErrorCode(";RESTORE_FAILED:", restoreError);
      }
    }
    return false;
  }
  // Memory and the count change after the read-back succeeds, so a failed save leaves both as they
  // were.
  memory_ = copy;
  ++saveCount_;
  return true;
}

}  // namespace oxu
