/*
 * Looks up one member by name, checks its kind and then its content, and throws at the first rule
 * it breaks. The identifier readers build on the string readers with a limit of 256, and the
 * optional integer reader hands over to the required one once the member exists.
 */
#include "pet/realtime/codec/field_readers.h"

#include <charconv>

#include "pet/realtime/codec/wire_exception.h"

namespace oxu::realtime::fields {

const Text& RequiredString(const JsonValue& object, TextView key, std::size_t limit) {
  const JsonValue* value = object.Find(key);
  if (value == nullptr || !value->IsString()) throw WireException("Missing or invalid string field.");
  // Length counts 16-bit units, so a character outside the basic plane uses two of the limit.
  const std::size_t length = value->String().size();
  if (length < 1 || length > limit) throw WireException("Invalid string field length.");
  return value->String();
}

std::optional<Text> OptionalString(const JsonValue& object, TextView key, std::size_t limit, bool nullAllowed) {
  const JsonValue* value = object.Find(key);
  // Absence and an explicit null are told apart: the first always gives an empty result, the
  // second only where the caller allows it.
  if (value == nullptr) return std::nullopt;
  if (value->IsNull()) {
    if (nullAllowed) return std::nullopt;
    throw WireException("Invalid optional string field.");
  }
  if (!value->IsString() || value->String().empty() || value->String().size() > limit) {
    throw WireException("Invalid optional string field.");
  }
  return value->String();
}

const Text& RequiredIdentifier(const JsonValue& object, TextView key) {
  const Text& value = RequiredString(object, key, 256);
  if (!IsPrintableAsciiIdentifier(value)) throw WireException("Invalid identifier.");
  return value;
}

std::optional<Text> OptionalIdentifier(const JsonValue& object, TextView key) {
  // Null is not allowed here, so an empty result means the member was absent.
  auto value = OptionalString(object, key, 256, false);
  if (value && !IsPrintableAsciiIdentifier(*value)) throw WireException("Invalid identifier.");
  return value;
}

const JsonValue& RequiredObject(const JsonValue& object, TextView key) {
  const JsonValue* value = object.Find(key);
  if (value == nullptr) throw WireException("Missing object field.");
  if (!value->IsObject()) throw WireException("Expected object field.");
  return *value;
}

const JsonValue& RequiredArray(const JsonValue& object, TextView key) {
  const JsonValue* value = object.Find(key);
  if (value == nullptr || !value->IsArray()) throw WireException("Missing or invalid array field.");
  return *value;
}

std::int64_t RequiredNonNegativeInteger(const JsonValue& object, TextView key) {
  const JsonValue* value = object.Find(key);
  if (value == nullptr || !value->IsNumber()) throw WireException("Missing or invalid integer field.");
  const std::string& raw = value->Number().Raw;
  // Works on the raw digits, not the double, so values above 2^53 stay exact. The form is what
  // counts: 1.0 and 1e3 are refused though whole.
  if (raw.find_first_of(".eE") != std::string::npos) throw WireException("Invalid nonnegative integer field.");
  std::int64_t parsed = 0;
  const char* first = raw.data();
  const char* last = first + raw.size();
  // from_chars does not take a leading plus sign, so it is stepped over.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // Overflow fails here too: 9223372036854775807 is the largest value accepted. "-0" parses to 0
  // and passes.
  if (error != std::errc() || end != last || parsed < 0) throw WireException("Invalid nonnegative integer field.");
  return parsed;
}

std::optional<std::int64_t> OptionalNonNegativeInteger(const JsonValue& object, TextView key) {
  // A member that is present but null still throws, as it is not a number.
  if (object.Find(key) == nullptr) return std::nullopt;
  return RequiredNonNegativeInteger(object, key);
}

}  // namespace oxu::realtime::fields
