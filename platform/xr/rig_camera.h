#pragma once
// RigCamera: an eye camera under the camera rig. Only what the app sets on it is modelled: how
// the frame is cleared and the colour it is cleared to.
#include "platform/engine/core/behaviour.h"
#include "platform/engine/math/color.h"

namespace oxu::xr {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class RigCamera final : public engine::Cloneable<RigCamera, engine::Behaviour> {
 public:
  [[nodiscard]] CameraClearFlags clearFlags() const noexcept { return clearFlags_; }
  void set_clearFlags(CameraClearFlags flags) noexcept { clearFlags_ = flags; }
  [[nodiscard]] engine::Color backgroundColor() const noexcept { return backgroundColor_; }
  void set_backgroundColor(const engine::Color& color) noexcept { backgroundColor_ = color; }

 private:
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  // The engine's default background colour.
  engine::Color backgroundColor_{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
};

}  // namespace oxu::xr
