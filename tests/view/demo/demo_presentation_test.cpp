/*
 * Checks how demo documents are drawn into page viewports, how the notification panel is shown,
 * ticked and hidden, and how card thumbnails are placed. The fixture's tests drive one
 * presentation object through show and hide calls, then read the result back from the view or
 * panel it returns. Expected pictures come from the same asset cache the pages draw from, so a
 * pointer comparison is enough. The layout test is pure arithmetic and needs neither canvas nor
 * engine.
 */
#include "view/demo/demo_presentation.h"

#include <gtest/gtest.h>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "tests/view/demo/demo_test_support.h"
#include "view/demo/demo_thumbnail_layout.h"

namespace oxu {
namespace {

using engine::LocalDateTime;

class DemoPresentationTest : public testing::DemoCanvasTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because it loads the font, and the presentation's constructor
    // throws on a null one.
    DemoCanvasTest::SetUp();
    presentation_ = std::make_unique<OxuDemoPresentation>(font_);
  }
  std::unique_ptr<OxuDemoPresentation> presentation_;
  LocalDateTime now_ = LocalDateTime::FromCivil({.year = 2026, .month = 10, .day = 6, .hour = 9, .minute = 41});
};

TEST_F(DemoPresentationTest, PagesShowTheirDocumentsAsPicturesAtTheirScrollPosition) {
  auto viewport = Panel("Viewport", {0, 0}, {480, 260});
  MockInstance page;
  page.appId = "safari";
  page.sourceTabId = "tab-reading";
  page.navigationIndex = 2;
  page.scrollPosition = 0.5F;
  const auto view = presentation_->ShowPage(viewport, page, 22.0F);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->UsesStaticGraphics());
  // The page asks for index 2, but its reading tab selects variant 1, and that choice decides the
  // picture.
  EXPECT_EQ(view->VisualBodyImage()->texture(), OxuDemoVisualAssets::Get("safari", 1).Body)
      << "a page from the reading tab shows the chapter index whatever its own index";
  EXPECT_FLOAT_EQ(view->Offset(), 0.5F * view->Overflow());
  EXPECT_FLOAT_EQ(view->BodyFontSize(), 22.0F);

  page.scrollPosition = 7.0F;  // clamped to the end
  EXPECT_EQ(presentation_->ShowPage(viewport, page, 22.0F), view) << "one view per viewport";
  // Scroll position is a fraction of the overflow, so 7.0 stops at 1.0 and the offset equals the
  // whole overflow.
  EXPECT_FLOAT_EQ(view->Offset(), view->Overflow());
  EXPECT_TRUE(presentation_->HidePage(viewport));
  EXPECT_FALSE(view->Root()->gameObject()->activeSelf());
  // Hiding reports true only where a page has been shown; a viewport that never had one gives
  // false.
  EXPECT_FALSE(presentation_->HidePage(Panel("Empty", {0, 0}, {480, 260})));

  struct Case {
    const char* appId;
    const char* tab;
    int index;
    int expected;
  };
  // The reading tab forces index 1 for Safari alone: the notes page with the same tab keeps 0, and
  // Safari pages with another tab or none keep their own index.
  const Case cases[] = {{"safari", "tab-reading", 0, 1}, {"safari", "tab-1", 2, 2}, {"safari", nullptr, 3, 3}, {"notes", "tab-reading", 0, 0}};
  for (const Case& c : cases) {
    MockInstance p;
    p.appId = c.appId;
    if (c.tab != nullptr) p.sourceTabId = c.tab;
    p.navigationIndex = c.index;
    EXPECT_EQ(OxuDemoPresentation::NavigationIndexFor(p), c.expected) << c.appId << " " << c.index;
  }
}

TEST_F(DemoPresentationTest, TheNotificationPanelExistsOnceShownAndTakesTheMusicKeys) {
  EXPECT_FALSE(presentation_->ActivateMusic("button:demo-music-play")) << "no panel yet";
  // Ticking and hiding before the first show must do nothing, and in particular must not create
  // the panel.
  presentation_->TickNotification(now_, 1.0F);
  presentation_->HideNotification();
  EXPECT_FALSE(presentation_->Notification());

  auto status = Panel("StatusPanel", {0, 0}, {300, 205});
  const auto panel = presentation_->ShowNotification(status, now_);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->CurrentRegion(), OxuDemoPresentation::NotificationRegion);
  EXPECT_EQ(*panel->ClockText(), "09:41") << "ticked once when shown";
  EXPECT_TRUE(presentation_->ActivateMusic("button:demo-music-play"));
  presentation_->TickNotification(now_, 2.5F);
  // Elapsed time is cut to whole seconds: 2.5 reads 0:02.
  EXPECT_EQ(*panel->DurationText(), "0:02 / 2:48");
  presentation_->HideNotification();
  EXPECT_FALSE(presentation_->ActivateMusic("button:demo-music-play")) << "hidden";
  EXPECT_EQ(presentation_->ShowNotification(status, now_), panel);
  EXPECT_EQ(panel->LayoutCount(), 1);
  // Hiding rewinds the track, while the panel itself is kept: showing it again in the same
  // rectangle returns the same object without a second layout.
  EXPECT_EQ(*panel->DurationText(), "0:00 / 2:48");
  EXPECT_THROW(OxuDemoPresentation(nullptr), engine::ArgumentNullException);
}

TEST(DemoThumbnailLayoutTest, CardsPlaceTheTitleAndFitOrCropThePicture) {
  // A 320 x 220 background card and a 256 x 192 thumbnail.
  const auto fitted = DemoThumbnailLayout::For({320.0F, 220.0F}, false, 256, 192);
  EXPECT_EQ(fitted.title, engine::Rect(-148.0F, 85.0F, 296.0F, 21.0F));
  EXPECT_EQ(fitted.titleFontSize, 14);
  // The area is inset 8 units from the card's sides and bottom, and its top at 83 leaves 2 units
  // below the title, which starts at 85.
  EXPECT_EQ(fitted.area, engine::Rect(-152.0F, -102.0F, 304.0F, 185.0F));
  EXPECT_EQ(fitted.uv, engine::Rect(0.0F, 0.0F, 1.0F, 1.0F));
  EXPECT_NEAR(fitted.image.height(), 185.0F, 1e-3F) << "limited by the area's height";
  EXPECT_NEAR(fitted.image.width(), 185.0F * 256.0F / 192.0F, 1e-3F);
  EXPECT_NEAR(fitted.image.center().x, fitted.area.center().x, 1e-3F);

  // The hovered preview shows the top of the texture across the whole area.
  const auto hovered = DemoThumbnailLayout::For({320.0F, 220.0F}, true, 256, 192);
  EXPECT_EQ(hovered.titleFontSize, 15);
  EXPECT_EQ(hovered.image, hovered.area);
  // Filling the width of 304 with a 4:3 texture needs only about 0.811 of its height for 185
  // units, so the window starts at v = 0.189 and reaches the top edge at 1.
  const float c = (185.0F / 304.0F) * (256.0F / 192.0F);
  EXPECT_NEAR(hovered.uv.height(), c, 1e-5F);
  EXPECT_NEAR(hovered.uv.y(), 1.0F - c, 1e-5F);
  // A wide area over a tall texture clamps the window to the whole texture.
  EXPECT_EQ(DemoThumbnailLayout::For({320.0F, 220.0F}, true, 1024, 64).uv, engine::Rect(0.0F, 0.0F, 1.0F, 1.0F));
}

}  // namespace
}  // namespace oxu
