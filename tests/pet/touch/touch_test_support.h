#pragma once
// A pet touched at a steady frame rate: samples by what the fingertip does, frames stamped with a
// growing sequence and sampled at the current time.
#include <cstdint>

#include "pet/touch/character_touch_state.h"

namespace oxu::touch_test {

constexpr double kRate = 72.0;

inline CharacterTouchSample Off() { return {true, true, false, false, {}}; }
inline CharacterTouchSample Head(double x = 0.0) { return {true, true, true, false, {x, 0.0, 0.0}}; }
inline CharacterTouchSample Body() { return {true, true, false, true, {}}; }
inline CharacterTouchSample Lost(bool onHead = true) { return {false, true, onHead, false, {}}; }

struct TouchedPet {
  CharacterTouchState state;
  std::int64_t sequence = 0;

  // Frame k of the steady rate, sampled at the current time.
  bool At(int k, const CharacterTouchSample& left, const CharacterTouchSample& right = Off()) {
    return Frame(k / kRate, left, right);
  }
  bool Frame(double time, const CharacterTouchSample& left, const CharacterTouchSample& right, bool available = true) {
    return state.Consume({sequence++, time, available, left, right}, time);
  }
};

}  // namespace oxu::touch_test
