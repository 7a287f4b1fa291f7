#pragma once
// The life of one reply clip played for the pet.
#include <cstdint>

namespace oxu {

enum class ReplyPhase : std::int32_t {
  Idle = 0,
  Preparing = 1,
  Playing = 2,
  Paused = 3,
  Completed = 4,
  Cancelled = 5,
  Failed = 6,
};

}  // namespace oxu
