/*
 * Checks which panels the view shows as calibration is prepared, completed, lost and recovered,
 * and where the prompt and the guide box are placed. The fixture builds a small set of panels by
 * hand and puts them into the view's fields; the tests then call the presentation and read the
 * panels' active flags and positions. Every call goes through a newly made presentation object, so
 * whatever must last from one step to the next, such as the visibility to restore, has to live in
 * the view. The order of the calls is therefore part of each scenario.
 */
#include "view/calibration/calibration_presentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"
#include "view/calibration/calibration_bounds_graphic.h"

namespace oxu {
namespace {

using engine::GameObject;
using engine::Pose;
using engine::Quaternion;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A view with a calibration panel, a status panel (image, recenter button and a label), a page
// panel and a panel that was hidden before calibration started.
class CalibrationPresentationTest : public ::testing::Test {
 protected:
  CalibrationPresentationTest() {
    auto& v = fixture_.view();
    // Set directly, because the panels here are made by hand and Initialize is not run.
    v.initialized = true;
    v.calibrationPanel = Panel("");
    v.statePanel = Panel("");
    // The image sits on the panel's own object, while the button and the label are its children.
    // Recovery can so turn off the background and the label and still show the button.
    v.statePanel->image = v.statePanel->rect->gameObject()->AddComponent<engine::Image>();
    recenter_ = std::make_shared<Surface>();
    recenter_->key = "button:recenter";
    recenter_->rect = RectTransform::Create("Recenter", v.statePanel->rect->transform());
    label_ = RectTransform::Create("Label", v.statePanel->rect->transform());
    v.buttonSurfaces = {recenter_};
    page_ = Panel("slot:single");
    hidden_ = Panel("");
    // Has to be inactive before the first presentation call, since completion brings back the
    // visibility found when calibration began.
    hidden_->rect->gameObject()->SetActive(false);
  }

  SurfacePtr Panel(const std::string& key) {
    auto surface = std::make_shared<Surface>();
    surface->key = key;
    surface->rect = fixture_.Element(Vector3::zero, Vector2(100.0F, 100.0F));
    return surface;
  }
  OxuCalibrationPresentation presentation() { return OxuCalibrationPresentation(fixture_.view()); }
  // Reads the object's own flag, not whether its parents are active too.
  static bool Shown(const SurfacePtr& s) { return s->rect->gameObject()->activeSelf(); }

