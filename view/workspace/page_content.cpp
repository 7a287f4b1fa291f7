// Page content: the page panels' keys and texts, the layout inside a page panel (title, clipped
// viewport, footer, tilt and Safari tab buttons) and the scrolled detail text, measured with the
// real font and cached in the panel's Surface.
#include <algorithm>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/mock_apps.h"
#include "view/panels/panel_factory.h"
#include "view/scroll/scroll_viewports.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Rect;

namespace {

using Keys = InteractionKeys;

// Fills the upper and lower page panels and lays them out again when pages, sizes or scroll
// positions change. UpdateContent sets slot keys and texts through RefreshInstance, while
// UpdateContentGeometry keeps the texts and only redoes the layout. Both end in SetContentRects,
// which places the parts from the panel's size and then calls ApplyContentScroll, so text, font
// size and viewport must be set before that point. While the demo is active, a page's content is
// drawn by the demo instead of the detail text.
void SetShown(const engine::Ref<engine::Text>& text, bool shown) {
  if (text) text->gameObject()->SetActive(shown);
}

bool IsSafari(const MockInstance* page) { return page != nullptr && page->appId == "safari"; }

}  // namespace

std::string OxuMockWorkspaceView::PageBody(const MockInstance& page) const { return MockApps::DetailText(page); }

void OxuMockWorkspaceView::UpdateContent() {
  MarkRaySurfacesChanged();
  // The upper panel serves two slots: its key is SlotUpper when a lower page exists and SlotSingle
  // when it stands alone.
  if (upperPanel) upperPanel->key = lower ? Keys::SlotUpper : Keys::SlotSingle;
  if (lowerPanel) lowerPanel->key = Keys::SlotLower;
  RefreshInstance(upperPanel, upper);
  RefreshInstance(lowerPanel, lower);
  UpdateBackground();
}

void OxuMockWorkspaceView::RefreshInstance(const SurfacePtr& panel, const InstancePtr& page) {
  // Without a page the panel keeps its old texts and rects, since nothing below runs.
  if (!panel || !page) return;
  const App* app = FindApp(page->appId);
  const std::string symbol = app ? app->symbol : std::string();
  // An unknown app falls back to its id as the name, with an empty symbol.
  const std::string name = app ? app->name : page->appId;
  const bool safari = IsSafari(page.get());
  const std::string pageTitle = page->pageTitle.value_or(std::string());
  // The lower panel always uses the dual layout; the upper one does so only while a lower page
  // exists.
  const bool dual = panel == lowerPanel || lower != nullptr;
  if (demo.Active()) {
    if (panel->title) panel->title->set_text(symbol + "  " + (safari && !pageTitle.empty() ? pageTitle : name));
    if (panel->footer) panel->footer->set_text({});
    // The detail text is left as it was, because the demo renders the page itself.
    SetContentRects(panel, dual, page);
    return;
  }
  if (panel->title) {
    panel->title->set_text(safari ? "S  " + pageTitle + " · 本地 Mock" : symbol + "  " + name + "   ·   本地 Mock");
  }
  if (panel->detail) panel->detail->set_text(PageBody(*page));
  if (panel->footer) panel->footer->set_text(OxuScrollViewports::FooterText(*page, false));
  SetContentRects(panel, dual, page);
}

void OxuMockWorkspaceView::UpdateContentGeometry() {
  MarkRaySurfacesChanged();
  SetContentRects(upperPanel, lower != nullptr, upper);
  SetContentRects(lowerPanel, true, lower);
}

