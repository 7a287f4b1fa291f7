#pragma once
// The phases of one task the pet carries out for the user. Shared by the business state, the
// character asset's presentation rows and the character runtime, so it stands alone.
#include <cstdint>

namespace oxu {

enum class BusinessPhase : std::int32_t {
  Idle = 0,
  Listening = 1,
  Processing = 2,
  Executing = 3,
  Verifying = 4,
  Succeeded = 5,
  Failed = 6,
  Unknown = 7,
};

// True for the eight named members; asset rows carrying any other value are refused.
[[nodiscard]] constexpr bool IsDefined(BusinessPhase phase) noexcept {
  return phase >= BusinessPhase::Idle && phase <= BusinessPhase::Unknown;
}

}  // namespace oxu
