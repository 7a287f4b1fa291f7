// A picture of the initialised, calibrated workspace as the user's centre eye sees it, written
// into the test's temporary folder, and checks that its parts are drawn where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/text.h"
#include "platform/xr/camera_rig.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Vector3;

constexpr int kWidth = 1920;
constexpr int kHeight = 1440;

float Brightness(const Color& c) { return std::max({c.r, c.g, c.b}); }

class WorkspaceSnapshotTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    // The runtime places the workspace 0.48 m ahead of the head and 0.08 m below it.
    rig_ = xr::CameraRig::Create();
    // The head is turned a little to the left, as when reading the status wing, so that the wing
    // and the middle of the workspace share the view.
    rig_->transform()->set_position(Vector3(0.0F, 0.08F, -0.48F));
    rig_->transform()->set_rotation(engine::Quaternion::Euler(0.0F, -24.0F, 0.0F));
    camera_ = rig_->centerEyeAnchor()->gameObject()->AddComponent<engine::Camera>();
    camera_->set_fieldOfView(engine::SnapshotRenderer::kHeadsetFieldOfView);
    camera_->set_nearClipPlane(0.05F);
    camera_->SetTargetSize(kWidth, kHeight);
  }

  engine::FrameBuffer Render(const std::filesystem::path& png) {
    engine::SnapshotOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.camera = camera_;
    engine::FrameBuffer frame = renderer_.Render(options);
    engine::WritePng(png, engine::PngImage{kWidth, kHeight, frame.ToRgba8()});
    return frame;
  }

  // The brightest pixel over a label's rectangle (its middle line).
  float BrightestOver(const engine::FrameBuffer& frame, const engine::Ref<engine::Text>& label) {
    const auto corners = label->rectTransform()->GetWorldCorners();
    const Vector3 a = camera_->WorldToScreenPoint(corners[0]);
    const Vector3 b = camera_->WorldToScreenPoint(corners[2]);
    float best = 0.0F;
    const int y = kHeight - 1 - static_cast<int>((a.y + b.y) / 2.0F);
    for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x)); ++x) {
      best = std::max(best, Brightness(frame.At(x, y)));
    }
    return best;
  }

  Color PixelAt(const engine::FrameBuffer& frame, const engine::Ref<engine::RectTransform>& rect, float x, float y) {
    const Vector3 screen = camera_->WorldToScreenPoint(rect->TransformPoint(Vector3(x, y, 0.0F)));
    return frame.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
  }

  engine::Ref<xr::CameraRig> rig_;
  engine::Ref<engine::Camera> camera_;
  engine::SnapshotRenderer renderer_;
};

TEST_F(WorkspaceSnapshotTest, CentreEyeSeesTheStatusWingItsTextsAndTheEmptyWorkspace) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "oxu-view-snapshot";
  std::filesystem::create_directories(folder);
  const auto png = folder / "workspace-initialised.png";
  const engine::FrameBuffer frame = Render(png);
  std::cout << "snapshot: " << png.string() << "\n";
  const engine::PngImage written = engine::ReadPng(png);
  ASSERT_EQ(written.width, kWidth);
  ASSERT_EQ(written.height, kHeight);
  ASSERT_GT(renderer_.lastStats().canvases, 3);

  auto& v = view();
  // Texts are drawn in their light colours over the dark panels: the clock, the mode line, the
  // status line, every button label and the empty workspace's notice.
  EXPECT_GT(BrightestOver(frame, v.clockLabel), 0.8F);
  EXPECT_GT(BrightestOver(frame, v.modeLabel), 0.75F);
  EXPECT_GT(BrightestOver(frame, v.statusLabel), 0.7F);
  EXPECT_GT(BrightestOver(frame, v.emptyModeNotice), 0.55F);
  for (const auto& button : v.buttonSurfaces) {
    if (!button->title || !button->rect->gameObject()->activeInHierarchy() || button->title->text().empty()) continue;
    EXPECT_GT(BrightestOver(frame, button->title), 0.7F) << button->key;
  }
  // Panel backgrounds show their dark tint, not the room behind them.
  const Color status = PixelAt(frame, v.statePanel->rect, 0.0F, -50.0F);
  EXPECT_LT(Brightness(status), 0.35F);
  EXPECT_GT(status.b, status.r);
  const Color empty = PixelAt(frame, v.emptyPanel->rect, 200.0F, 60.0F);
  EXPECT_GT(empty.b, empty.r);  // the translucent blue-grey card over the grey room
}

}  // namespace
}  // namespace oxu
