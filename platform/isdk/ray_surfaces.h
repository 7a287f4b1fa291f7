#pragma once
// Ray-castable surfaces of interactables, on their objects' transforms:
// - PlaneSurface: the plane through the transform's origin, one-sided: it faces along the
//   transform's forward or backward direction and only a ray coming at that face hits it.
// - BoundsClipper: a box in the transform's local units (centre and size) that clips surfaces.
// - ClippedPlaneSurface: a plane surface limited to the intersection of its clippers' boxes.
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

class PlaneSurface final : public engine::MonoBehaviour, public ISurface {
 public:
  enum class NormalFacing { Forward, Backward };

  [[nodiscard]] NormalFacing facing() const noexcept { return facing_; }
  void set_facing(NormalFacing facing) noexcept { facing_ = facing; }
  [[nodiscard]] bool doubleSided() const noexcept { return doubleSided_; }
  void set_doubleSided(bool value) noexcept { doubleSided_ = value; }
  [[nodiscard]] engine::Vector3 Normal() const;

  bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const override;
  [[nodiscard]] engine::Ref<engine::Transform> SurfaceTransform() const override { return transform(); }

 private:
  NormalFacing facing_ = NormalFacing::Backward;
  bool doubleSided_ = false;
};

class BoundsClipper final : public engine::MonoBehaviour {
 public:
  [[nodiscard]] engine::Vector3 position() const noexcept { return position_; }
  void set_position(const engine::Vector3& value) noexcept { position_ = value; }
  [[nodiscard]] engine::Vector3 size() const noexcept { return size_; }
  void set_size(const engine::Vector3& value) noexcept { size_ = value; }
  // Whether a world point lies in the box: [min, max) on x and y, [min, max] on z.
  [[nodiscard]] bool Contains(const engine::Vector3& worldPoint) const;

 private:
  engine::Vector3 position_;
  engine::Vector3 size_{1.0F, 1.0F, 1.0F};
};

class ClippedPlaneSurface final : public engine::MonoBehaviour, public ISurface {
 public:
  void Configure(engine::Ref<PlaneSurface> plane, std::vector<engine::Ref<BoundsClipper>> clippers);
  [[nodiscard]] const engine::Ref<PlaneSurface>& plane() const noexcept { return plane_; }

  bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const override;
  [[nodiscard]] engine::Ref<engine::Transform> SurfaceTransform() const override;

 private:
  engine::Ref<PlaneSurface> plane_;
  std::vector<engine::Ref<BoundsClipper>> clippers_;
};

}  // namespace oxu::isdk
