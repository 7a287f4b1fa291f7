#pragma once
#include <exception>
#include <functional>
#include <string>

namespace oxu::realtime::testing {

// The message of what `call` throws, or "none".
inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "none";
}

}  // namespace oxu::realtime::testing
