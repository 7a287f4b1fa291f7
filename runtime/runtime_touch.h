#pragma once
// Tap state of one hand on one family of keys: the candidate key, where and when it was first
// touched, and whether the current contact can still become a tap.
#include <optional>
#include <string>

#include "platform/engine/math/vector3.h"

namespace oxu {

struct OxuRuntimeTouch {
  std::optional<std::string> previous;  // key under the fingertip in the last contact frame
  std::optional<std::string> held;      // key of the current tap candidate
  engine::Vector3 origin;
  double started = 0;
  double last = 0;
  bool blocked = false;

  // Forgets the keys and unblocks; the timing of the last candidate stays.
  void Reset() {
    previous.reset();
    held.reset();
    blocked = false;
  }
};

}  // namespace oxu
