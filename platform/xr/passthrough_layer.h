#pragma once
// PassthroughLayer: shows the camera feed of the surroundings behind (underlay) or over (overlay)
// the rendered scene. `passthroughLayerResumed` fires once the layer is showing: on the first frame
// it is active and enabled while the manager has passthrough on, and again after every app resume
// or re-enable.
#include "platform/engine/base/event.h"
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::xr {

enum class OverlayType { None = 0, Overlay = 1, Underlay = 2 };

class PassthroughLayer final : public engine::MonoBehaviour {
 public:
  [[nodiscard]] OverlayType overlayType() const noexcept { return overlayType_; }
  void set_overlayType(OverlayType type) noexcept { overlayType_ = type; }
  // Whether the layer is showing the feed this frame.
  [[nodiscard]] bool isShowing() const noexcept { return showing_; }

  engine::Event<> passthroughLayerResumed;

 protected:
  void Update() override;
  void OnDisable() override { showing_ = false; }
  void OnApplicationPause(bool paused) override {
    if (paused) showing_ = false;
  }

 private:
  OverlayType overlayType_ = OverlayType::Overlay;
  bool showing_ = false;
};

}  // namespace oxu::xr
