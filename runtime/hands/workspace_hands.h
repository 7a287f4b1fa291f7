#pragma once
// OxuWorkspaceHands: turns the headset's raw tracked hands into one plain reading per hand and
// frame, with open-palm and fist verdicts that say why they failed. It also sets up what the user
// sees of the hands: the raw tracked hands are instantiated invisibly under the rig's hand anchors
// and drive the interaction rig's outline hands.
//
// Construction lives in workspace_hands.cpp, reading in workspace_hands_read.cpp, the pose
// verdicts in workspace_hands_pose.cpp.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/skeleton_layout.h"
#include "platform/xr/tracked_hand.h"
#include "runtime/hands/hand_pose_options.h"
#include "input/workspace_hand_sample.h"

namespace oxu::engine {
class Material;
}
namespace oxu::isdk {
class HandVisual;
}

namespace oxu {

class OxuWorkspaceHands {
 public:
  using Sample = OxuWorkspaceHandSample;

  static constexpr float OpenExtensionRatio = 0.88F;
  static constexpr float ThumbOpenExtensionRatio = 0.8F;
  static constexpr float ClosedExtensionRatio = 0.64F;
  static constexpr float ThumbSpreadMetres = 0.04F;
  static constexpr float ThumbWrapMetres = 0.03F;
  static constexpr float ThumbInwardMetres = 0.01F;
  static constexpr float KnuckleSpanMetres = 0.008F;
  static constexpr float MinimumHandScale = 0.5F;
  static constexpr float MinimumFingerChainMetres = 0.01F;

  static const HandPoseOptions DefaultPoseOptions;
  // Finger ids in sample order: thumb, index, middle, ring, little.
  static constexpr std::array<xr::HandFinger, 5> fingerIds = {xr::HandFinger::Thumb, xr::HandFinger::Index,
                                                              xr::HandFinger::Middle, xr::HandFinger::Ring,
                                                              xr::HandFinger::Little};
  // Per finger the four bones read, from the hand outwards; the last is the tip.
  static constexpr int xrFingers[5][4] = {{2, 3, 4, 5}, {7, 8, 9, 10}, {12, 13, 14, 15}, {17, 18, 19, 20}, {22, 23, 24, 25}};
  static constexpr int ovrFingers[5][4] = {{3, 4, 5, 19}, {6, 7, 8, 20}, {9, 10, 11, 21}, {12, 13, 14, 22}, {16, 17, 18, 23}};

  // Builds both sides and the hand visuals. Throws InvalidOperationException whose message is the
  // failure code: "MOCK_RAW_HAND_PREFAB_MISSING", "MOCK_CONTACT_MATERIAL_MISSING",
  // "MOCK_RAW_HAND_SOURCE_MISSING", "MOCK_ISDK_VISUAL_PREFAB_MISSING",
  // "MOCK_ISDK_HAND_IDENTITY_MISMATCH", "MOCK_ISDK_HAND_VISUAL_MISSING". What was created before
  // a failure stays. Throws ArgumentNullException("rig") without a rig.
  explicit OxuWorkspaceHands(const engine::Ref<xr::CameraRig>& rig,
                             const std::optional<HandPoseOptions>& options = std::nullopt);
  OxuWorkspaceHands(const OxuWorkspaceHands&) = delete;
  OxuWorkspaceHands& operator=(const OxuWorkspaceHands&) = delete;

  // Reads hand `index` (0 left, 1 right) for this frame; `available` is the runtime's input
  // availability. Never fails on bad tracking: problems show as `reliable` false with the failure
  // texts. Returns that side's one sample, overwritten by the next read.
  const Sample& Read(int index, bool available);

  [[nodiscard]] engine::Ref<xr::TrackedHand> GetRawTracking(int index) const;
  [[nodiscard]] engine::Ref<isdk::HandVisual> GetHandVisual(int index) const;
  [[nodiscard]] engine::Ref<engine::GameObject> VisualRig() const { return visualRig; }

  // Shows a small marker at the reliable index tip.
  [[nodiscard]] bool ShowRawContactDiagnostics() const noexcept { return showRawContactDiagnostics_; }
  void set_ShowRawContactDiagnostics(bool value) noexcept { showRawContactDiagnostics_ = value; }

  // The pose verdicts of a sample whose geometry is filled in. Null options mean
  // DefaultPoseOptions. Throws ArgumentNullException("sample") for a null sample.
  static void EvaluateHandPose(Sample* sample, const std::optional<HandPoseOptions>& options = std::nullopt);

  // Destroys the outline visuals, the raw hands, the markers and every material the sampler made.
  void Dispose();

 private:
  struct Side {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> marker;
    engine::Ref<xr::TrackedHand> tracking;
    engine::Ref<xr::HandSkeleton> skeleton;
    engine::Ref<isdk::HandVisual> visual;
    Sample sample;
    // Bone transforms by id, present and finite this frame, with their world positions as read;
    // sized for the larger layout once. Filled afresh by each Read and read only within it, so
    // plain pointers: a handle copy per bone and frame is what this cost before.
    std::array<const engine::Transform*, xr::kOpenXrJointCount> bones{};
    std::array<engine::Vector3, xr::kOpenXrJointCount> bonePositions{};
  };

  void BuildSide(int index, const engine::Ref<xr::CameraRig>& rig);
  void BuildVisuals(const engine::Ref<xr::CameraRig>& rig);
  void ReadGeometry(Side& side);
  void ReadWristOrientation(Side& side, const engine::Transform& wrist);
  void PresentSide(Side& side);
  [[nodiscard]] Side& SideAt(int index);
  [[nodiscard]] const Side& SideAt(int index) const;

  std::array<Side, 2> sides;
  std::vector<std::shared_ptr<engine::Material>> ownedMaterials;
  HandPoseOptions poseOptions;
  engine::Ref<engine::GameObject> visualRig;
  bool showRawContactDiagnostics_ = false;
};

}  // namespace oxu
