#pragma once
// HandSkeleton: the tracked hand's bones in one of the two layouts. Each bone is a child object
// posed in world space from the frame's joints; a bone keeps its last pose while the skeleton
// data is invalid, and a lost joint shows as a non-finite position.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/instance_registry.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/xr/handedness.h"
#include "platform/xr/skeleton_layout.h"
#include "platform/xr/tracking_state.h"

namespace oxu::xr {

struct SkeletonBone {
  int id = 0;
  engine::Ref<engine::Transform> transform;
};

class HandSkeleton final : public engine::Cloneable<HandSkeleton, engine::MonoBehaviour> {
 public:
  HandSkeleton(Handedness hand = Handedness::Left, SkeletonType type = SkeletonType::OpenXrLeft)
      : hand_(hand), type_(type) {}
  // Clones keep side and layout and build their own bones.
  HandSkeleton(const HandSkeleton& other) : Cloneable(other), hand_(other.hand_), type_(other.type_) {}

  [[nodiscard]] Handedness handType() const noexcept { return hand_; }
  [[nodiscard]] SkeletonType skeletonType() const noexcept { return type_; }
  [[nodiscard]] bool isDataValid() const noexcept { return dataValid_; }
  [[nodiscard]] bool isDataHighConfidence() const noexcept { return highConfidence_; }
  // In id order; empty until the skeleton woke up (and always for SkeletonType::None).
  [[nodiscard]] const std::vector<SkeletonBone>& bones() const noexcept { return bones_; }

  void Apply(const HandState& state, const engine::Ref<engine::Transform>& trackingSpace);

 protected:
  void Awake() override { EnsureBones(); }

 private:
  // What a bone was last posed from: its joint, and the geometry revision right after the write.
  // Posing it again from a bit-equal joint through the same unchanged tracking space, while
  // neither the bone nor its parents changed since, would write the same local pose.
  struct Posed {
    engine::Pose joint;
    std::uint64_t stamp = 0;
    bool valid = false;
  };

  void EnsureBones();
  [[nodiscard]] bool SpaceStill(const engine::Transform* space);

  Handedness hand_;
  SkeletonType type_;
  bool dataValid_ = false;
  bool highConfidence_ = false;
  std::vector<SkeletonBone> bones_;
  std::vector<Posed> posed_;  // by position in bones_
  const engine::Transform* posedSpace_ = nullptr;
  std::uint64_t posedSpaceChain_ = 0;
  bool posedSpaceKnown_ = false;
  engine::InstanceRegistry<HandSkeleton>::Entry registered_{this};
};

}  // namespace oxu::xr
