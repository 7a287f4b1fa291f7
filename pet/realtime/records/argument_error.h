#pragma once
// Argument errors that name their parameter the way the managed runtime's messages do:
// "<message> (Parameter '<name>')".
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"

namespace oxu::realtime {

[[nodiscard]] inline std::string WithParameter(std::string_view message, std::string_view parameter) {
  return std::string(message) + " (Parameter '" + std::string(parameter) + "')";
}

[[noreturn]] inline void ThrowArgument(std::string_view message, std::string_view parameter) {
  throw engine::ArgumentException(WithParameter(message, parameter));
}

[[noreturn]] inline void ThrowOutOfRange(std::string_view parameter) {
  throw engine::ArgumentOutOfRangeException(
      WithParameter("Specified argument was out of the range of valid values.", parameter));
}

[[noreturn]] inline void ThrowNull(std::string_view parameter) {
  throw engine::ArgumentNullException(WithParameter("Value cannot be null.", parameter));
}

}  // namespace oxu::realtime
