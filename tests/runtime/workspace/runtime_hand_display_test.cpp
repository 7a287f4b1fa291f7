// The hand display limiter in a scripted session with the real runtime, view, sampler and limiter:
// a fingertip pushed 3 cm through a page is displayed on the page and is free again once pulled
// back, a palm laid on the page is held 2 mm in front, and the report on disk shows the changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/transform.h"
#include "platform/engine/render/raster.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/ui/camera.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/xr/scripted/target_resolver.h"
#include "runtime_test_support.h"
#include "view/hands/hand_surface_visual.h"
#include "view/workspace/mock_workspace_view.h"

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
  // The page, resolved, and set as the session player's target once a session plays.
  void ResolvePage() {
    page_ = PageKey();
    ASSERT_FALSE(page_.empty());
    resolver_ = std::make_shared<ViewSurfaceResolver>(Runtime()->View());
    target_ = resolver_->Resolve(page_);
    ASSERT_TRUE(target_.has_value());
  }
  // A keyframe's index tip aimed `depth` behind the page's surface.
  std::string Aim(float depth) const {
    return R"("target": ")" + page_ + R"(", "targetDepth": )" + std::to_string(depth);
  }

  std::string page_;
  std::shared_ptr<ViewSurfaceResolver> resolver_;
  std::optional<xr::TargetPoint> target_;
};

TEST_F(RuntimeHandDisplay, FingertipThroughAPageRestsOnItAndAPalmIsHeldInFront) {
  LaunchCalibrated();
  ResolvePage();
  const auto& resolver = resolver_;
  const auto& target = target_;
  // The palm's keyframes: back of the hand towards the user, fingers up, left of the fingertip.
  const engine::Vector3 side(-0.06F, -0.05F, 0.0F);
  const auto aim = [&](float depth) { return Aim(depth); };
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

// Through the real renderer: a picture taken from beside the page, looking along its surface, shows
// the displayed index tip on the page's surface and nothing of the hand where tracking has the tip,
// 3 cm behind it.
TEST_F(RuntimeHandDisplay, SnapshotFromBesideThePageShowsTheTipRestingOnIt) {
  LaunchCalibrated();
  ResolvePage();
  const auto& target = target_;
  Play(R"({"frameRate": 72, "duration": 2.5, "head": [{"time": 0, "position": [0, 1.6, 0]}],
    "hands": {
      "right": [{"time": 0, "tracked": true, "pose": "point", )" + Aim(-0.2F) + R"(},
                {"time": 0.5, )" + Aim(-0.06F) + R"(}, {"time": 1.2, )" + Aim(0.03F) + R"(}, {"time": 2.5, )" + Aim(0.03F) + R"(}],
      "left": [{"time": 0, "tracked": true, "pose": "relaxed", "palm": [-0.3, 1.0, 0.1], "rotation": [0, 0, 90]}]}})",
       0);
  player_->AddResolver(resolver_);
  while (PlayFrame()) {
  }
  const auto limiter = Runtime()->HandSurfaceVisual();
  ASSERT_EQ(limiter->Mode(1), "index");
  engine::Ref<isdk::SyntheticHand> displayed;
  engine::Ref<isdk::Hand> tracked;
  for (const auto& hand : engine::Object::FindObjectsOfType<isdk::Hand>(true)) {
    if (hand->handedness() != xr::Handedness::Right || !hand->GetComponentInChildren<isdk::SyntheticHand>(true)) continue;
    tracked = hand;
    displayed = hand->GetComponentInChildren<isdk::SyntheticHand>(true);
  }
  ASSERT_TRUE(displayed);
  engine::Pose shownTip;
  engine::Pose rawTip;
  ASSERT_TRUE(displayed->TryGetJointPose(isdk::HandJointId::IndexTip, shownTip));
  ASSERT_TRUE(tracked->TryGetJointPose(isdk::HandJointId::IndexTip, rawTip));

  // 20 cm to the side of the tip and 6 cm in front of the page, looking at the tip: the page is seen
  // at a grazing angle, so depth along its normal reads as a distance across the picture.
  const engine::Vector3 along = engine::Vector3::Cross(target->normal, engine::Vector3::up).normalized();
  auto eye = engine::GameObject::Create("SideCamera");
  const engine::Vector3 eyeAt = shownTip.position + along * 0.2F + target->normal * 0.06F;
  eye->transform()->SetPositionAndRotation(eyeAt, engine::Quaternion::LookRotation(shownTip.position - eyeAt, engine::Vector3::up));
  auto camera = eye->AddComponent<engine::Camera>();
  camera->set_nearClipPlane(0.01F);
  engine::SnapshotOptions options;
  options.width = 480;
  options.height = 360;
  options.camera = camera;
  engine::SnapshotRenderer renderer;
  const engine::FrameBuffer picture = renderer.Render(options);
  if (const char* keep = std::getenv("OXU_KEEP_SNAPSHOTS")) {
    engine::SnapshotRenderer().RenderToPng(std::filesystem::path(keep) / "tip-beside-page.png", options);
  }
  std::vector<engine::Ref<isdk::HandVisual>> visuals;
  for (const auto& visual : engine::Object::FindObjectsOfType<isdk::HandVisual>(true)) {
    visual->set_forceOffVisibility(true);
    visuals.push_back(visual);
  }
  const engine::FrameBuffer without = renderer.Render(options);

  engine::Projection projection;
  projection.width = options.width;
  projection.height = options.height;
  projection.tanHalfFov = std::tan(camera->fieldOfView() * 0.5F * 3.14159265F / 180.0F);
  projection.aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
  const engine::Matrix4x4 toView = eye->transform()->worldToLocalMatrix();
  const auto pixel = [&](const engine::Vector3& world) {
    const engine::Vector2 at = projection.ToScreen(toView.MultiplyPoint3x4(world));
    return std::pair<int, int>(static_cast<int>(at.x), static_cast<int>(at.y));
  };
  const auto [tipX, tipY] = pixel(shownTip.position);
  const auto [rawX, rawY] = pixel(rawTip.position);
  ASSERT_GT(std::abs(rawX - tipX), 30);  // 3 cm about 20 cm away: far apart in the picture
  // The displayed tip is drawn in its colour, where the page's surface is.
  const engine::Color tip = picture.At(tipX, tipY);
  EXPECT_GT(tip.b - tip.r, 0.2F) << tip.ToString();
  EXPECT_FALSE(tip == without.At(tipX, tipY));
  const auto [surfaceX, surfaceY] = pixel(target->position + (shownTip.position - target->position) -
                                          target->normal * engine::Vector3::Dot(shownTip.position - target->position, target->normal));
  EXPECT_LE(std::abs(surfaceX - tipX), 2);
  EXPECT_LE(std::abs(surfaceY - tipY), 2);
  // Where tracking has the tip, behind the page, nothing of the hand is drawn.
  EXPECT_TRUE(picture.At(rawX, rawY) == without.At(rawX, rawY));
}

}  // namespace
}  // namespace oxu::testing
