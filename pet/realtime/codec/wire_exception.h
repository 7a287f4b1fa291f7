#pragma once
// A message that fails the codec's rules; the reason is one of the codec's fixed texts.
#include <stdexcept>

namespace oxu::realtime {

class WireException : public std::runtime_error {
 public:
  explicit WireException(const char* reason) : std::runtime_error(reason) {}
};

}  // namespace oxu::realtime
