// The hand display limiter in a scripted session with the real runtime, view, sampler and limiter:
// a fingertip pushed 3 cm through a page is displayed on the page and is free again once pulled
// back, a palm laid on the page is held 2 mm in front, and the report on disk shows the changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/core/transform.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/isdk/hand.h"
#include "platform/isdk/synthetic_hand.h"
#include "platform/xr/scripted/target_resolver.h"
#include "runtime_test_support.h"
#include "view/hands/hand_surface_visual.h"
#include "view/mock_workspace_view.h"

namespace oxu::testing {
namespace {

// Aims session keyframes at the centre of a view touch surface named by its key.
class ViewSurfaceResolver final : public xr::TargetResolver {
 public:
  explicit ViewSurfaceResolver(engine::Ref<OxuMockWorkspaceView> view) : view_(std::move(view)) {}
  [[nodiscard]] std::optional<xr::TargetPoint> Resolve(std::string_view key) const override {
    for (const auto& info : view_->InteractionSurfaces()) {
      if (!info || info->key != key || !info->surface) continue;
      const engine::Vector2 centre = info->region.center();
      const auto node = info->surface->transform();
      return xr::TargetPoint{node->TransformPoint(engine::Vector3(centre.x, centre.y, 0.0F)), node->forward() * -1.0F};
    }
    return std::nullopt;
  }

 private:
  engine::Ref<OxuMockWorkspaceView> view_;
};

std::string Vec(const engine::Vector3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

class RuntimeHandDisplay : public RuntimeScene {
 protected:
  // A shown page body, else the status wing's panel (the workspace starts with its slots empty).
  std::string PageKey() {
    std::string found;
    for (const auto& info : Runtime()->View()->InteractionSurfaces()) {
      if (!info || !info->surface || !info->surface->gameObject()->activeInHierarchy()) continue;
      if (info->key.rfind("content:", 0) == 0) return info->key;
      if (info->key == "surface:status") found = info->key;
    }
    return found;
  }
};

TEST_F(RuntimeHandDisplay, FingertipThroughAPageRestsOnItAndAPalmIsHeldInFront) {
  LaunchCalibrated();
  const std::string page = PageKey();
  ASSERT_FALSE(page.empty());
  const auto resolver = std::make_shared<ViewSurfaceResolver>(Runtime()->View());
  const auto target = resolver->Resolve(page);
  ASSERT_TRUE(target.has_value());
  // The palm's keyframes: back of the hand towards the user, fingers up, left of the fingertip.
  const engine::Vector3 side(-0.06F, -0.05F, 0.0F);
  const auto aim = [&](float depth) {
    return R"("target": ")" + page + R"(", "targetDepth": )" + std::to_string(depth);
  };
  const auto palmAt = [&](float behind) { return Vec(target->position + side - target->normal * behind); };
  const std::string session = R"({"frameRate": 72, "duration": 8, "head": [{"time": 0, "position": [0, 1.6, 0]}],
    "hands": {
      "right": [{"time": 0, "tracked": true, "pose": "point", )" + aim(-0.2F) + R"(},
                {"time": 0.5, )" + aim(-0.06F) + R"(}, {"time": 1.2, )" + aim(0.03F) + R"(},
                {"time": 2.2, )" + aim(0.03F) + R"(}, {"time": 2.8, )" + aim(-0.05F) + R"(},
                {"time": 3.3, )" + aim(-0.25F) + R"(}, {"time": 3.4, "wrist": [0.3, 1.0, 0.1]}],
      "left": [{"time": 0, "tracked": true, "pose": "relaxed", "palm": [-0.3, 1.0, 0.1], "rotation": [0, 0, 90]},
               {"time": 4.0, "pose": "open", "palm": )" + palmAt(-0.1F) + R"(, "rotation": [-90, 0, 0]},
               {"time": 4.6, "palm": )" + palmAt(-0.06F) + R"(}, {"time": 5.4, "palm": )" + palmAt(0.01F) + R"(},
               {"time": 7.0, "palm": )" + palmAt(0.01F) + R"(}]}})";
  Play(session, 0);
  player_->AddResolver(resolver);