void OxuMockWorkspaceView::SetContentRects(const SurfacePtr& panel, bool dual, const InstancePtr& page) {
  if (!panel || !panel->rect) return;
  const float W = panel->rect->sizeDelta().x;
  const float H = panel->rect->sizeDelta().y;
  const bool safari = IsSafari(page.get());
  // A panel without a page gets the normal layout even while the demo is active.
  const bool normal = !page || !demo.Active();

  SetShown(panel->title, normal);
  SetShown(panel->footer, normal);
  if (panel->image) panel->image->set_enabled(normal);

  // Rects are measured from the panel's centre, so its left edge is -W/2 and its top H/2. On
  // Safari the title ends at W/2 - 80, leaving 14 units before the tab button at W/2 - 66.
  if (panel->title) {
    OxuPanelFactory::SetRect(panel->title->rectTransform(),
                             Rect(34.0F - W / 2.0F, H / 2.0F - (dual ? 40.0F : 42.0F), W - (safari ? 114.0F : 68.0F), 37.0F));
  }
  if (const SurfacePtr& tag = panel->safariTag; tag && tag->rect) {
    tag->key = Keys::SafariTabsKey(panel == lowerPanel ? "lower" : dual ? "upper" : "single");
    OxuPanelFactory::SetRect(tag->rect, Rect(W / 2.0F - (normal ? 66.0F : 40.0F), H / 2.0F - 40.0F, 32.0F, 32.0F));
    tag->rect->gameObject()->SetActive(safari);
    // In the demo layout the viewport fills the panel, so the button moves to the end of its
    // siblings to stay above it.
    if (!normal) tag->rect->transform()->SetAsLastSibling();
  }
  if (panel->viewport) {
    // The inset is the height kept free above and below the viewport together. With H = 600, a
    // single page gets a height of 434 from -199 to 235, and a dual page 474 from -243 to 231.
    const float inset = dual ? 126.0F : 166.0F;
    OxuPanelFactory::SetRect(panel->viewport, normal ? Rect(43.0F - W / 2.0F, (dual ? -6.0F : 18.0F) - (H - inset) / 2.0F,
                                                            W - 86.0F, H - inset)
                                                     : Rect(-W / 2.0F, -H / 2.0F, W, H));
  }
  demo.SetShellMask(panel, !normal);
  if (panel->footer) {
    OxuPanelFactory::SetRect(panel->footer->rectTransform(), Rect(36.0F - W / 2.0F, (dual ? 8.0F : 11.0F) - H / 2.0F, W - 72.0F, 26.0F));
  }
  if (panel->detail) {
    // Must precede ApplyContentScroll, which compares the font size with the measured one. The
    // cast drops any fraction.
    panel->detail->set_fontSize(static_cast<int>(dual ? geometry.dualContentFontSize : geometry.singleContentFontSize));
  }
  ApplyContentScroll(panel, page, dual);

  // The tilt buttons belong to the single page only.
  for (const auto& button : buttonSurfaces) {
    const bool upright = button->key == Keys::Upright;
    if ((!upright && button->key != Keys::Tilted) || !button->rect ||
        button->rect->parentRectTransform() != panel->rect) {
      continue;
    }
    // In the demo layout on Safari both buttons move 42 units left. Otherwise the tilted one would
    // end at W/2 - 30 and overlap the tab button, which starts at W/2 - 40.
    OxuPanelFactory::SetRect(button->rect, Rect(W / 2.0F - (upright ? 147.0F : 84.0F) - (!normal && safari ? 42.0F : 0.0F),
                                                H / 2.0F - (normal ? 87.0F : 29.0F), 54.0F, 24.0F));
    button->rect->gameObject()->SetActive(!dual && panel == upperPanel);
    if (!normal) button->rect->transform()->SetAsLastSibling();
  }
}

void OxuMockWorkspaceView::ApplyContentScroll(const SurfacePtr& panel, const InstancePtr& page, bool dual) {
  if (!panel || !panel->detail || !panel->viewport) return;
  // A demo page draws its own document.
  if (page && demo.Active()) {
    demo.RenderContent(panel, *page, dual);
    return;
  }
  demo.HideContent(panel);
  const Rect viewport = panel->viewport->rect();
  const float w = viewport.width();
  const float vh = viewport.height();
  const auto& detail = panel->detail;
  const auto fontSize = static_cast<float>(detail->fontSize());
  // Measuring is repeated only when text, width or font size differs from the cached values.
  // Anything else that comes to affect the height must join this check, or the old height stays in
  // use.
  const bool remeasure = detail->text() != panel->measuredText || w != panel->measuredWidth ||
                         fontSize != panel->measuredFontSize;
  if (remeasure) {
    panel->measuredContentHeight = detail->GetPreferredHeight(w) + 8.0F;
    panel->measuredText = detail->text();
    panel->measuredWidth = w;
    panel->measuredFontSize = fontSize;
  }
  // Content is at least as tall as the viewport, so short text gets offset 0. With a viewport
  // height of 400, a measured height of 1000 and scroll position 0.5, the offset is 300.
  const float ch = std::max(vh, panel->measuredContentHeight);
  const float o = page ? std::max(0.0F, ch - vh) * engine::Mathf::Clamp01(page->scrollPosition) : 0.0F;
  // The text's top starts at the viewport's top and moves up by the offset.
  OxuPanelFactory::SetRect(detail->rectTransform(), Rect(-w / 2.0F, o + (viewport.yMax() - ch), w, ch));
  // Runs after the rect has its new size. A pure scroll step skips it and only moves the rect.
  if (remeasure) detail->Rebuild();
}

}  // namespace oxu
