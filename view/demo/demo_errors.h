#pragma once
// Argument errors of the demo content in the engine's wording: the message, then the parameter.
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"

namespace oxu::demo_errors {

inline std::string WithParameter(std::string_view message, std::string_view parameter) {
  return std::string(message) + " (Parameter '" + std::string(parameter) + "')";
}

[[noreturn]] inline void Null(std::string_view parameter) {
  throw engine::ArgumentNullException(WithParameter("Value cannot be null.", parameter));
}

[[noreturn]] inline void OutOfRange(std::string_view parameter,
                                    std::string_view message = "Specified argument was out of the range of valid values.") {
  throw engine::ArgumentOutOfRangeException(WithParameter(message, parameter));
}

}  // namespace oxu::demo_errors
