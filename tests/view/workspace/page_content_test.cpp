/*
 * Checks what a page panel shows for the page in its slot: the rectangles of its parts, its texts,
 * its scroll offset and the cached height of its detail text. Pages enter through Place, which
 * fills a slot and then refreshes content and layout, so the panels can be read straight
 * afterwards. The real keyboard font is in use, so wrapped heights are computed from the panel's
 * own measurement rather than written as constants. A slot changed by hand needs the same refresh
 * calls before the panels are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Rect;

// The expected rectangles are x, y, width, height with y growing upwards, centred on the panel: a
// title at x -226 with width 452 ends at 226.
Rect BoundsOf(const engine::Ref<engine::RectTransform>& rect) { return OxuMockWorkspaceView::LocalBounds(rect); }

// Both page panels carry buttons with the same keys, so the key alone is ambiguous and the parent
// rectangle decides. Gives nullptr if the panel has no such button.
SurfacePtr ButtonOn(const OxuMockWorkspaceView& view, const SurfacePtr& panel, const std::string& key) {
  for (const auto& button : view.buttonSurfaces) {
    if (button->key == key && button->rect->parentRectTransform() == panel->rect) return button;
  }
  return nullptr;
}

class PageContentTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
  }
  // The detail text's lines in its viewport's units: top of the first, bottom of the last.
  struct TextSpan {
    float top;
    float bottom;
  };
  // Adding the text's anchored y makes the span follow the scrolling. Line tops are measured
  // upwards, so a line's bottom is its top minus its height. The text must have at least one line,
  // since front and back are undefined on an empty list.
  TextSpan DetailSpan(const SurfacePtr& panel) {
    auto& detail = *panel->detail;
    const auto& lines = detail.layout().lines();
    const float y = detail.rectTransform()->anchoredPosition().y;
    return {y + lines.front().topY, y + lines.back().topY - lines.back().height};
  }
};

TEST_F(PageContentTest, PagePanelsLayOutTheirInsideForTheSlot) {
  struct Expected {
    const char* name;
    Rect title;
    Rect viewport;
    Rect footer;
    bool tiltButtons;
  };
  const auto& v = view();
  Place("notes");
  // Noted here but compared at the end, once the second page is gone again. The dual values below
  // apply to both panels alike.
  const Expected single{"single", {-226, 108, 452, 37}, {-217, -49, 434, 134}, {-224, -139, 448, 26}, true};
  Place("codex", true);
  const Expected dual{"dual upper", {-246, 135, 492, 37}, {-237, -118, 474, 224}, {-244, -167, 488, 26}, false};
  for (const auto& panel : {v.upperPanel, v.lowerPanel}) {
    const Expected& expected = dual;
    EXPECT_EQ(BoundsOf(panel->title->rectTransform()), expected.title) << expected.name;
    EXPECT_EQ(BoundsOf(panel->viewport), expected.viewport) << expected.name;
    EXPECT_EQ(BoundsOf(panel->footer->rectTransform()), expected.footer) << expected.name;
    EXPECT_FALSE(ButtonOn(v, panel, "button:upright")->rect->gameObject()->activeSelf()) << expected.name;
  }
  // The first panel is reused, not replaced: its key changes from slot:single to slot:upper while
  // a second page is present, and back again afterwards.
  EXPECT_EQ(v.upperPanel->key, "slot:upper");
  EXPECT_EQ(v.lowerPanel->key, "slot:lower");
  EXPECT_EQ(v.upperPanel->detail->fontSize(), 22);

  // Back to one page: the single layout and its tilt buttons return.
  view().lower = nullptr;
  // These are the two calls Place makes after filling a slot; here they follow the emptying of
  // one.
  view().UpdateContent();
  view().ApplyLayout(false);
  EXPECT_EQ(v.upperPanel->key, "slot:single");
  EXPECT_EQ(BoundsOf(v.upperPanel->title->rectTransform()), single.title);
  EXPECT_EQ(BoundsOf(v.upperPanel->viewport), single.viewport);
  EXPECT_EQ(BoundsOf(v.upperPanel->footer->rectTransform()), single.footer);
  EXPECT_EQ(BoundsOf(ButtonOn(v, v.upperPanel, "button:upright")->rect), Rect(113, 63, 54, 24));
  EXPECT_EQ(BoundsOf(ButtonOn(v, v.upperPanel, "button:tilted")->rect), Rect(176, 63, 54, 24));
  EXPECT_TRUE(ButtonOn(v, v.upperPanel, "button:tilted")->rect->gameObject()->activeSelf());
}

TEST_F(PageContentTest, PageTextsNameTheApplicationAndItsState) {
  const auto notes = Place("notes");
  const auto& panel = view().upperPanel;
  EXPECT_EQ(panel->title->text(), "记  备忘录   ·   本地 Mock");
  // A search from the end limited to position 0 finds the text only at the very start, so this is
  // a "begins with" check.
  EXPECT_EQ(panel->detail->text().rfind("空间工作笔记\n□ 在这里整理灵感", 0), 0U);
  EXPECT_EQ(panel->footer->text(), "本地状态 0 · 滚动 0% · 张手 3 秒可收回");
  EXPECT_FALSE(panel->safariTag->rect->gameObject()->activeSelf());

  view().upper = nullptr;
  const auto safari = Place("safari");
  EXPECT_EQ(panel->title->text(), "S  资料页 · 本地 Mock");
  // The title gives up 46 of its 452 units. The tab button spans x 194 to 226, ending where the
  // full-width title ended.
  EXPECT_EQ(BoundsOf(panel->title->rectTransform()).width(), 406.0F);  // room for the tab button
  EXPECT_TRUE(panel->safariTag->rect->gameObject()->activeSelf());
  EXPECT_EQ(panel->safariTag->key, "button:safari-tabs:single");
  EXPECT_EQ(BoundsOf(panel->safariTag->rect), Rect(194, 110, 32, 32));
  ASSERT_TRUE(view().Activate("slot:single"));
  EXPECT_NE(panel->detail->text().find("资料页 · 本地详情"), std::string::npos);
  EXPECT_NE(panel->detail->text().find("本地资料 · 详情"), std::string::npos);
}

TEST_F(PageContentTest, ScrollMovesTheMeasuredTextBetweenTheViewportEdges) {
  const auto page = Place("files");
  const auto& panel = view().upperPanel;
  const Rect viewport = panel->viewport->rect();
  // The long page overflows its viewport; the measurement is the real font's wrapped height.
  const float measured = panel->detail->GetPreferredHeight(viewport.width()) + 8.0F;
  EXPECT_FLOAT_EQ(panel->measuredContentHeight, measured);
  // Makes sure there is plenty to scroll; with text that fits, the edge checks below would prove
  // little.
  EXPECT_GT(measured, 3.0F * viewport.height());

  TextSpan span = DetailSpan(panel);
  EXPECT_NEAR(span.top, viewport.yMax(), 0.01F);  // at the top the first line starts at the top edge

  // The amount is added to the current position: 1.0 goes from the top to the end, and the later
  // -0.5 goes back to the middle.
  view().ScrollContent("slot:single", 1.0F);
  EXPECT_EQ(page->scrollPosition, 1.0F);
  EXPECT_EQ(panel->footer->text(), "本地状态 0 · 滚动 100% · 张手 3 秒可收回");
  span = DetailSpan(panel);
  // Fully scrolled, the last line sits at the viewport's bottom above the 8-unit margin.
  EXPECT_NEAR(span.bottom, viewport.yMin() + 8.0F, 0.01F);
  // The gap under the last line is smaller than that line, so scrolling stops without a blank
  // line's worth of space.
  EXPECT_LT(span.bottom - viewport.yMin(), panel->detail->layout().lines().back().height);

  view().ScrollContent("slot:single", -0.5F);
  EXPECT_EQ(panel->footer->text(), "本地状态 0 · 滚动 50% · 张手 3 秒可收回");
  // Half scrolled, the first line stands above the top edge by half of the overflow. If the text
  // measured 534 units in the 134-unit viewport, that would be (534 - 134) * 0.5 = 200.
  EXPECT_NEAR(DetailSpan(panel).top - viewport.yMax(), (measured - viewport.height()) * 0.5F, 0.01F);
}

// Text, width and font size together form the key of the cached height. A planted false height
// shows whether a refresh measured again: it survives while the key is unchanged and is replaced
// once the width changes.
TEST_F(PageContentTest, MeasurementIsRedoneOnlyWhenTextWidthOrSizeChange) {
  Place("codex");
  const auto& panel = view().upperPanel;
  const float singleHeight = panel->measuredContentHeight;
  EXPECT_EQ(panel->measuredWidth, 434.0F);
  EXPECT_EQ(panel->measuredFontSize, 22.0F);

  // A stale cache entry with the same key is trusted as it is.
  panel->measuredContentHeight = 1000.0F;
  view().UpdateContentGeometry();
  EXPECT_EQ(panel->measuredContentHeight, 1000.0F);

  // The wider dual viewport wraps into fewer lines.
  Place("notes", true);
  // The new page goes into the lower slot, so the upper panel keeps its text and its font size;
  // the width alone, 434 to 474, forces the new measurement.
  EXPECT_EQ(panel->measuredWidth, 474.0F);
  EXPECT_LT(panel->measuredContentHeight, singleHeight);
  EXPECT_EQ(panel->measuredText, panel->detail->text());
}

// The view's refresh functions accept a missing page, a missing panel and a panel without any
// parts. The width still being -1 at the end shows that no measurement was stored.
TEST_F(PageContentTest, PanelsWithoutAPageOrTextPiecesAreLeftAlone) {
  auto& v = view();
  v.RefreshInstance(v.upperPanel, nullptr);
  EXPECT_TRUE(v.upperPanel->title->text().empty());
  v.RefreshInstance(nullptr, std::make_shared<MockInstance>());
  auto bare = std::make_shared<Surface>();
  v.SetContentRects(bare, false, nullptr);
  v.ApplyContentScroll(bare, nullptr, false);
  EXPECT_EQ(bare->measuredWidth, -1.0F);
}

}  // namespace
}  // namespace oxu
