#pragma once
// Where a hand touches the pet, which hand, what happened to its zone in the latest frame, and why
// a reaction ended.
#include <cstdint>

namespace oxu {

enum class CharacterTouchZone : std::int32_t { None = 0, Head = 1, Body = 2 };
enum class CharacterTouchHand : std::int32_t { None = -1, Left = 0, Right = 1 };
enum class CharacterTouchPhase : std::int32_t { None = 0, Enter = 1, Stay = 2, Exit = 3 };
enum class CharacterTouchEnd : std::int32_t {
  None = 0,
  Completed = 1,
  Released = 2,
  Unreliable = 3,
  Interrupted = 4,
  Stale = 5,
};

}  // namespace oxu
