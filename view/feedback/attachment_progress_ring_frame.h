#pragma once
// What the runtime tells the attach-progress ring each frame about the operation in progress, and
// the ring's phases. The runtime may keep one frame and reassign its fields every frame: the ring
// copies a frame only when a new operation starts.
#include <cstdint>
#include <string>
#include <utility>

#include "gestures/common/gesture_hand.h"

namespace oxu {

enum class AttachmentProgressRoute : std::int32_t { Nearfield = 0, Ray = 1 };

enum class AttachmentProgressRingPhase : std::int32_t { Hidden = 0, Timing = 1, SuccessHold = 2, SuccessFade = 3 };

struct AttachmentProgressRingFrame {
  AttachmentProgressRoute Route = AttachmentProgressRoute::Nearfield;
  GestureHand Side = GestureHand::Left;
  std::string Source;        // interaction key of the card being attached
  std::string OperationKey;  // identity of the operation: the ring's identity and cancellation memory
  double Progress = 0.0;     // timing progress, 0 to 1
  bool IsTiming = false;     // the hold timer runs
  bool IsHolding = false;    // the card is held: the attach succeeded

  AttachmentProgressRingFrame() = default;
  AttachmentProgressRingFrame(AttachmentProgressRoute route, GestureHand side, std::string source,
                              std::string operationKey, double progress, bool isTiming, bool isHolding)
      : Route(route),
        Side(side),
        Source(std::move(source)),
        OperationKey(std::move(operationKey)),
        Progress(progress),
        IsTiming(isTiming),
        IsHolding(isHolding) {}

  // Every field zero, empty or false.
  [[nodiscard]] static const AttachmentProgressRingFrame& Empty();
};

}  // namespace oxu
