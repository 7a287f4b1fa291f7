#pragma once
#include <string>

namespace oxu::json::testing {

// The message of the Error that `action` throws, or "<no error>".
template <class Error, class Action>
std::string ErrorMessage(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace oxu::json::testing
