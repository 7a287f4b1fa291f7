// A picture of the workspace with the attach-progress ring at 0.6 fill in front of the user's eyes,
// written into the test's temporary folder (the whole view and an enlarged crop of the ring).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>

#include "platform/engine/render/png_file.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/ui/camera.h"
#include "platform/xr/camera_rig.h"
#include "tests/view/view_test_support.h"
#include "view/feedback/attachment_progress_ring.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Vector3;

constexpr int kWidth = 1920;
constexpr int kHeight = 1440;

// Places one page and looks at it through a headset camera, so that the ring is judged in the
// finished picture and not from its mesh.
class AttachmentProgressRingSnapshotTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    Place("notes");
    rig_ = xr::CameraRig::Create();
    rig_->transform()->set_position(Vector3(0.0F, 0.08F, -0.48F));
    camera_ = rig_->centerEyeAnchor()->gameObject()->AddComponent<engine::Camera>();
    camera_->set_fieldOfView(engine::SnapshotRenderer::kHeadsetFieldOfView);
    camera_->set_nearClipPlane(0.05F);
    camera_->SetTargetSize(kWidth, kHeight);
  }

  [[nodiscard]] engine::Pose Head() const {
    const auto eye = rig_->centerEyeAnchor();
    return {eye->position(), eye->rotation()};
  }

  // The pixel on the middle of the ring's line at a clockwise angle from the top, as the user sees it.
  Color OnRing(const engine::FrameBuffer& frame, double degrees) {
    const auto& ring = *view().AttachmentRing();
    const auto& visual = *ring.VisualRoot();
    // The line lies inside the outer edge, so its middle is half a line width in from the outer
    // radius.
    const float radius = ring.Options().DiameterMetres() / 2.0F - ring.Options().LineWidthMetres() / 2.0F;
    const double theta = degrees * std::numbers::pi / 180.0;
    // Sine for x and cosine for y make the angle start at the top and run clockwise: 0 degrees
    // gives (0, radius), 90 degrees gives (radius, 0).
    const Vector3 local(radius * static_cast<float>(std::sin(theta)), radius * static_cast<float>(std::cos(theta)), 0.0F);
    const Vector3 screen = camera_->WorldToScreenPoint(visual.TransformPoint(local));
    // Screen y counts up from the bottom while the frame's rows count down from the top, so screen
    // y 0 is row 1439.
    return frame.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
  }

  engine::Ref<xr::CameraRig> rig_;
  engine::Ref<engine::Camera> camera_;
};

// Asks for a clear green-blue lead over red, which a grey or white pixel cannot have, its channels
// being equal. The default ring colour (0.24, 0.93, 0.72) passes with room for blending.
bool RingColoured(const Color& c) { return c.g > 0.6F && c.g > c.r + 0.3F && c.b > c.r + 0.2F; }

TEST_F(AttachmentProgressRingSnapshotTest, ARingSixTenthsFullShowsOverTheWorkspaceFilledClockwiseFromTheTop) {
  const AttachmentProgressRingFrame frame(AttachmentProgressRoute::Nearfield, GestureHand::Right, "app:notes",
                                          "palm:right:app:notes:1", 0.6, true, false);
  ASSERT_TRUE(view().PresentAttachmentProgress(frame, Head(), 1.0));
  ASSERT_TRUE(view().UpdateAttachmentProgressPose(Head(), 1.0));
  ASSERT_TRUE(view().AttachmentProgressVisible());

  engine::SnapshotRenderer renderer;
  engine::SnapshotOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.camera = camera_;
  const engine::FrameBuffer picture = renderer.Render(options);
  const auto folder = std::filesystem::path(::testing::TempDir()) / "oxu-view-snapshot";
  std::filesystem::create_directories(folder);
  const auto png = folder / "attach-progress-ring.png";
  // Written before the pixel checks, so the picture is there to look at when they fail.
  engine::WritePng(png, engine::PngImage{kWidth, kHeight, picture.ToRgba8()});
  std::cout << "snapshot: " << png.string() << "\n";

  // An enlarged crop of the middle, where the ring floats.
  constexpr int kCrop = 160;
  constexpr int kScale = 4;
  std::vector<std::uint8_t> whole = picture.ToRgba8();
  // Each of the 160 x 160 source pixels becomes a block of 4 x 4, so the crop is 640 x 640 with
  // four bytes a pixel.
  std::vector<std::uint8_t> crop(static_cast<std::size_t>(kCrop * kScale) * kCrop * kScale * 4);
  for (int y = 0; y < kCrop * kScale; ++y) {
    for (int x = 0; x < kCrop * kScale; ++x) {
      // The integer division repeats a source column four times: x from 0 to 3 reads column 880,
      // and x = 639 reads column 1039.
      const int sx = kWidth / 2 - kCrop / 2 + x / kScale;
      const int sy = kHeight / 2 - kCrop / 2 + y / kScale;
      for (int c = 0; c < 4; ++c) {
        crop[(static_cast<std::size_t>(y) * kCrop * kScale + x) * 4 + c] = whole[(static_cast<std::size_t>(sy) * kWidth + sx) * 4 + c];
      }
    }
  }
  engine::WritePng(folder / "attach-progress-ring-crop.png", engine::PngImage{kCrop * kScale, kCrop * kScale, crop});

  // Filled from the top clockwise to 216 degrees; the upper left stays open.
  for (const double degrees : {10.0, 90.0, 180.0, 210.0}) EXPECT_TRUE(RingColoured(OnRing(picture, degrees))) << degrees;
  // The angles 210 and 230 stay some degrees away from the end of the fill, so a blended edge
  // cannot decide the result; 350 shows that the ring is not closed at the top.
  for (const double degrees : {230.0, 270.0, 315.0, 350.0}) EXPECT_FALSE(RingColoured(OnRing(picture, degrees))) << degrees;
}

}  // namespace
}  // namespace oxu
