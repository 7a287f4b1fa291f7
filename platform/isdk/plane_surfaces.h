#pragma once
// Surfaces of interactables, on their objects' transforms:
// - PlaneSurface: the plane through the transform's origin, one-sided: it faces along the
//   transform's forward or backward direction; rays hit it only coming at that face, and pokes
//   measure their depth along its normal.
// - BoundsClipper: a box in the transform's local units (centre and size) that clips surfaces.
// - ClippedPlaneSurface: a plane surface limited to its clippers' boxes.
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"

namespace oxu::isdk {

struct SurfaceHit {
  engine::Vector3 point;
  engine::Vector3 normal;
  float distance = 0.0F;
};

class ISurface {
 public:
  virtual ~ISurface() = default;
  // A hit within `maxDistance` along the ray (distance 0 included).
  virtual bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const = 0;
  [[nodiscard]] virtual engine::Ref<engine::Transform> SurfaceTransform() const = 0;
};

class PlaneSurface final : public engine::Cloneable<PlaneSurface, engine::MonoBehaviour>, public ISurface {
 public:
  enum class NormalFacing { Forward, Backward };

  PlaneSurface() = default;
  PlaneSurface(const PlaneSurface& other)
      : Cloneable(other), ISurface(other), facing_(other.facing_), doubleSided_(other.doubleSided_) {}

  [[nodiscard]] NormalFacing facing() const noexcept { return facing_; }
  void set_facing(NormalFacing facing) noexcept { facing_ = facing; }
  [[nodiscard]] bool doubleSided() const noexcept { return doubleSided_; }
  void set_doubleSided(bool value) noexcept { doubleSided_ = value; }

  // Unit normal in world space: the side rays and pokes come from.
  [[nodiscard]] engine::Vector3 normal() const;
  [[nodiscard]] engine::Vector3 origin() const;
  // Metres along the normal: positive in front, negative past the surface.
  [[nodiscard]] float SignedDistance(const engine::Vector3& point) const;

  bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const override;
  [[nodiscard]] engine::Ref<engine::Transform> SurfaceTransform() const override { return transform(); }

 private:
  NormalFacing facing_ = NormalFacing::Backward;
  bool doubleSided_ = false;
};

class BoundsClipper final : public engine::Cloneable<BoundsClipper, engine::MonoBehaviour> {
 public:
  BoundsClipper() = default;
  BoundsClipper(const BoundsClipper& other) : Cloneable(other), position_(other.position_), size_(other.size_) {}

  [[nodiscard]] engine::Vector3 position() const noexcept { return position_; }
  void set_position(const engine::Vector3& value) noexcept { position_ = value; }
  [[nodiscard]] engine::Vector3 size() const noexcept { return size_; }
  void set_size(const engine::Vector3& value) noexcept { size_ = value; }
  // Whether a world point lies in the box: [min, max) on x and y, [min, max] on z (ray hits).
  [[nodiscard]] bool Contains(const engine::Vector3& worldPoint) const;
  // Whether a world point's projection lies within the box's x and y extent, edges included (pokes).
  [[nodiscard]] bool ContainsProjection(const engine::Vector3& worldPoint) const;

 private:
  engine::Vector3 position_;
  engine::Vector3 size_{1.0F, 1.0F, 1.0F};
};

class ClippedPlaneSurface final : public engine::Cloneable<ClippedPlaneSurface, engine::MonoBehaviour>,
                                  public ISurface {
 public:
  ClippedPlaneSurface() = default;
  // References into the cloned tree are set again by whoever builds it.
  ClippedPlaneSurface(const ClippedPlaneSurface& other) : Cloneable(other), ISurface(other) {}

  void Configure(engine::Ref<PlaneSurface> plane, std::vector<engine::Ref<BoundsClipper>> clippers);
  [[nodiscard]] const engine::Ref<PlaneSurface>& plane() const noexcept { return plane_; }

  // A ray hit needs every clipper active and holding the hit point.
  bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const override;
  [[nodiscard]] engine::Ref<engine::Transform> SurfaceTransform() const override;
  // A poke's projection onto the plane lies inside every active clipper (inactive ones do not clip).
  [[nodiscard]] bool ContainsProjection(const engine::Vector3& worldPoint) const;

 private:
  engine::Ref<PlaneSurface> plane_;
  std::vector<engine::Ref<BoundsClipper>> clippers_;
};

}  // namespace oxu::isdk
