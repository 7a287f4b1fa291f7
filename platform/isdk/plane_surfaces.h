#pragma once
// The surfaces pokes touch: a plane through its object (PlaneSurface), box clippers in the plane's
// local space (BoundsClipper) and the plane cut to the clippers (ClippedPlaneSurface).
#include <cmath>
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/vector3.h"

namespace oxu::isdk {

class PlaneSurface final : public engine::Cloneable<PlaneSurface, engine::MonoBehaviour> {
 public:
  enum class NormalFacing { Forward, Backward };

  PlaneSurface() = default;
  PlaneSurface(const PlaneSurface& other)
      : Cloneable(other), facing_(other.facing_), doubleSided_(other.doubleSided_) {}

  [[nodiscard]] NormalFacing facing() const noexcept { return facing_; }
  void set_facing(NormalFacing facing) noexcept { facing_ = facing; }
  [[nodiscard]] bool doubleSided() const noexcept { return doubleSided_; }
  void set_doubleSided(bool value) noexcept { doubleSided_ = value; }

  // Unit normal in world space: the side a poke comes from.
  [[nodiscard]] engine::Vector3 normal() const {
    const engine::Vector3 forward = transform()->forward();
    return facing_ == NormalFacing::Forward ? forward : forward * -1.0F;
  }
  [[nodiscard]] engine::Vector3 origin() const { return transform()->position(); }
  // Metres along the normal: positive in front, negative past the surface.
  [[nodiscard]] float SignedDistance(const engine::Vector3& point) const {
    return engine::Vector3::Dot(point - origin(), normal());
  }

 private:
  NormalFacing facing_ = NormalFacing::Backward;
  bool doubleSided_ = false;
};

class BoundsClipper final : public engine::Cloneable<BoundsClipper, engine::MonoBehaviour> {
 public:
  BoundsClipper() = default;
  BoundsClipper(const BoundsClipper& other) : Cloneable(other), position_(other.position_), size_(other.size_) {}

  // Centre and size in the local space of the clipper's object.
  [[nodiscard]] const engine::Vector3& position() const noexcept { return position_; }
  [[nodiscard]] const engine::Vector3& size() const noexcept { return size_; }
  void set_position(const engine::Vector3& value) noexcept { position_ = value; }
  void set_size(const engine::Vector3& value) noexcept { size_ = value; }

  // A world point's projection lies within the box's x and y extent (edges included).
  [[nodiscard]] bool ContainsProjection(const engine::Vector3& worldPoint) const {
    const engine::Vector3 local = transform()->InverseTransformPoint(worldPoint);
    return std::fabs(local.x - position_.x) <= size_.x * 0.5F && std::fabs(local.y - position_.y) <= size_.y * 0.5F;
  }

 private:
  engine::Vector3 position_;
  engine::Vector3 size_{1.0F, 1.0F, 1.0F};
};

class ClippedPlaneSurface final : public engine::Cloneable<ClippedPlaneSurface, engine::MonoBehaviour> {
 public:
  ClippedPlaneSurface() = default;
  // References into the cloned tree are set again by whoever builds it.
  ClippedPlaneSurface(const ClippedPlaneSurface& other) : Cloneable(other) {}

  void Inject(engine::Ref<PlaneSurface> plane, std::vector<engine::Ref<BoundsClipper>> clippers) {
    plane_ = std::move(plane);
    clippers_ = std::move(clippers);
  }
  [[nodiscard]] const engine::Ref<PlaneSurface>& plane() const noexcept { return plane_; }

  // The point's projection onto the plane lies inside every active clipper.
  [[nodiscard]] bool ContainsProjection(const engine::Vector3& worldPoint) const {
    if (!plane_) return false;
    for (const auto& clipper : clippers_) {
      if (clipper && clipper->isActiveAndEnabled() && !clipper->ContainsProjection(worldPoint)) return false;
    }
    return true;
  }

 private:
  engine::Ref<PlaneSurface> plane_;
  std::vector<engine::Ref<BoundsClipper>> clippers_;
};

}  // namespace oxu::isdk
