#pragma once
// Tap state of one hand on one family of keys: the candidate key, where and when it was first
// touched, and whether the current contact can still become a tap.
#include <optional>
#include <string>

#include "platform/engine/math/vector3.h"
#include "input/workspace_hand_sample.h"

namespace oxu {

struct OxuRuntimeTouch {
  // A tap is a release less than these after the first and after the last contact frame, with no
  // gap of TapGapSeconds between contact frames, within TapSlideMetres of the first contact.
  static constexpr double TapSeconds = 0.65;
  static constexpr double TapGapSeconds = 0.13;
  static constexpr float TapSlideMetres = 0.018F;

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
  void ResetBlocked() {
    Reset();
    blocked = true;
  }

  // One frame of the tracker: `contact` is the key under the index tip (none = released). Returns
  // the tapped key on the release frame of a tap. A suppressed frame or an unreliable hand blocks
  // the tracker until the finger has left every key.
  std::optional<std::string> Observe(const OxuWorkspaceHandSample& sample, const std::optional<std::string>& contact,
                                     bool suppressed, double now);
};

}  // namespace oxu
