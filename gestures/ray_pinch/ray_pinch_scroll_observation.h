#pragma once
// The scrollable viewport under a hand's ray, as the runtime measured it for one frame: the
// viewport's plane in world space, where the filtered and the stable pointer meet it (viewport-local
// metres: X along right, Y along up, Z along the normal), and the raw pointer and wrist readings that
// tell meant hand motion from motion of the viewport itself.
#include <optional>
#include <string>

#include "gestures/common/gesture_point.h"

namespace oxu {

class RayPinchScrollObservation {
 public:
  struct Fields {
    std::optional<std::string> ViewportKey;
    std::optional<std::string> InstanceIdentity;
    bool SourceValid = false;
    GesturePoint SurfaceOrigin;
    GesturePoint SurfaceRight;
    GesturePoint SurfaceUp;
    std::optional<GesturePoint> PointerLocalPosition;
    std::optional<GesturePoint> StablePointerLocalPosition;
    bool ActiveCapturePointer = false;
    std::optional<GesturePoint> RawPointerOrigin;
    bool CompensateRigidSurfaceMotion = false;
    std::optional<GesturePoint> StablePointerOrigin;
    std::optional<GesturePoint> StablePointerDirection;
    std::optional<GesturePoint> RawPointerDirection;
    std::optional<GesturePoint> RawWristForward;
    std::optional<GesturePoint> RawWristUp;
  };

  // Blank keys are stored as absent; nothing else is checked here (validity is the recogniser's call).
  explicit RayPinchScrollObservation(Fields fields);
  // Replaces every field as the constructor would, reusing this observation's text storage.
  void Assign(const Fields& fields);

  [[nodiscard]] const std::optional<std::string>& ViewportKey() const noexcept { return f_.ViewportKey; }
  [[nodiscard]] const std::optional<std::string>& InstanceIdentity() const noexcept { return f_.InstanceIdentity; }
  [[nodiscard]] bool SourceValid() const noexcept { return f_.SourceValid; }
  [[nodiscard]] const GesturePoint& SurfaceOrigin() const noexcept { return f_.SurfaceOrigin; }
  [[nodiscard]] const GesturePoint& SurfaceRight() const noexcept { return f_.SurfaceRight; }
  [[nodiscard]] const GesturePoint& SurfaceUp() const noexcept { return f_.SurfaceUp; }
  [[nodiscard]] const std::optional<GesturePoint>& PointerLocalPosition() const noexcept {
    return f_.PointerLocalPosition;
  }
  [[nodiscard]] const std::optional<GesturePoint>& StablePointerLocalPosition() const noexcept {
    return f_.StablePointerLocalPosition;
  }
  [[nodiscard]] bool ActiveCapturePointer() const noexcept { return f_.ActiveCapturePointer; }
  [[nodiscard]] const std::optional<GesturePoint>& RawPointerOrigin() const noexcept { return f_.RawPointerOrigin; }
  [[nodiscard]] bool CompensateRigidSurfaceMotion() const noexcept { return f_.CompensateRigidSurfaceMotion; }
  [[nodiscard]] const std::optional<GesturePoint>& StablePointerOrigin() const noexcept {
    return f_.StablePointerOrigin;
  }
  [[nodiscard]] const std::optional<GesturePoint>& StablePointerDirection() const noexcept {
    return f_.StablePointerDirection;
  }
  [[nodiscard]] const std::optional<GesturePoint>& RawPointerDirection() const noexcept {
    return f_.RawPointerDirection;
  }
  [[nodiscard]] const std::optional<GesturePoint>& RawWristForward() const noexcept { return f_.RawWristForward; }
  [[nodiscard]] const std::optional<GesturePoint>& RawWristUp() const noexcept { return f_.RawWristUp; }

 private:
  Fields f_;
};

}  // namespace oxu
