#include "platform/engine/services/preference_store.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/services/file_system.h"

namespace oxu::engine {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;

void RequireUtf8(std::string_view text, const char* what) {
  try {
    (void)json(std::string(text)).dump();
  } catch (const json::type_error&) {
    throw ArgumentException(std::string("A preference ") + what + " must be valid UTF-8.");
  }
}

json FloatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(number);
}

std::optional<std::int32_t> IntFromJson(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(number);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void PreferenceStore::Load() {
  std::error_code error;
  if (!std::filesystem::exists(file_, error) && !error) return;  // a first run: nothing stored yet

  std::string text;
  try {
    text = FileSystem::ReadAllText(file_, MaxFileBytes);
  } catch (const IOException& e) {
    loadFailure_ = std::string("PREFERENCES_FILE_UNREADABLE: ") + e.what();
  }

  if (loadFailure_.empty()) {
    try {
      const json root = json::parse(text);
      if (!root.is_object() || root.value("format", json()) != kFormat || !root.contains("entries") ||
          !root["entries"].is_object()) {
        throw InvalidDataException("not a preferences file of format 1");
      }
      for (const auto& [key, entry] : root["entries"].items()) {
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value")) {
          throw InvalidDataException("entry '" + key + "' is not {type, value}");
        }
        const json& type = entry["type"];
        const json& value = entry["value"];
        std::optional<Value> parsed;
        if (type == "string" && value.is_string()) {
          parsed = value.get<std::string>();
        } else if (type == "int") {
          if (const auto number = IntFromJson(value)) parsed = *number;
        } else if (type == "float") {
          if (const auto number = FloatFromJson(value)) parsed = *number;
        }
        if (!parsed) throw InvalidDataException("entry '" + key + "' has a bad type or value");
        values_.insert_or_assign(key, std::move(*parsed));
      }
    } catch (const std::exception& e) {
      values_.clear();
      loadFailure_ = std::string("PREFERENCES_FILE_CORRUPT: ") + e.what();
    }
  }
  if (loadFailure_.empty()) return;

  // Keep the bad file for inspection rather than overwrite it at the next save.
  std::filesystem::path aside = file_;
  aside += CorruptSuffix;
  std::filesystem::rename(file_, aside, error);
  Log::Warning("[Oxu Preferences] " + loadFailure_ + (error ? "; could not move the file aside: " + error.message()
                                                             : "; moved to " + aside.string()) +
               "; starting empty");
}

std::string PreferenceStore::LoadFailure() const {
  const std::lock_guard lock(mutex_);
  return loadFailure_;
}

void PreferenceStore::Store(std::string_view key, Value value) {
  RequireUtf8(key, "key");
  if (const auto* text = std::get_if<std::string>(&value)) RequireUtf8(*text, "value");
  const std::lock_guard lock(mutex_);
  if (faults_.onSet) faults_.onSet(key);
  if (faults_.dropWrites) return;
  values_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }
void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Store(key, value); }

template <typename T>
T PreferenceStore::Get(std::string_view key, T fallback) const {
  const std::lock_guard lock(mutex_);
  if (faults_.onGet) faults_.onGet(key);
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const T* value = std::get_if<T>(&found->second);
  return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  return Get<std::string>(key, std::string(fallback));
}
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const { return Get(key, fallback); }
float PreferenceStore::GetFloat(std::string_view key, float fallback) const { return Get(key, fallback); }

bool PreferenceStore::HasKey(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  if (faults_.onGet) faults_.onGet(key);
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const std::lock_guard lock(mutex_);
  if (faults_.onSet) faults_.onSet(key);
  if (faults_.dropWrites) return;
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

void PreferenceStore::DeleteAll() {
  const std::lock_guard lock(mutex_);
  if (faults_.onSet) faults_.onSet({});
  if (faults_.dropWrites) return;
  values_.clear();
}

void PreferenceStore::Save() {
  const std::lock_guard lock(mutex_);
  json entries = json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      entries[key] = {{"type", "string"}, {"value", *text}};
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
      entries[key] = {{"type", "int"}, {"value", *number}};
    } else {
      entries[key] = {{"type", "float"}, {"value", FloatToJson(std::get<float>(value))}};
    }
  }
  const json root = {{"format", kFormat}, {"entries", std::move(entries)}};
  FileSystem::ReplaceAtomically(file_, root.dump(), [this](const std::filesystem::path&) {
    if (faults_.onSave) faults_.onSave();
  });
}

void PreferenceStore::SetFaults(PreferenceFaults faults) {
  const std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
}

}  // namespace oxu::engine
