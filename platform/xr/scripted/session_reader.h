#pragma once
// Reads session files. Every refusal is a SessionFormatError whose message names the field and
// the keyframe at fault and what is wrong ("session.hands.left[3].time: must increase"); a file
// over kMaxSessionBytes is refused before it is read.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"
#include "platform/xr/scripted/session.h"

namespace oxu::xr {

inline constexpr std::size_t kMaxSessionBytes = std::size_t{4} << 20;

class SessionFormatError : public engine::InvalidDataException {
 public:
  SessionFormatError(std::string field, const std::string& problem)
      : InvalidDataException(field + ": " + problem), field_(std::move(field)) {}
  // The path of the field at fault ("session.hands.left[3].time"); "session" for the whole file.
  [[nodiscard]] const std::string& Field() const noexcept { return field_; }

 private:
  std::string field_;
};

[[nodiscard]] Session ReadSession(std::string_view text);
// Also SessionFormatError "session: cannot open <path>" for a missing or unreadable file.
[[nodiscard]] Session LoadSessionFile(const std::string& path);

}  // namespace oxu::xr
