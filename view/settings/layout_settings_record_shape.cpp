#include "view/settings/layout_settings_record_shape.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace oxu {
namespace {

constexpr std::string_view kInvalid = "INVALID_JSON";

// UTF-16 units of UTF-8 text: one per sequence, two for those beyond the basic plane.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0U) == 0x80U) continue;
    units += byte >= 0xF0U ? 2 : 1;
  }
  return units;
}

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text; each step says whether the expected token was there.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void Skip() {
    while (at_ < text_.size() && IsWhitespace(text_[at_])) ++at_;
  }
  bool Take(char expected) {
    Skip();
    if (at_ >= text_.size() || text_[at_] != expected) return false;
    ++at_;
    return true;
  }
  [[nodiscard]] bool Peek(char expected) {
    Skip();
    return at_ < text_.size() && text_[at_] == expected;
  }
  [[nodiscard]] bool AtEnd() {
    Skip();
    return at_ == text_.size();
  }
  // A member name: no control character, no escape.
  std::optional<std::string_view> Name() {
    if (!Take('"')) return std::nullopt;
    const std::size_t begin = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte < 32U || text_[at_] == '\\') return std::nullopt;
      ++at_;
    }
    if (at_ >= text_.size()) return std::nullopt;
    const std::string_view name = text_.substr(begin, at_ - begin);
    ++at_;
    return name;
  }
  // The JSON number grammar; gives the number's text.
  std::optional<std::string_view> Number() {
    Skip();
    const std::size_t begin = at_;
    if (Is('-')) ++at_;
    if (Is('0')) {
      ++at_;
    } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
      while (at_ < text_.size() && Digit(text_[at_])) ++at_;
    } else {
      return std::nullopt;
    }
    if (Is('.')) {
      ++at_;
      if (!Digits()) return std::nullopt;
    }
    if (Is('e') || Is('E')) {
      ++at_;
      if (Is('+') || Is('-')) ++at_;
      if (!Digits()) return std::nullopt;
    }
    return text_.substr(begin, at_ - begin);
  }

 private:
  [[nodiscard]] bool Is(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool Digits() {
    const std::size_t begin = at_;
    while (at_ < text_.size() && Digit(text_[at_])) ++at_;
    return at_ > begin;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Integer text only: a fraction or an exponent is not a schema.
std::optional<std::int32_t> ParseSchema(std::string_view number) {
  if (number.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// Whether a number too small or too large for a double is too small: its decimal exponent,
// counted from the first significant digit, is negative.
bool Underflows(std::string_view number) {
  std::size_t at = number.front() == '-' ? 1 : 0;
  long long position = 0;  // exponent of the first significant digit before the "e" part
  bool found = false;
  long long integerDigits = 0;
  for (; at < number.size() && Digit(number[at]); ++at) {
    if (number[at] != '0' && !found) found = true;
    if (found) ++integerDigits;
  }
  if (found) {
    position = integerDigits - 1;
  } else if (at < number.size() && number[at] == '.') {
    long long zeros = 0;
    for (++at; at < number.size() && Digit(number[at]); ++at) {
      if (number[at] != '0') {
        found = true;
        break;
      }
      ++zeros;
    }
    position = -(zeros + 1);
  }
  if (!found) return true;  // all zeros never overflow
  const std::size_t e = number.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    // Saturate: a thousand-digit exponent is as out of range as a five-digit one.
    for (const char c : digits) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > 1000000) break;
    }
    if (negative) exponent = -exponent;
  }
  return position + exponent < 0;
}

// A 32-bit float as the engine's parser reads it: a value below the smallest float becomes zero,
// one beyond the largest is not finite.
float ParseFloat(std::string_view number) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (!Underflows(number)) return HUGE_VALF;
    return number.front() == '-' ? -0.0F : 0.0F;
  }
  if (error != std::errc() || end != number.data() + number.size()) return NAN;
  return static_cast<float>(value);
}

std::optional<std::size_t> IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < OxuLayoutSettingsRecordShape::Names.size(); ++i) {
    if (OxuLayoutSettingsRecordShape::Names[i] == name) return i;
  }
  return std::nullopt;
}

bool Fail(std::string& failure, std::string_view code, std::string_view name = {}) {
  failure.assign(code);
  failure.append(name);
  return false;
}

}  // namespace

bool OxuLayoutSettingsRecordShape::TryValidate(std::string_view text, std::int32_t& schema, std::string& failure) {
  schema = 0;
  failure.clear();
  if (text.empty() || Utf16Units(text) > MaxTextUnits) return Fail(failure, kInvalid);
  Cursor cursor(text);
  if (cursor.AtEnd()) return Fail(failure, kInvalid);
  if (!cursor.Take('{')) return Fail(failure, kInvalid);
  std::array<bool, Names.size()> seen{};
  std::optional<std::int32_t> readSchema;
  if (!cursor.Peek('}')) {
    while (true) {
      const auto name = cursor.Name();
      if (!name) return Fail(failure, kInvalid);
      const auto index = IndexOf(*name);
      if (!index) return Fail(failure, "UNKNOWN_FIELD:", *name);
      if (seen[*index]) return Fail(failure, "DUPLICATE_FIELD:", *name);
      seen[*index] = true;
      if (!cursor.Take(':')) return Fail(failure, kInvalid);
      const auto number = cursor.Number();
      if (!number) return Fail(failure, kInvalid);
      if (*index == 0) {
        readSchema = ParseSchema(*number);
        if (!readSchema) return Fail(failure, kInvalid);
        if (*readSchema != 1 && *readSchema != 2) return Fail(failure, "SCHEMA_UNSUPPORTED");
      } else if (!std::isfinite(ParseFloat(*number))) {
        return Fail(failure, "NON_FINITE:", *name);
      }
      if (cursor.Take(',')) continue;
      break;
    }
  }
  if (!cursor.Take('}') || !cursor.AtEnd()) return Fail(failure, kInvalid);
  if (!readSchema) return Fail(failure, "FIELD_MISSING:", Names[0]);
  std::size_t required = Names.size();
  if (*readSchema == 1) {
    for (std::size_t i = SchemaOneFieldCount; i < Names.size(); ++i) {
      if (seen[i]) return Fail(failure, "FIELD_NOT_ALLOWED_IN_SCHEMA1:", Names[i]);
    }
    required = SchemaOneFieldCount;
  }
  for (std::size_t i = 0; i < required; ++i) {
    if (!seen[i]) return Fail(failure, "FIELD_MISSING:", Names[i]);
  }
  schema = *readSchema;
  return true;
}

}  // namespace oxu
