/*
 * Drives the demo page view through Bind, Render and SetOffset, then reads back its rows,
 * rectangles and counters. Bind must come before Render, which returns true when it redraws and
 * false when the inputs that matter are unchanged. The view has two modes, switched by
 * set_UseVisualAssets: text mode builds and measures a row per catalog entry, while picture mode
 * sizes the page from texture aspects and uses no rows. The scroll offset outlives a redraw and is
 * held within the overflow of the page then shown.
 */
#include "view/demo/demo_content_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "tests/view/demo/demo_test_support.h"
#include "view/demo/demo_content_catalog.h"

namespace oxu {
namespace {

using Kind = OxuDemoContentCatalog::Kind;

// A page slot's viewport, as the workspace's page panel has it.
class DemoContentViewTest : public testing::DemoCanvasTest {
 protected:
  // The base SetUp runs first because Panel and font_ are inherited from it. The view sits on the
  // viewport's own game object and is bound to that same rectangle.
  void SetUp() override {
    DemoCanvasTest::SetUp();
    viewport_ = Panel("Viewport", {0.0F, 0.0F}, {480.0F, 260.0F});
    content_ = viewport_->gameObject()->AddComponent<OxuDemoContentView>();
    content_->Bind(viewport_, font_);
  }
  // Fixes the address at empty and the navigation index at 0, so tests that need either call
  // Render directly.
  bool RenderText(const char* appId, const char* title = "", bool done = false, int revision = 1, float width = 480.0F,
                  float height = 260.0F) {
    return content_->Render(appId, title, "", 0, done, revision, width, height);
  }
  // The index is not checked, so a test must have rendered a page with more than i rows first.
  const std::string& RowText(std::size_t i) const { return content_->Rows()[i].Text->text(); }

