// Pictures of demo pages and of the notification panel as the user sees them: two pages drawn
// from the generated demo textures, one in text mode, and the status panel showing the clock,
// weather and a playing track. Written into the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "tests/view/demo/demo_test_support.h"
#include "view/demo/demo_content_view.h"
#include "view/demo/demo_notification_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

float Brightness(const Color& c) { return std::max({c.r, c.g, c.b}); }

class DemoSnapshotTest : public testing::DemoCanvasTest {
 protected:
  void SetUp() override {
    DemoCanvasTest::SetUp();
    canvasRoot_->set_sizeDelta(Vector2(1500.0F, 800.0F));
    auto eye = engine::GameObject::Create("Eye");
    eye->transform()->set_position(Vector3(-0.1F, 0.0F, -0.56F));
    camera_ = eye->AddComponent<engine::Camera>();
    camera_->set_fieldOfView(engine::SnapshotRenderer::kHeadsetFieldOfView);
    camera_->set_nearClipPlane(0.05F);
    camera_->SetTargetSize(kWidth, kHeight);
  }

  // A page panel as the workspace draws it: a dark card with a clipped viewport inset below its
  // title strip.
  engine::Ref<engine::RectTransform> Page(const std::string& name, const Vector2& centre, const Vector2& size) {
    auto card = Panel(name, centre, size);
    card->gameObject()->AddComponent<engine::Image>()->set_color(Color(0.1F, 0.13F, 0.17F, 0.94F));
    auto viewport = engine::RectTransform::Create("Viewport", card->transform());
    viewport->set_sizeDelta(size - Vector2(24.0F, 40.0F));
    viewport->set_anchoredPosition(Vector2(0.0F, -8.0F));
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    return viewport;
  }

  engine::Ref<OxuDemoContentView> Document(const engine::Ref<engine::RectTransform>& viewport, const char* appId, int index,
                                           bool visual, float offset) {
    auto view = viewport->gameObject()->AddComponent<OxuDemoContentView>();
    view->Bind(viewport, font_);
    view->set_UseVisualAssets(visual);
    view->set_BodyFontSize(16.0F);
    const Vector2 size = viewport->sizeDelta();
    EXPECT_TRUE(view->Render(appId, "", "", index, true, 1, size.x, size.y));
    view->SetOffset(offset);
    return view;
  }

  engine::FrameBuffer Render(const std::filesystem::path& png) {
    const engine::SnapshotOptions options{kWidth, kHeight, camera_};
    engine::FrameBuffer frame = renderer_.Render(options);
    engine::WritePng(png, engine::PngImage{kWidth, kHeight, frame.ToRgba8()});
    return frame;
  }

  Color PixelAt(const engine::FrameBuffer& frame, const engine::Ref<engine::RectTransform>& rect, const Vector2& local) {
    const Vector3 screen = camera_->WorldToScreenPoint(rect->TransformPoint(Vector3(local.x, local.y, 0.0F)));
    return frame.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
  }

  // The most distinct shades any of a rectangle's rows shows from `top` down over `depth` units:
  // pictures and text give many, a flat fill one.
  int ShadesBelow(const engine::FrameBuffer& frame, const engine::Ref<engine::RectTransform>& rect, float top, float depth) {
    int most = 0;
    for (float y = top; y > top - depth; y -= 3.0F) most = std::max(most, ShadesAcross(frame, rect, y));
    return most;
  }

  int ShadesAcross(const engine::FrameBuffer& frame, const engine::Ref<engine::RectTransform>& rect, float y) {
    const engine::Rect r = rect->rect();
    std::vector<int> shades;
    for (float x = r.xMin() + 2.0F; x < r.xMax() - 2.0F; x += 1.0F) {
      shades.push_back(static_cast<int>(Brightness(PixelAt(frame, rect, Vector2(x, y))) * 32.0F));
    }
    std::sort(shades.begin(), shades.end());
    return static_cast<int>(std::unique(shades.begin(), shades.end()) - shades.begin());
  }

  engine::Ref<engine::Camera> camera_;
  engine::SnapshotRenderer renderer_;
};

