#pragma once
// Camera: a perspective view of the world from its object's position and rotation, looking along
// the object's forward axis (+z). Screen points are pixels from the lower-left corner of the target
// with z the depth in metres in front of the camera; viewport points run 0..1 over the target.
#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Cloneable<Camera, Behaviour> {
 public:
  // The first active and enabled camera marked as the main one, else null.
  [[nodiscard]] static Ref<Camera> main();

  [[nodiscard]] bool isMainCamera() const noexcept { return mainCamera_; }
  void set_isMainCamera(bool value) noexcept { mainCamera_ = value; }

  // Vertical field of view in degrees, kept within 1e-5..179.
  [[nodiscard]] float fieldOfView() const noexcept { return fieldOfView_; }
  void set_fieldOfView(float degrees);
  [[nodiscard]] float nearClipPlane() const noexcept { return near_; }
  void set_nearClipPlane(float value) noexcept { near_ = value; }
  [[nodiscard]] float farClipPlane() const noexcept { return far_; }
  void set_farClipPlane(float value) noexcept { far_ = value; }
  [[nodiscard]] CameraClearFlags clearFlags() const noexcept { return clearFlags_; }
  void set_clearFlags(CameraClearFlags flags) noexcept { clearFlags_ = flags; }
  [[nodiscard]] Color backgroundColor() const noexcept { return backgroundColor_; }
  void set_backgroundColor(const Color& color) noexcept { backgroundColor_ = color; }

  // The size of the image the camera renders to (1280 x 960 unless set; each at least 1).
  [[nodiscard]] int pixelWidth() const noexcept { return pixelWidth_; }
  [[nodiscard]] int pixelHeight() const noexcept { return pixelHeight_; }
  void SetTargetSize(int width, int height);
  // Width over height of the target, unless set explicitly.
  [[nodiscard]] float aspect() const noexcept;
  void set_aspect(float value) noexcept { aspect_ = value; }
  void ResetAspect() noexcept { aspect_ = 0.0F; }

  // World to camera space with +z forward (the engine's own matrix flips z; this one does not).
  [[nodiscard]] Matrix4x4 worldToViewMatrix() const;
  [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& position) const;
  [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& position) const;
  [[nodiscard]] Vector3 ViewportToWorldPoint(const Vector3& position) const;
  [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& position) const;
  // Rays start on the near plane.
  [[nodiscard]] Ray ViewportPointToRay(const Vector3& position) const;
  [[nodiscard]] Ray ScreenPointToRay(const Vector3& position) const;

 private:
  [[nodiscard]] float TanHalfFov() const;

  bool mainCamera_ = false;
  float fieldOfView_ = 60.0F;
  float near_ = 0.3F;
  float far_ = 1000.0F;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  // The engine's default background colour.
  Color backgroundColor_{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
  int pixelWidth_ = 1280;
  int pixelHeight_ = 960;
  float aspect_ = 0.0F;
};

}  // namespace oxu::engine