  engine::Ref<engine::RectTransform> viewport_;
  engine::Ref<OxuDemoContentView> content_;
};

TEST_F(DemoContentViewTest, BindingAndRenderingRefuseMisuse) {
  // A second view on the same object, left unbound, so that Render has no binding to fall back on.
  auto fresh = viewport_->gameObject()->AddComponent<OxuDemoContentView>();
  try {
    (void)fresh->Render("notes", "", "", 0, false, 1, 480, 260);
    ADD_FAILURE();
  } catch (const engine::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "Bind demo content before Render");
  }
  EXPECT_THROW(fresh->Bind(nullptr, font_), engine::ArgumentNullException);
  EXPECT_THROW(fresh->Bind(viewport_, nullptr), engine::ArgumentNullException);
  // Binding again with the same viewport and font is accepted and creates nothing; another
  // viewport is refused even with the same font.
  const int created = content_->CreatedObjectCount();
  content_->Bind(viewport_, font_);
  EXPECT_EQ(content_->CreatedObjectCount(), created);
  try {
    content_->Bind(Panel("Other", {0, 0}, {100, 100}), font_);
    ADD_FAILURE();
  } catch (const engine::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "Demo content already bound");
  }
  EXPECT_THROW(RenderText("mail"), engine::ArgumentException);
  // NaN needs its own case: it compares false with both ends of a range, so a check for "below the
  // minimum or above the maximum" would let it through.
  for (const float size : {11.9F, 40.5F, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(content_->set_BodyFontSize(size), engine::ArgumentOutOfRangeException) << size;
  }
}

// Both modes refuse sizes under 96 x 72, and the bounds themselves are accepted. Only picture mode
// has an upper bound: a side of 16384 passes and 16385 throws, while text mode takes a height of
// 16385.
TEST_F(DemoContentViewTest, ViewportLimitsDifferOnlyAboveTheBoundForPictures) {
  struct Case {
    bool visual;
    float width;
    float height;
    bool refused;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {false, 95.0F, 260.0F, true},  {true, 95.0F, 260.0F, true},    {false, 480.0F, 71.0F, true},
      {true, 480.0F, nan, true},     {false, 96.0F, 72.0F, false},   {false, 480.0F, 16385.0F, false},
      {true, 480.0F, 16385.0F, true}, {true, 16384.0F, 260.0F, false},
  };
  for (const Case& c : cases) {
    content_->set_UseVisualAssets(c.visual);
    if (c.refused) {
      EXPECT_THROW((void)content_->Render("notes", "", "", 0, false, 1, c.width, c.height), engine::ArgumentOutOfRangeException)
          << c.visual << " " << c.width << "x" << c.height;
    } else {
      EXPECT_NO_THROW((void)content_->Render("notes", "", "", 0, false, 1, c.width, c.height))
          << c.visual << " " << c.width << "x" << c.height;
    }
  }
  content_->set_UseVisualAssets(true);
  // The loop has already shown that these sizes throw in picture mode; this call is for the
  // message.
  try {
    (void)content_->Render("notes", "", "", 0, false, 1, 480.0F, 16385.0F);
  } catch (const engine::ArgumentOutOfRangeException& error) {
    EXPECT_STREQ(error.what(), "Demo image viewport exceeds bounded local geometry (Parameter 'visibleWidth')");
  }
}

// Rows 0 and 1 of the page are not tasks, so the first task is row 2. The mark belongs to the
// render and not to the stored entry: drawing again with done false brings "[ ]" back.
TEST_F(DemoContentViewTest, ADoneTaskMarksOnlyTheFirstTaskRow) {
  ASSERT_TRUE(RenderText("tasks", "", true));
  EXPECT_EQ(content_->ActiveRowCount(), 30);
  EXPECT_EQ(RowText(2), "[x]  读完一个章节\n今天 · 15分钟");
  // The prefix is five ASCII bytes, so the cut cannot split a Chinese character.
  for (std::size_t i = 3; i < 30; ++i) EXPECT_EQ(RowText(i).substr(0, 5), "[ ]  ") << i;
  ASSERT_TRUE(RenderText("tasks", "", false));
  EXPECT_EQ(RowText(2), "[ ]  读完一个章节\n今天 · 15分钟");
  // Codex's one task row is also its first.
  ASSERT_TRUE(RenderText("codex", "", true));
  EXPECT_EQ(RowText(4), "[x]  整理章节目录\n给每一章补一条阅读问题");
}

TEST_F(DemoContentViewTest, TextRowsTakeTheirPlacesByStyle) {
  ASSERT_TRUE(RenderText("wechat", "读书小组 · 周末"));
  EXPECT_EQ(RowText(0), "读书小组 · 周末") << "the page title replaces the first entry";
  EXPECT_EQ(content_->Rows().size(), 27U);
  // Sidebar 480 x 0.23 = 110.4 wide; bubbles 0.86 W - 18 in the 369.6-wide viewport.
  EXPECT_NEAR(content_->Sidebar()->sizeDelta().x, 110.4F, 1e-3F);
  EXPECT_TRUE(content_->Composer()->gameObject()->activeSelf());
  const float w = 480.0F - 110.4F;
  // With w = 369.6 a bubble is 0.86 x 369.6 - 18 = 299.856 wide. The outgoing one ends 12 short of
  // the right edge, so it starts at 369.6 - 299.856 - 12 = 57.744.
  const float bubble = 0.86F * w - 18.0F;
  const auto& incoming = content_->Rows()[1].Root;
  const auto& outgoing = content_->Rows()[2].Root;
  EXPECT_NEAR(incoming->anchoredPosition().x, 12.0F, 1e-3F);
  EXPECT_NEAR(incoming->sizeDelta().x, bubble, 1e-3F);
  EXPECT_NEAR(outgoing->anchoredPosition().x, w - bubble - 12.0F, 1e-3F);
  // Rows go down without overlapping: bubbles 12 apart, blocks 8.
  const auto& heading = content_->Rows()[0];
  // Rows are placed at negative y going down, hence the minus signs. The first 12 is the margin
  // above the heading and the 8 is the gap after it.
  EXPECT_NEAR(-incoming->anchoredPosition().y, 12.0F + heading.Height + 8.0F, 1e-3F);
  EXPECT_NEAR(-outgoing->anchoredPosition().y, -incoming->anchoredPosition().y + content_->Rows()[1].Height + 12.0F, 1e-3F);
  // Two lines at body size 20 and line height 1.3 take 52, so a bubble measured as a single line
  // would fail.
  EXPECT_GT(content_->Rows()[1].Height, 2.0F * 1.3F * 20.0F) << "two lines are measured";
  EXPECT_GT(content_->ContentHeight(), 260.0F);
  EXPECT_EQ(content_->Rows()[0].Text->fontSize(), 22) << "headings at the body size + 2";

  // Safari has no sidebar; a narrow viewport drops it too.
  ASSERT_TRUE(content_->Render("safari", "", "local://reading/guide?from=tab", 0, false, 1, 480.0F, 260.0F));
  EXPECT_FALSE(content_->Sidebar()->gameObject()->activeSelf());
  EXPECT_EQ(content_->ToolbarText()->text(), "<  >   local://reading/guide?from=tab");
  // Notes follows wechat on the same view, so the composer that wechat switched on must be
  // switched off again. At 299 wide the sidebar goes as well, though it is shown at 480 for
  // wechat.
  ASSERT_TRUE(RenderText("notes", "", false, 1, 299.0F, 260.0F));
  EXPECT_FALSE(content_->Sidebar()->gameObject()->activeSelf());
  EXPECT_FALSE(content_->Composer()->gameObject()->activeSelf());
  EXPECT_EQ(content_->ToolbarText()->text(), "笔记    编辑    搜索");
}

// Redrawing and measuring are counted apart. A new title or revision redraws the page, but a row
// is measured again only if its text or font size changed.
TEST_F(DemoContentViewTest, TheSameInputsRedrawOnceAndTitlesCountOnlyInTextMode) {
  EXPECT_TRUE(RenderText("notes", "午后"));
  EXPECT_FALSE(RenderText("notes", "午后"));
  EXPECT_EQ(content_->RebuildCount(), 1);
  const int measured = content_->MeasureCount();
  EXPECT_TRUE(RenderText("notes", "傍晚"));
  EXPECT_EQ(content_->MeasureCount(), measured + 1) << "only the changed row is measured again";
  EXPECT_TRUE(RenderText("notes", "傍晚", false, 2)) << "a new revision redraws";
  EXPECT_EQ(content_->MeasureCount(), measured + 1);
  content_->set_BodyFontSize(18.0F);
  EXPECT_TRUE(RenderText("notes", "傍晚", false, 2)) << "a new font size redraws";
  // The one extra measurement is from the new title; the 34 are the entries of the notes page,
  // since a new body size makes every stored height stale.
  EXPECT_EQ(content_->MeasureCount(), measured + 1 + 34);

  content_->set_UseVisualAssets(true);
  EXPECT_TRUE(RenderText("notes", "傍晚"));
  // Read after the first picture render, so the + 2 at the end covers just the two safari renders
  // that return true.
  const int rebuilds = content_->RebuildCount();
  EXPECT_FALSE(RenderText("notes", "夜里", true, 9)) << "pictures ignore title, task and revision";
  EXPECT_FALSE(content_->Render("notes", "", "", 1, false, 1, 480.0F, 260.0F)) << "the variant counts only for Safari";
  EXPECT_TRUE(content_->Render("safari", "", "", 1, false, 1, 480.0F, 260.0F));
  EXPECT_TRUE(content_->Render("safari", "", "", 2, false, 1, 480.0F, 260.0F));
  // Variant 4 is even like 2, so it leads to the same safari page and nothing is redrawn.
  EXPECT_FALSE(content_->Render("safari", "", "", 4, false, 1, 480.0F, 260.0F));
  EXPECT_EQ(content_->RebuildCount(), rebuilds + 2);
}

// Pictures keep their aspect: height is the width given times texture height over texture width.
// The toolbar spans the full 480, while composer and body span the 384 left beside the 96-wide
// sidebar. The viewport gets the height that toolbar and composer leave over.
TEST_F(DemoContentViewTest, PicturesLayOutFromTheirTexturesAspects) {
  content_->set_UseVisualAssets(true);
  ASSERT_TRUE(content_->Render("codex", "", "", 0, false, 1, 480.0F, 260.0F));
  const auto& body = content_->VisualBodyImage()->texture();
  const auto& toolbar = content_->VisualToolbarImage()->texture();
  const auto& composer = content_->VisualComposerImage()->texture();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(composer, nullptr);
  const float t = 480.0F * static_cast<float>(toolbar->height()) / static_cast<float>(toolbar->width());
  const float w2 = 480.0F - 96.0F;
  const float e = w2 * static_cast<float>(composer->height()) / static_cast<float>(composer->width());
  EXPECT_NEAR(content_->Toolbar()->sizeDelta().y, t, 1e-3F);
  EXPECT_NEAR(content_->Sidebar()->sizeDelta().x, 96.0F, 1e-3F);
  EXPECT_NEAR(content_->Composer()->sizeDelta().y, e, 1e-3F);
  EXPECT_NEAR(content_->ViewportHeight(), 260.0F - t - e, 1e-3F);
  const float picture = w2 * static_cast<float>(body->height()) / static_cast<float>(body->width());
  EXPECT_NEAR(content_->ContentHeight(), picture, 1e-2F);
  EXPECT_EQ(content_->ActiveRowCount(), 0);
  EXPECT_EQ(content_->LayoutCount(), 1);
  EXPECT_FALSE(content_->ToolbarText()->gameObject()->activeSelf()) << "text labels hide in visual mode";

  // Notes has a sidebar and no composer; a narrow viewport has no sidebar.
  ASSERT_TRUE(content_->Render("notes", "", "", 0, false, 1, 299.0F, 260.0F));
  EXPECT_FALSE(content_->Sidebar()->gameObject()->activeSelf());
  EXPECT_FALSE(content_->Composer()->gameObject()->activeSelf());
  EXPECT_EQ(content_->LayoutCount(), 2);
}

TEST_F(DemoContentViewTest, OffsetsAreClampedToTheOverflow) {
  content_->set_UseVisualAssets(true);
  ASSERT_TRUE(content_->Render("files", "", "", 0, false, 1, 480.0F, 260.0F));
  const float overflow = content_->Overflow();
  ASSERT_GT(overflow, 0.0F);
  struct Case {
    float requested;
    float offset;
  };
  // A finite request that is too large stops at the overflow, but infinity ends at 0 and not at
  // the far end. The first case needs a files page that overflows by at least 120.
  const Case cases[] = {{120.0F, 120.0F}, {overflow + 500.0F, overflow}, {-40.0F, 0.0F},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0F}, {std::numeric_limits<float>::infinity(), 0.0F}};
  for (const Case& c : cases) {
    content_->SetOffset(c.requested);
    EXPECT_FLOAT_EQ(content_->Offset(), c.offset) << c.requested;
    // The content moves up by the offset, which is a positive y here because rows run down into
    // negative y.
    EXPECT_FLOAT_EQ(content_->Content()->anchoredPosition().y, c.offset) << c.requested;
  }
  // A redraw keeps the offset within the new overflow.
  content_->SetOffset(overflow);
  ASSERT_TRUE(content_->Render("safari", "", "", 0, false, 1, 480.0F, 260.0F));
  // Changing the app does not rewind the scroll. The old offset stays if the safari page overflows
  // by at least as much, and is otherwise cut to the new overflow.
  EXPECT_FLOAT_EQ(content_->Offset(), std::min(overflow, content_->Overflow()));
}

}  // namespace
}  // namespace oxu
