#include "platform/isdk/plane_surfaces.h"

#include <cmath>

#include "platform/engine/core/transform.h"

namespace oxu::isdk {

engine::Vector3 PlaneSurface::normal() const {
  const engine::Vector3 forward = transform()->forward();
  return facing_ == NormalFacing::Forward ? forward : -forward;
}

engine::Vector3 PlaneSurface::origin() const { return transform()->position(); }

float PlaneSurface::SignedDistance(const engine::Vector3& point) const {
  return engine::Vector3::Dot(point - origin(), normal());
}

bool PlaneSurface::Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const {
  // Cast many times a frame: the transform is reached once (its world values are kept).
  const engine::Transform& surface = *transform();
  const engine::Vector3 forward = surface.forward();
  const engine::Vector3 normal = facing_ == NormalFacing::Forward ? forward : -forward;
  const float facing = engine::Vector3::Dot(ray.direction(), normal);
  // Coming at the front face means travelling against the normal.
  if (!(facing < 0.0F) && !(doubleSided_ && facing > 0.0F)) return false;
  const float distance = engine::Vector3::Dot(surface.position() - ray.origin(), normal) / facing;
  if (!std::isfinite(distance) || distance < 0.0F || distance > maxDistance) return false;
  hit.point = ray.GetPoint(distance);
  hit.normal = facing < 0.0F ? normal : -normal;
  hit.distance = distance;
  return true;
}

bool BoundsClipper::Contains(const engine::Vector3& worldPoint) const {
  const engine::Vector3 local = transform()->InverseTransformPoint(worldPoint);
  const engine::Vector3 min = position_ - size_ * 0.5F;
  const engine::Vector3 max = position_ + size_ * 0.5F;
  return local.x >= min.x && local.x < max.x && local.y >= min.y && local.y < max.y && local.z >= min.z &&
         local.z <= max.z;
}

bool BoundsClipper::ContainsProjection(const engine::Vector3& worldPoint) const {
  const engine::Vector3 local = transform()->InverseTransformPoint(worldPoint);
  return std::fabs(local.x - position_.x) <= size_.x * 0.5F && std::fabs(local.y - position_.y) <= size_.y * 0.5F;
}

void ClippedPlaneSurface::Configure(engine::Ref<PlaneSurface> plane, std::vector<engine::Ref<BoundsClipper>> clippers) {
  plane_ = std::move(plane);
  clippers_ = std::move(clippers);
}

bool ClippedPlaneSurface::Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const {
  const PlaneSurface* plane = plane_.get();
  if (plane == nullptr) return false;
  SurfaceHit candidate;
  if (!plane->Raycast(ray, candidate, maxDistance)) return false;
  for (const auto& held : clippers_) {
    const BoundsClipper* clipper = held.get();
    if (clipper == nullptr || !clipper->isActiveAndEnabled() || !clipper->Contains(candidate.point)) return false;
  }
  hit = candidate;
  return true;
}

bool ClippedPlaneSurface::ContainsProjection(const engine::Vector3& worldPoint) const {
  if (!plane_) return false;
  for (const auto& clipper : clippers_) {
    if (clipper && clipper->isActiveAndEnabled() && !clipper->ContainsProjection(worldPoint)) return false;
  }
  return true;
}

engine::Ref<engine::Transform> ClippedPlaneSurface::SurfaceTransform() const {
  return plane_ ? plane_->transform() : transform();
}

}  // namespace oxu::isdk
