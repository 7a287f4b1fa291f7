#pragma once
// The stamp of one operation of the dialogue, task and reply audio state machines: a generation that
// grows with every operation begun, and the caller's request id. A step carrying an older token
// changes nothing. The default token (0, no request) is never current.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace oxu {

struct OperationToken {
  std::int64_t Generation = 0;
  std::string RequestId;

  friend bool operator==(const OperationToken&, const OperationToken&) = default;
};

// Absent, empty or white space only: refused wherever a request id, transcript, answer or evidence
// id is required.
[[nodiscard]] bool IsBlankText(std::string_view text) noexcept;

}  // namespace oxu

template <>
struct std::hash<oxu::OperationToken> {
  std::size_t operator()(const oxu::OperationToken& token) const noexcept {
    const std::size_t generation = std::hash<std::int64_t>{}(token.Generation);
    return generation ^ (std::hash<std::string>{}(token.RequestId) + 0x9e3779b97f4a7c15ULL + (generation << 6) +
                         (generation >> 2));
  }
};
