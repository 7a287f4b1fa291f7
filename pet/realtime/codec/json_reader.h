#pragma once
// Strict recursive-descent JSON reader over UTF-16 code units. Every budget below bounds what one
// hostile message can cost in memory and recursion; a breach throws WireException with its reason.
#include "pet/realtime/codec/json_value.h"

namespace oxu::realtime {

struct JsonBudget {
  static constexpr int MaxDepth = 32;
  static constexpr int MaxNodes = 4096;
  static constexpr std::size_t MaxContainerEntries = 256;
  static constexpr std::size_t MaxStringCharacters = 65536;
  static constexpr std::size_t MaxPropertyName = 256;
  static constexpr std::size_t MaxNumberCharacters = 64;
};

// Parses the whole text as one value; trailing non-white-space is an error.
[[nodiscard]] JsonValue ReadJson(TextView text);

}  // namespace oxu::realtime