TEST_F(DemoSnapshotTest, DemoPagesAndTheNotificationPanelAreDrawn) {
  const auto chat = Document(Page("WeChatPage", Vector2(-395.0F, 150.0F), Vector2(560.0F, 350.0F)), "wechat", 0, true, 0.0F);
  const auto index = Document(Page("SafariPage", Vector2(190.0F, 150.0F), Vector2(560.0F, 350.0F)), "safari", 1, true, 120.0F);
  const auto tasks = Document(Page("TasksPage", Vector2(-395.0F, -230.0F), Vector2(560.0F, 350.0F)), "tasks", 0, false, 0.0F);

  auto status = Panel("StatusPanel", Vector2(190.0F, -230.0F), Vector2(300.0F, 205.0F));
  status->gameObject()->AddComponent<engine::Image>()->set_color(Color(0.08F, 0.11F, 0.15F, 0.94F));
  auto notification = status->gameObject()->AddComponent<OxuDemoNotificationView>();
  notification->Bind(status, font_);
  notification->Layout(engine::Rect(-138.0F, -36.0F, 276.0F, 110.0F));
  notification->SetVisible(true);
  const auto now = engine::LocalDateTime::FromCivil({.year = 2026, .month = 10, .day = 6, .hour = 9, .minute = 41});
  notification->Tick(now, 0.0F);
  ASSERT_TRUE(notification->Activate("button:demo-music-play"));
  for (int frame = 0; frame < 60 * 62 + 30; ++frame) notification->Tick(now, 1.0F / 60.0F);

  const auto folder = std::filesystem::path(::testing::TempDir()) / "oxu-view-snapshot";
  std::filesystem::create_directories(folder);
  const auto png = folder / "demo-pages-and-notification.png";
  const engine::FrameBuffer frame = Render(png);
  std::cout << "snapshot: " << png.string() << "\n";
  ASSERT_EQ(engine::ReadPng(png).width, kWidth);

  // The pictures show their documents: the body rows, the toolbar and the composer differ from
  // a flat fill.
  EXPECT_GT(ShadesBelow(frame, chat->Viewport(), -10.0F, 60.0F), 4);
  EXPECT_GT(ShadesBelow(frame, index->Viewport(), -10.0F, 60.0F), 4);
  EXPECT_GT(ShadesAcross(frame, chat->Toolbar(), -8.0F), 3);
  EXPECT_GT(ShadesAcross(frame, chat->Composer(), -9.0F), 3);
  // A light document's backplate is light; the dark text-mode page is dark behind its rows.
  EXPECT_GT(Brightness(PixelAt(frame, index->Viewport(), Vector2(2.0F, -2.0F))), 0.8F);
  EXPECT_LT(Brightness(PixelAt(frame, tasks->Root(), Vector2(4.0F, -250.0F))), 0.3F);
  EXPECT_GT(ShadesAcross(frame, tasks->Rows()[2].Root, -20.0F), 3) << "the first task row's text";

  // The clock reads in its light colour, the progress fill in green, the album art shows.
  const auto& clock = notification->ClockLabel()->rectTransform();
  EXPECT_GT(ShadesAcross(frame, clock, -16.0F), 3);
  const Color fill = PixelAt(frame, notification->ProgressFill(), Vector2(2.0F, -1.5F));
  EXPECT_GT(fill.g, 0.7F);
  EXPECT_GT(fill.g, fill.r);
  EXPECT_GT(ShadesAcross(frame, notification->Album(), -19.0F), 3);
  EXPECT_EQ(*notification->DurationText(), "1:02 / 2:48");

  // The panel close up, as the user reads it on the status wing.
  camera_->transform()->set_position(status->TransformPoint(Vector3(0.0F, 19.0F, 0.0F)) + Vector3(0.0F, 0.0F, -0.11F));
  const auto close = folder / "demo-notification.png";
  const engine::FrameBuffer closeFrame = Render(close);
  std::cout << "snapshot: " << close.string() << "\n";
  EXPECT_GT(ShadesBelow(closeFrame, notification->WeatherLabel()->rectTransform(), -4.0F, 20.0F), 3);
}

}  // namespace
}  // namespace oxu
