#include "platform/engine/ui/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/mathf.h"

namespace oxu::engine {

Ref<Camera> Camera::main() {
  for (const auto& camera : Object::FindObjectsOfType<Camera>()) {
    if (camera->isActiveAndEnabled() && camera->isMainCamera()) return camera;
  }
  return {};
}

void Camera::set_fieldOfView(float degrees) {
  if (!std::isfinite(degrees)) throw ArgumentOutOfRangeException("fieldOfView");
  fieldOfView_ = std::clamp(degrees, 1e-5F, 179.0F);
}

void Camera::SetTargetSize(int width, int height) {
  if (width < 1) throw ArgumentOutOfRangeException("width");
  if (height < 1) throw ArgumentOutOfRangeException("height");
  pixelWidth_ = width;
  pixelHeight_ = height;
}

float Camera::aspect() const noexcept {
  return aspect_ > 0.0F ? aspect_ : static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_);
}

float Camera::TanHalfFov() const { return std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5F); }

Matrix4x4 Camera::worldToViewMatrix() const {
  const Transform& node = *transform();
  return Matrix4x4::TRS(node.position(), node.rotation(), Vector3::one).inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  const Vector3 view = worldToViewMatrix().MultiplyPoint3x4(position);
  const float t = TanHalfFov();
  // A point on the camera plane has no projection; it maps to the centre at depth 0.
  if (view.z == 0.0F) return {0.5F, 0.5F, 0.0F};
  const float x = view.x / (view.z * t * aspect());
  const float y = view.y / (view.z * t);
  return {(x + 1.0F) * 0.5F, (y + 1.0F) * 0.5F, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  const Vector3 viewport = WorldToViewportPoint(position);
  return {viewport.x * static_cast<float>(pixelWidth_), viewport.y * static_cast<float>(pixelHeight_), viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  const float t = TanHalfFov();
  const Vector3 view((position.x * 2.0F - 1.0F) * t * aspect() * position.z, (position.y * 2.0F - 1.0F) * t * position.z,
                     position.z);
  const Transform& node = *transform();
  return node.position() + node.rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint(Vector3(position.x / static_cast<float>(pixelWidth_),
                                      position.y / static_cast<float>(pixelHeight_), position.z));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
  const Vector3 onNear = ViewportToWorldPoint(Vector3(position.x, position.y, near_));
  const Vector3 onFar = ViewportToWorldPoint(Vector3(position.x, position.y, near_ + 1.0F));
  return {onNear, onFar - onNear};
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  return ViewportPointToRay(Vector3(position.x / static_cast<float>(pixelWidth_),
                                    position.y / static_cast<float>(pixelHeight_), position.z));
}

}  // namespace oxu::engine
