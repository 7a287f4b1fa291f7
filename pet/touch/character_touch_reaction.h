#pragma once
// The reactions the pet shows to a touch. Shared by the touch model, the character asset's touch
// presentation rows and the character runtime, so it stands alone.
#include <cstdint>

namespace oxu {

enum class CharacterTouchReaction : std::int32_t { None = 0, HeadPat = 1, HeadStroke = 2, BodyTap = 3 };

// True for the four named members; asset rows carrying any other value are refused.
[[nodiscard]] constexpr bool IsDefined(CharacterTouchReaction reaction) noexcept {
  return reaction >= CharacterTouchReaction::None && reaction <= CharacterTouchReaction::BodyTap;
}

}  // namespace oxu
