#pragma once
// CameraRigRef: where an interaction rig finds the headset's camera rig.
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/xr/camera_rig.h"

namespace oxu::isdk {

class CameraRigRef final : public engine::Cloneable<CameraRigRef, engine::MonoBehaviour> {
 public:
  CameraRigRef() = default;
  // A clone keeps the reference; a rig outside the cloned tree is still the same rig.
  CameraRigRef(const CameraRigRef& other) : Cloneable(other), rig_(other.rig_) {}

  [[nodiscard]] const engine::Ref<xr::CameraRig>& cameraRig() const noexcept { return rig_; }
  void set_cameraRig(engine::Ref<xr::CameraRig> rig) { rig_ = std::move(rig); }

 private:
  engine::Ref<xr::CameraRig> rig_;
};

}  // namespace oxu::isdk