  testing::ViewFixture fixture_;
  SurfacePtr recenter_;
  engine::Ref<RectTransform> label_;
  SurfacePtr page_;
  SurfacePtr hidden_;
};

TEST_F(CalibrationPresentationTest, StartUpShowsNothingAndCompletionRestoresEachChild) {
  // With the second flag false even the calibration panel stays hidden; the same call with true,
  // further down, shows it.
  presentation().SetCalibrationPreparation(true, false);
  EXPECT_FALSE(Shown(fixture_.view().calibrationPanel));
  EXPECT_FALSE(Shown(page_));
  EXPECT_FALSE(Shown(fixture_.view().statePanel));

  presentation().SetCalibrationPreparation(true, true);
  EXPECT_TRUE(Shown(fixture_.view().calibrationPanel));
  // Another part shows the page during calibration; the next pass hides it again.
  page_->rect->gameObject()->SetActive(true);
  presentation().ApplyCalibrationPreparationVisibility();
  EXPECT_FALSE(Shown(page_));

  presentation().SetCalibration(true, true, true, 1.0F);
  EXPECT_TRUE(fixture_.view().calibrated);
  EXPECT_FALSE(fixture_.view().calibrationPreparing);
  EXPECT_FALSE(Shown(fixture_.view().calibrationPanel));
  EXPECT_TRUE(Shown(page_));
  EXPECT_TRUE(Shown(fixture_.view().statePanel));
  EXPECT_FALSE(Shown(hidden_));  // hidden before calibration, hidden after
  EXPECT_TRUE(fixture_.view().initialCalibrationCompleted);
}

TEST_F(CalibrationPresentationTest, OriginRecoveryShowsTheRecenterButtonAloneAndPutsTheStatusPanelBack) {
  auto& v = fixture_.view();
  presentation().SetCalibration(true, true, true, 1.0F);
  // Recovery is entered from a workspace that was calibrated once and then lost it.
  presentation().SetCalibration(false, false, false, 0.0F);
  presentation().SetNotificationRecoveryPending(true);
  EXPECT_TRUE(Shown(v.statePanel));
  // The panel object has to stay active, or its child, the recenter button, would disappear with
  // it; only the image is switched off.
  EXPECT_FALSE(v.statePanel->image->enabled());
  EXPECT_TRUE(recenter_->rect->gameObject()->activeSelf());
  EXPECT_FALSE(label_->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(page_));

  // Ends recovery first; the calibration that follows then restores the image, the label and the
  // page together.
  presentation().SetNotificationRecoveryPending(false);
  presentation().SetCalibration(true, true, true, 1.0F);
  EXPECT_TRUE(Shown(v.statePanel));
  EXPECT_TRUE(v.statePanel->image->enabled());
  EXPECT_TRUE(label_->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(page_));
}

TEST_F(CalibrationPresentationTest, PromptIsPlacedWithClampedDistancesAndHiddenForAnInvalidPose) {
  auto& v = fixture_.view();
  presentation().SetCalibrationPreparation(true, true);
  // Beyond the allowed range, so 0.8 is used; the NaN below it gives the default 0.03. From a head
  // at height 1.6 looking along +z, that puts the panel at z = 0.8 and y = 1.6 - 0.03 = 1.57.
  v.geometry.calibrationPromptForwardMetres = 2.0F;
  v.geometry.calibrationPromptDownMetres = std::numeric_limits<float>::quiet_NaN();
  presentation().SetCalibrationPromptPose(Pose(Vector3(0.0F, 1.6F, 0.0F), Quaternion::identity));
  const Vector3 position = v.calibrationPanel->rect->position();
  EXPECT_NEAR(position.z, 0.8F, 1e-5F);
  EXPECT_NEAR(position.y, 1.57F, 1e-5F);
  EXPECT_TRUE(Shown(v.calibrationPanel));

  // An all-zero quaternion is no rotation. The panel was visible just before, so this shows that a
  // bad pose hides it.
  presentation().SetCalibrationPromptPose(Pose(Vector3(0.0F, 1.6F, 0.0F), Quaternion(0, 0, 0, 0)));
  EXPECT_FALSE(Shown(v.calibrationPanel));
  EXPECT_FALSE(v.calibrationPromptPoseValid);
}

TEST_F(CalibrationPresentationTest, GuideAppearsForAValidBoxAndHidesForADegenerateOne) {
  auto& v = fixture_.view();
  presentation().SetCalibrationPreparation(true, true);
  const Pose head(Vector3(0.0F, 1.5F, 0.0F), Quaternion::identity);
  // The corners are relative to the head. The root goes to the middle of the box: y = 1.5 + (-0.5
  // - 0.1) / 2 = 1.2 and z = (0.2 + 0.5) / 2 = 0.35.
  presentation().SetCalibrationGuide(head, Vector3(-0.2F, -0.5F, 0.2F), Vector3(0.2F, -0.1F, 0.5F));
  ASSERT_TRUE(v.calibrationGuideRoot);
  EXPECT_TRUE(v.calibrationGuideRoot->gameObject()->activeSelf());
  EXPECT_NEAR(v.calibrationGuideRoot->position().y, 1.2F, 1e-5F);
  EXPECT_NEAR(v.calibrationGuideRoot->position().z, 0.35F, 1e-5F);
  const auto& mesh = v.calibrationGuideGraphic->mesh();
  EXPECT_EQ(mesh.vertices.size(), 48U);  // twelve strips of four corners
  for (const auto& vertex : mesh.vertices) {
    // Vertices are relative to the middle of the box, whose half width is 0.2; a strip may reach
    // 0.00075 past that edge, and the last term allows for rounding.
    EXPECT_LE(std::fabs(vertex.position.x), 0.2F + 0.00075F + 1e-6F);
  }
  // Both corners have x = 0.2, so the box has no width. The root made earlier is kept and only
  // hidden.
  presentation().SetCalibrationGuide(head, Vector3(0.2F, -0.5F, 0.2F), Vector3(0.2F, -0.1F, 0.5F));
  EXPECT_FALSE(v.calibrationGuideRoot->gameObject()->activeSelf());
}

}  // namespace
}  // namespace oxu
