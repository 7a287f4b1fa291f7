#pragma once
// Parsed JSON text as the library's values, for code that edits or compares documents (the readers
// walk the lighter Tree of tree.h). Objects keep their keys in text order so that readers report
// the first offending key as it stands in the text.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace oxu::json {

using Document = nlohmann::ordered_json;

struct ParseLimits {
  std::size_t maxBytes = std::size_t{1} << 20;  // longer input is refused before parsing
  int maxDepth = 64;                            // nested objects and arrays
  bool refuseDuplicateKeys = true;              // false: the last value of a repeated key wins
};

// Parses one JSON value (whitespace around it allowed, nothing else). Throws ReadError:
// InputTooLarge, TooDeep, DuplicateKey (naming the key), OutOfRange (a number beyond any double,
// such as 1e400) or InvalidJson (syntax, ill-formed UTF-8, trailing content, comments).
[[nodiscard]] Document ParseDocument(std::string_view text, const ParseLimits& limits = {});

}  // namespace oxu::json
