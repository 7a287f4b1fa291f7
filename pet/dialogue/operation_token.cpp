/*
 * Tests text for six ASCII white space characters; empty text counts as blank because all_of is
 * true on an empty range.
 */
#include "pet/dialogue/operation_token.h"

#include <algorithm>

namespace oxu {

bool IsBlankText(std::string_view text) noexcept {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

}  // namespace oxu
