#pragma once
// Solid shapes in world space that components hand to the snapshot renderer: capsules (a sphere is
// a capsule whose ends meet). A SnapshotShapeSource is a component that draws itself this way,
// the stand-in for what a skinned mesh renderer would show; the renderer asks every active,
// enabled source after the canvases and draws the shapes shaded, with their own depth test, over
// the canvases.
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

struct SnapshotCapsule {
  Vector3 a;
  Vector3 b;
  float radius = 0.0F;
  Color color;
};

class SnapshotShapes {
 public:
  void AddSphere(const Vector3& centre, float radius, const Color& color) { capsules_.push_back({centre, centre, radius, color}); }
  void AddCapsule(const Vector3& a, const Vector3& b, float radius, const Color& color) {
    capsules_.push_back({a, b, radius, color});
  }
  void Clear() noexcept { capsules_.clear(); }
  [[nodiscard]] const std::vector<SnapshotCapsule>& capsules() const noexcept { return capsules_; }

 private:
  std::vector<SnapshotCapsule> capsules_;
};

class SnapshotShapeSource : public MonoBehaviour {
 public:
  // Adds this frame's shapes; called only while the source is active and enabled.
  virtual void CollectSnapshotShapes(SnapshotShapes& shapes) const = 0;

 protected:
  SnapshotShapeSource() = default;
  SnapshotShapeSource(const SnapshotShapeSource& other) = default;
};

}  // namespace oxu::engine