  const auto limiter = Runtime()->HandSurfaceVisual();
  ASSERT_TRUE(limiter);
  const auto hands = engine::Object::FindObjectsOfType<isdk::Hand>(true);
  engine::Ref<isdk::SyntheticHand> displayed[2];
  engine::Ref<isdk::Hand> tracked[2];
  for (const auto& hand : hands) {
    const int index = static_cast<int>(hand->handedness());
    if (!hand->GetComponentInChildren<isdk::SyntheticHand>(true)) continue;
    tracked[index] = hand;
    displayed[index] = hand->GetComponentInChildren<isdk::SyntheticHand>(true);
  }
  ASSERT_TRUE(displayed[1]);

  bool sawPrewarm = false;
  bool sawIndex = false;
  bool sawTipHeld = false;
  bool sawPalm = false;
  bool freeAfterIndex = false;
  float palmDisplayedDepth = 1.0F;
  int frame = 0;
  while (PlayFrame()) {
    const double t = static_cast<double>(frame++) / 72.0;
    const std::string_view right = limiter->Mode(1);
    sawPrewarm = sawPrewarm || right == "index-prewarm";
    if (right == "index") sawIndex = true;
    if (sawIndex && right == "free" && t > 3.3) freeAfterIndex = true;
    if (t > 1.9 && t < 2.1 && right == "index") {
      engine::Pose rawTip;
      engine::Pose shownTip;
      ASSERT_TRUE(tracked[1]->TryGetJointPose(isdk::HandJointId::IndexTip, rawTip));
      ASSERT_TRUE(displayed[1]->TryGetJointPose(isdk::HandJointId::IndexTip, shownTip));
      const auto depth = [&](const engine::Vector3& p) { return -engine::Vector3::Dot(p - target->position, target->normal); };
      EXPECT_NEAR(depth(rawTip.position), 0.03F, 0.002F);
      EXPECT_NEAR(depth(shownTip.position), 0.0F, 0.002F);
      sawTipHeld = true;
    }
    if (t > 6.0 && t < 7.0 && limiter->Mode(0) == "palm") {
      sawPalm = true;
      const auto& plan = limiter->Plan(0);
      palmDisplayedDepth = plan.palmDepth - plan.offset;
      EXPECT_GT(plan.palmDepth, 0.0F);  // tracking has the palm past the panel
    }
  }
  EXPECT_TRUE(sawPrewarm);
  EXPECT_TRUE(sawIndex);
  EXPECT_TRUE(sawTipHeld);
  EXPECT_TRUE(freeAfterIndex);
  EXPECT_TRUE(sawPalm);
  // The palm, and every fingertip over the panel, at least 2 mm in front as displayed.
  EXPECT_LE(palmDisplayedDepth, -0.002F + 1e-4F);

  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  const auto& evidence = saved["handSurfaceVisual"];
  ASSERT_TRUE(evidence.is_object());
  EXPECT_EQ(evidence["configured"], true);
  EXPECT_GT(evidence["indexLimitedFrames"].get<int>(), 0);
  EXPECT_GT(evidence["palmLimitedFrames"].get<int>(), 0);
  std::vector<std::string> rightModes;
  for (const auto& row : evidence["samples"]) {
    if (row["hand"] != "Right") continue;
    const std::string mode = row["mode"];
    if (rightModes.empty() || rightModes.back() != mode) rightModes.push_back(mode);
  }
  const std::vector<std::string> expected{"index-prewarm", "index", "index-prewarm", "free"};
  // The rows begin with the first change; repeated rows of one mode collapse.
  ASSERT_GE(rightModes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(rightModes.end() - static_cast<long>(expected.size()), rightModes.end()), expected);
  bool leftPalmRow = false;
  for (const auto& row : evidence["samples"]) {
    if (row["hand"] == "Left" && row["mode"] == "palm" && row["displayedPoseObserved"] == true) {
      leftPalmRow = true;
      EXPECT_NEAR(row["estimatedDisplayedPalmDepth"].get<double>(), row["rawPalmDepth"].get<double>() - row["requestedOffset"].get<double>(), 1e-4);
    }
  }
  EXPECT_TRUE(leftPalmRow);
}

}  // namespace
}  // namespace oxu::testing
