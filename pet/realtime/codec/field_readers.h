/*
 * Gives message decoders checked access to parsed JSON, with a required and an optional reader for
 * strings, identifiers and integers.
 */
#pragma once
// Typed reads of one member of a JSON object; each failure throws WireException with its reason.
#include <cstdint>
#include <optional>

#include "pet/realtime/codec/json_value.h"

namespace oxu::realtime::fields {

// The reference points into the given object, which must outlive its use; the same holds for the
// other readers that return references.
[[nodiscard]] const Text& RequiredString(const JsonValue& object, TextView key, std::size_t limit);
// nullAllowed affects only an explicit null; an empty string is refused either way.
[[nodiscard]] std::optional<Text> OptionalString(const JsonValue& object, TextView key, std::size_t limit, bool nullAllowed);
[[nodiscard]] const Text& RequiredIdentifier(const JsonValue& object, TextView key);
[[nodiscard]] std::optional<Text> OptionalIdentifier(const JsonValue& object, TextView key);
[[nodiscard]] const JsonValue& RequiredObject(const JsonValue& object, TextView key);
[[nodiscard]] const JsonValue& RequiredArray(const JsonValue& object, TextView key);
[[nodiscard]] std::int64_t RequiredNonNegativeInteger(const JsonValue& object, TextView key);
[[nodiscard]] std::optional<std::int64_t> OptionalNonNegativeInteger(const JsonValue& object, TextView key);

}  // namespace oxu::realtime::fields
