// The ray pointer inside the running workspace: built at start over the hand sampler's rig, given
// the context token and the view's ray surfaces each frame, read once per hand, and reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/xr/scripted/target_resolver.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

class RuntimeRay : public RuntimeScene {
 protected:
  // Both hands in a pointing pose, the right ray aimed at `key` (found where the view shows it).
  void PointRightAt(const std::string& key, double seconds) {
    RaySurfaceInfoPtr info;
    ASSERT_TRUE(Runtime()->View()->TryGetRaySurface(key, info));
    const auto centre = info->region.center();
    auto resolver = std::make_shared<xr::FixedTargetResolver>();
    resolver->Set(key, {info->surface->transform()->TransformPoint({centre.x, centre.y, 0}), {0, 0, -1}});
    Play(R"({"frameRate": 72, "duration": )" + std::to_string(seconds) + R"(, "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "point", "palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0]}],
        "right": [{"time": 0, "tracked": true, "pose": "point", "palm": [0.17, 1.2, 0.28], "rotation": [-25, -10, 0],
                   "rayTarget": ")" + key + R"("}]}})",
         0);
    player_->AddResolver(resolver);
    while (PlayFrame()) {
    }
  }
};

TEST_F(RuntimeRay, TheRayPointerIsBuiltAtStartAndReadsBothHandsOncePerFrame) {
  LaunchCalibrated();
  const auto ray = Runtime()->RayInput();
  ASSERT_TRUE(ray);
  EXPECT_TRUE(ray->Report().configured);
  EXPECT_TRUE(ray->SideBuilt(0) && ray->SideBuilt(1));
  Step();  // the first calibrated frame step publishes the context
  EXPECT_EQ(ray->ContextStamp(), "1:1:workspace");
  PointRightAt("button:recenter", 0.5);
  const RayObservation& right = Runtime()->RayReading(1);
  EXPECT_TRUE(right.valid) << right.reason;
  EXPECT_EQ(right.targetKey, "button:recenter");
  EXPECT_EQ(right.targetContext, "workspace/" + right.targetIdentity);
  RaySurfaceInfoPtr info;
  ASSERT_TRUE(Runtime()->View()->TryGetRaySurface("button:recenter", info));
  EXPECT_EQ(right.surfaceGeneration, info->revision);
  // One interactor drive per hand and calibrated frame: reads and drives grow together.
  const int drives = ray->Report().drives;
  Step(3);
  EXPECT_EQ(ray->Report().drives, drives + 6);
  EXPECT_EQ(ray->Report().rightFeedback.reason, "sdk-current-primary-query-reused");
  // Unchanged surfaces are re-applied, never re-published.
  const int refreshes = ray->Report().geometryRefreshes;
  Step(3);
  EXPECT_EQ(ray->Report().geometryRefreshes, refreshes);
}

TEST_F(RuntimeRay, ContextTokensFollowTheSettingsPanelAndInputResetsInterruptThePointer) {
  LaunchCalibrated();
  const auto ray = Runtime()->RayInput();
  Step();
  const int interruptions = ray->Report().interruptions;
  const int refreshes = ray->Report().geometryRefreshes;
  Runtime()->View()->settingsOpen = true;  // the panel's opening lands with the settings routing
  Step();
  EXPECT_EQ(ray->ContextStamp(), "1:" + std::to_string(Runtime()->SettingsSession()) + ":settings:" +
                                     std::to_string(Runtime()->SettingsSession()));
  EXPECT_EQ(ray->Report().interruptions, interruptions + 2);
  EXPECT_EQ(ray->Report().geometryRefreshes, refreshes + 1) << "bindings republished with the new token";
  Runtime()->View()->settingsOpen = false;
  Step();
  EXPECT_EQ(ray->ContextStamp(), "1:1:workspace");

  source_->SetStatus({true, true, false, true});  // input focus lost
  Step();
  EXPECT_EQ(ray->Report().left.reason, "INPUT_INTERRUPTED");
  EXPECT_EQ(ray->Report().right.reason, "INPUT_INTERRUPTED");
}

TEST_F(RuntimeRay, RayRowsAreWrittenEveryTenthOfASecondPerHandAndTheReportCarriesThePointer) {
  LaunchCalibrated();
  const std::size_t before = Report().rayObservations.size();
  StepSeconds(1.0);
  const std::size_t rows = Report().rayObservations.size() - before;
  EXPECT_GE(rows, 18U);
  EXPECT_LE(rows, 22U);
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  EXPECT_EQ(saved["rayInput"]["configured"], true);
  EXPECT_NEAR(saved["rayInput"]["pointerFilter"]["resetJumpMetres"].get<double>(), 0.15, 1e-7);
  EXPECT_EQ(saved["rayObservations"].back()["pointerStabilityReason"].get<std::string>().empty(), false);
}

}  // namespace
}  // namespace oxu::testing
