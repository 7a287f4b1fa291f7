// The tab picker's panel: building it, labelling its four cards and the preview, browsing the
// tab row in whole steps, and the slide in and out.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/demo/demo_content_catalog.h"
#include "view/demo/demo_presentation.h"
#include "view/panels/panel_factory.h"
#include "view/picker/safari_picker_feature.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using Keys = InteractionKeys;

// RefreshCards writes this on a card whose tab has no preview. It has two lines, like the cached
// previews, and its second line says that the tab can still be chosen.
constexpr std::string_view kNoPreviewCard = "暂无缓存预览\n标题与图标仍可选择";
constexpr std::string_view kNoPreviewStrip = "暂无缓存预览：选择后打开新的独立本地页面";

// In demo mode a tab shows its title over the demo guide's preview line.
std::string DemoTabText(const MockTab& tab) { return tab.title + "\n" + OxuDemoContentCatalog::Preview("safari", 0); }
// The reading tab's pictures are the chapter index.
int DemoVariant(const MockTab& tab) { return tab.id == OxuDemoPresentation::ReadingTab ? 1 : 0; }
// Browsing below this step would turn hand tremor into tab changes.
constexpr float kMinimumBrowseStepMetres = 0.025F;

// Creates the canvas on the first call and only changes the order on later ones. overrideSorting
// lets a nested canvas use its own order instead of its parent's, so the panel at 5, the preview
// strip at 6 and the cards at 7 draw in that sequence.
void SetSortingOrder(const engine::Ref<engine::RectTransform>& rect, int order) {
  auto canvas = rect->gameObject()->GetComponent<engine::Canvas>();
  if (!canvas) {
    canvas = rect->gameObject()->AddComponent<engine::Canvas>();
    canvas->set_renderMode(engine::RenderMode::WorldSpace);
    canvas->set_overrideSorting(true);
  }
  canvas->set_sortingOrder(order);
}

// Centres the rectangle on its own origin, so a size of 520 by 110 spans x from -260 to 260 and y
// from -55 to 55. The surface comes back without a key or labels. Build adds these, and the cards
// get their keys only in RefreshCards.
SurfacePtr ChildPanel(const engine::Ref<engine::RectTransform>& parent,
                      const std::string& name, const engine::Vector2& size, const Vector3& local, const Color& color,
                      const std::shared_ptr<engine::Sprite>& sprite) {
  auto surface = std::make_shared<Surface>();
  surface->rect = OxuPanelFactory::Rect(parent, name, Rect(-size.x / 2.0F, -size.y / 2.0F, size.x, size.y));
  surface->rect->set_localPosition(local);
  surface->image = surface->rect->gameObject()->AddComponent<engine::Image>();
  surface->image->set_sprite(sprite);
  surface->image->set_type(engine::Image::Type::Sliced);
  surface->image->set_color(color);
  surface->image->set_raycastTarget(false);
  surface->baseColor = color;
  return surface;
}

void Wrap(const engine::Ref<engine::Text>& text) {
  text->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text->set_ellipsis(false);
}

}  // namespace

// Keeps a reference and builds nothing, so the view must outlive this object.
OxuSafariPickerFeature::OxuSafariPickerFeature(OxuMockWorkspaceView& view) : view_(view) {}

// Must run before Begin, which uses the panel, the close button and the first tab without checking
// that they exist.
void OxuSafariPickerFeature::Build() {
  // The order here is the browsing order, because offset_ indexes this table. The ids become the
  // last part of the card keys and are compared exactly, so they must stay unique.
  tabs_ = {
      {"tab-workspace", "空间工作台", "工", "mock://workspace", "工作台设计笔记\n窗口、手势和本地布局"},
      {"tab-codex", "Codex 项目", "C", "mock://codex", "项目概览\n任务清单与开发记录"},
      {"tab-notes", "设计笔记", "记", "mock://notes", "想法清单\n空间界面与交互草稿"},
      {"tab-no-preview", "没有缓存的页面", "页", "mock://uncached", std::nullopt},
      {"tab-reading", "阅读清单", "读", "mock://reading", "本地阅读清单\n资料 A · 资料 B"},
      {"tab-calendar", "日程", "日", "mock://calendar", "今日安排\n空间交互体验"},
  };
  const OxuPanelFactory make(view_);
  const GeometryParameters& g = view_.geometry;
  auto panel = make.Panel("SafariPicker", g.safariPickerSize, g.safariPickerCenter, Quaternion::identity,
                          Color(0.035F, 0.07F, 0.105F, 0.96F));
  panel->key = std::string(Keys::SurfaceSafariPicker);
  SetSortingOrder(panel->rect, 5);
  panel->rect->gameObject()->AddComponent<engine::CanvasGroup>();
  panel->title = make.Label(panel->rect, "Safari 本地标签选页", Rect(-285.0F, 150.0F, 455.0F, 32.0F), 24);
  panel->footer = make.Label(panel->rect, "横向摆手浏览 · 触击才选择", Rect(-260.0F, -179.0F, 520.0F, 23.0F), 15,
                             Color(0.58F, 0.83F, 0.88F, 1.0F));
  // A placeholder key. Begin replaces it with one that carries the transaction, and Activate
  // accepts only keys of the open transaction.
  view_.safariClose = make.Button(panel->rect, "picker:inactive:close", "关闭", Rect(235.0F, 153.0F, 57.0F, 30.0F), 17);

  // Negative local z lies in front of the panel, so the strip at -5 floats above it and the cards
  // at -20 float above both. Occludes counts on the same direction.
  auto preview = ChildPanel(panel->rect, "SafariHoverPreview", engine::Vector2(520.0F, 110.0F),
                            Vector3(0.0F, 90.0F, -5.0F), Color(0.085F, 0.16F, 0.2F, 0.96F), view_.roundedSprite);
  preview->key = std::string(Keys::SurfaceSafariPreview);
  SetSortingOrder(preview->rect, 6);
  preview->title = make.Label(preview->rect, "", Rect(-246.0F, 31.0F, 492.0F, 27.0F), 19, Color(0.7F, 0.98F, 0.9F, 1.0F));
  preview->detail =
      make.Label(preview->rect, "", Rect(-246.0F, -50.0F, 492.0F, 73.0F), 16, Color(0.78F, 0.87F, 0.91F, 1.0F));
  Wrap(preview->detail);

  view_.safariTabCards.clear();
  for (int i = 0; i < CardCount; ++i) {
    // Spreads the cards evenly about the panel's middle. With a spacing of 100 the four centres
    // are at -150, -50, 50 and 150.
    const float x = g.safariTabSpacing * (static_cast<float>(i) - 1.5F);
    auto card = ChildPanel(panel->rect, "SafariTabCard" + std::to_string(i), g.safariTabSize,
                           Vector3(x, -58.0F, -20.0F), Color(0.075F, 0.125F, 0.175F, 0.99F), view_.roundedSprite);
    // With a yaw, one side edge of a card comes further forward than its centre. Occludes
    // therefore measures the corners and not the card's position.
    card->rect->transform()->set_localRotation(Quaternion::Euler(0.0F, g.safariTabYawDegrees, 0.0F));
    SetSortingOrder(card->rect, 7);
    card->title = make.Label(card->rect, "", Rect(-77.0F, 49.0F, 154.0F, 31.0F), 21);
    card->detail =
        make.Label(card->rect, "", Rect(-77.0F, -30.0F, 154.0F, 71.0F), 17, Color(0.74F, 0.87F, 0.93F, 1.0F));
    Wrap(card->detail);
    card->footer =
        make.Label(card->rect, "", Rect(-77.0F, -79.0F, 154.0F, 28.0F), 13, Color(0.56F, 0.8F, 0.87F, 1.0F));
    // A card's place in this list is its column from the left, and RefreshCards adds that place to
    // offset_ to find its tab.
    view_.safariTabCards.push_back(card);
  }
  view_.safariPickerPanel = panel;
  view_.safariPreview = preview;
  // Only a starting value, since Begin works out the rest position again for each transaction.
  restPosition_ = g.safariPickerCenter;
  panel->rect->gameObject()->SetActive(false);
}

// The last line catches everything else, "slot:replace" and unknown keys included, so a returned
// name does not show that the target is valid. Begin and Activate check that through
// ValidPlacementTarget.
std::string_view OxuSafariPickerFeature::TargetName(std::string_view targetKey) {
  if (targetKey == "slot:empty") return "居中窗口";
  if (targetKey == "slot:add-upper") return "新增上窗";
  if (targetKey == "slot:add-lower") return "新增下窗";
  if (targetKey == Keys::SlotUpper) return "仅替换上窗";
  if (targetKey == Keys::SlotLower) return "仅替换下窗";
  return "替换当前单窗";
}

// Run this after each change of offset_ or of the transaction. It rewrites the card keys in place,
// so a pointer from ContactKey names another tab afterwards.
void OxuSafariPickerFeature::RefreshCards() {
  view_.MarkRaySurfacesChanged();
  if (!snapshot_) return;
  const std::string prefix = Prefix() + ":tab:";
  for (int i = 0; i < CardCount && i < static_cast<int>(view_.safariTabCards.size()); ++i) {
    const SurfacePtr& card = view_.safariTabCards[static_cast<std::size_t>(i)];
    // Card i shows the tab at offset_ + i. At the largest offset, 2, the four cards show indices 2
    // to 5, the end of the six-tab table.
    const auto index = static_cast<std::size_t>(offset_ + i);
    if (index >= tabs_.size()) continue;
    const MockTab& tab = tabs_[index];
    card->key = prefix + tab.id;
    card->title->set_text(tab.symbol + "  " + tab.title);
    const bool demo = view_.demo.Active();
    // Demo mode comes first and hides even a cached preview. Otherwise the tab's own preview is
    // used, and the fallback text applies only when there is none.
    card->detail->set_text(demo ? DemoTabText(tab) : tab.preview ? *tab.preview : std::string(kNoPreviewCard));
    card->footer->set_text(demo ? "选中后打开独立页面" : tab.preview ? "缓存预览 · 本地测试数据" : "无预览 · 本地测试数据");
    view_.demo.RefreshThumbnail(card, "safari", false, DemoVariant(tab));
  }
  const SurfacePtr& panel = view_.safariPickerPanel;
  panel->title->set_text("Safari 选页 · " + std::string(TargetName(snapshot_->targetKey)));
  // Counts from one for the user, so offset 2 reads "3–6 / 6".
  panel->footer->set_text(std::to_string(offset_ + 1) + "–" + std::to_string(offset_ + CardCount) + " / " +
                          std::to_string(tabs_.size()) +
                          (view_.demo.Active() ? " · 横向浏览，触击才替换" : " · 横向浏览，触击才替换 · 本地 Mock"));
  // The highlight belongs to a tab key and not to a card. Once the keys have moved between cards
  // the colours must be worked out again, or the tint would stay on the wrong card.
  view_.ResetSurfaceColors();
}

// Changes only what is shown as previewed; nothing is placed until Activate. The id is stored
// before the colours are reset, because the highlight is looked up through it.
void OxuSafariPickerFeature::SetPreview(const MockTab& tab) {
  if (!snapshot_) return;
  snapshot_->previewTabId = tab.id;
  view_.safariPreview->title->set_text(tab.symbol + "  " + tab.title + " · 仅预览");
  view_.safariPreview->detail->set_text(view_.demo.Active() ? DemoTabText(tab)
                                        : tab.preview       ? *tab.preview
                                                            : std::string(kNoPreviewStrip));
  view_.demo.RefreshThumbnail(view_.safariPreview, "safari", true, DemoVariant(tab));
  view_.ResetSurfaceColors();
}

// ---- Slide ------------------------------------------------------------------------------------

void OxuSafariPickerFeature::StopSlide() {
  // Leaves the panel at its current height and opacity and does not clear safariAnimating. The
  // caller must start another slide or clear the flag, as HideAtOnce does.
  if (routine_) view_.StopCoroutine(routine_);
  routine_ = {};
}

void OxuSafariPickerFeature::StartSlide(bool opening, int direction) {
  StopSlide();
  // Stays raised for the whole slide. Slide lowers it at the end, and HideAtOnce does so when the
  // slide is cut short.
  view_.safariAnimating = true;
  routine_ = view_.StartCoroutine(Slide(opening, direction));
}

engine::Routine OxuSafariPickerFeature::Slide(bool opening, int direction) {
  // Keeps the configured time within limits: 0.1 s becomes 0.24 s and 0.5 s becomes 0.36 s. The
  // lower limit also keeps the division below away from zero.
  const float duration = std::clamp(view_.geometry.safariAnimationSeconds, 0.24F, 0.36F);
  float elapsed = 0.0F;
  // Sets the starting pose before the first wait, so an opening panel begins transparent instead
  // of keeping the opacity of its last slide.
  RenderSlide(opening, direction, 0.0F);
  for (;;) {
    co_yield nullptr;
    // The check follows the wait, so the finished pose lasts one more frame before the flag drops.
    // With a duration of 0.3 s and frames of 0.2 s, progress is 0.67, then 1, and the next pass
    // leaves the loop.
    if (elapsed >= duration) break;
    elapsed += engine::Time::unscaledDeltaTime();
    RenderSlide(opening, direction, std::clamp(elapsed / duration, 0.0F, 1.0F));
  }
  RenderSlide(opening, direction, 1.0F);
  view_.safariAnimating = false;
  // Forgets the finished routine, so a later StopSlide has nothing to stop.
  routine_ = {};
}

void OxuSafariPickerFeature::RenderSlide(bool opening, int direction, float progress) {
  view_.MarkRaySurfacesChanged();
  const SurfacePtr& panel = view_.safariPickerPanel;
  if (!panel) return;
  // Eases in and out: progress 0.25 gives about 0.16, 0.5 gives 0.5, and both ends are exact.
  const float s = progress * progress * (3.0F - 2.0F * progress);
  const float slide = std::clamp(view_.geometry.safariSlideMetres, 0.0F, 0.1F);
  const float dir = static_cast<float>(direction);
  // Both slides travel the same way. With direction 1 and a slide of 0.1 m, opening rises from
  // -0.1 to 0 and closing goes on from 0 to 0.1. Direction 0 leaves only the fade.
  const float offset = opening ? -(1.0F - s) * slide * dir : s * slide * dir;
  panel->rect->set_localPosition(restPosition_ + Vector3::up * offset);
  if (auto group = panel->rect->gameObject()->GetComponent<engine::CanvasGroup>()) {
    group->set_alpha(opening ? s : 1.0F - s);
  }
  // The object stays active throughout the closing fade and is switched off only at full progress.
  // An opening slide never hides it.
  if (!opening && progress >= 1.0F) panel->rect->gameObject()->SetActive(false);
}

// Touches only the display: the transaction, its prefix and the browse position stay as they are.
// CancelAtOnce is the call that ends the transaction too.
void OxuSafariPickerFeature::HideAtOnce() {
  view_.MarkRaySurfacesChanged();
  StopSlide();
  view_.safariAnimating = false;
  if (view_.safariPickerPanel) view_.safariPickerPanel->rect->gameObject()->SetActive(false);
}

// Cancel comes first, so the status and the event still go out. It also starts a closing slide,
// which HideAtOnce then stops; in the other order that slide would be left running.
void OxuSafariPickerFeature::CancelAtOnce(std::string_view reason) {
  Cancel(reason);
  HideAtOnce();
  offset_ = 0;
  scrollRemainder_ = 0.0F;
}

// ---- Browsing ---------------------------------------------------------------------------------

std::optional<OxuSafariPickerFeature::RowViewport> OxuSafariPickerFeature::TabRowViewport(std::string_view key) const {
  if (!snapshot_ || !view_.safariPickerPanel) return std::nullopt;
  const std::string& prefix = Prefix();
  // The bare prefix, the preview strip and the tab keys all scroll the row. The close key does not
  // match.
  const bool row = key == prefix || key == Keys::SurfaceSafariPreview ||
                   (Keys::StartsWith(key, prefix) && Keys::StartsWith(key.substr(prefix.size()), ":tab:"));
  if (!row) return std::nullopt;
  RowViewport viewport;
  viewport.viewport = view_.safariPickerPanel->rect;
  // With six tabs and four cards two are hidden, so the content is two spacings wider than the
  // panel. At offset_ 2 the offset equals exactly that surplus, which is the end of the scroll
  // range.
  const float hidden = static_cast<float>(std::max(0, static_cast<int>(tabs_.size()) - CardCount));
  viewport.contentExtent = viewport.viewport->rect().width() + view_.geometry.safariTabSpacing * hidden;
  viewport.offset = view_.geometry.safariTabSpacing * static_cast<float>(offset_);
  viewport.logicalKey = prefix;
  return viewport;
}

bool OxuSafariPickerFeature::ApplyScrollDelta(std::string_view logicalKey, float deltaMetres) {
  view_.MarkRaySurfacesChanged();
  // Takes only the bare prefix of the open transaction, so a scroll begun on an earlier picker
  // moves nothing. NaN and infinity are refused before they can reach scrollRemainder_.
  if (!snapshot_ || logicalKey != Prefix() || deltaMetres == 0.0F || !std::isfinite(deltaMetres)) return false;
  const int last = std::max(0, static_cast<int>(tabs_.size()) - CardCount);
  // Pushing against an end drops the stored distance, so the first movement back does not have to
  // undo it.
  if ((deltaMetres < 0.0F && offset_ == 0) || (deltaMetres > 0.0F && offset_ == last)) {
    scrollRemainder_ = 0.0F;
    return false;
  }
  const float step = std::max(view_.geometry.safariBrowseStepMetres, kMinimumBrowseStepMetres);
  const float accumulated = scrollRemainder_ + deltaMetres;
  // Rounds toward zero, so both directions need a full step. With a step of 0.025 and a sum of
  // 0.06, two steps are taken and 0.01 is carried over; a sum of -0.02 moves nothing and is kept
  // whole.
  const auto steps = static_cast<int>(std::trunc(accumulated / step));
  if (steps == 0) {
    scrollRemainder_ = accumulated;
    return false;
  }
  scrollRemainder_ = accumulated - step * static_cast<float>(steps);
  // A long swipe stops at the end: offset 1 plus three steps gives 2, not 4.
  const int next = std::clamp(offset_ + steps, 0, last);
  if (next == offset_) {
    scrollRemainder_ = 0.0F;
    return false;
  }
  offset_ = next;
  if (offset_ == 0 || offset_ == last) scrollRemainder_ = 0.0F;
  RefreshCards();
  // Browsing moves the preview to the second visible card, whereas Begin starts with the first
  // tab. The cards are refilled beforehand, so the previewed tab already has a card to tint.
  const auto previewed = static_cast<std::size_t>(offset_ + 1);
  if (previewed < tabs_.size()) SetPreview(tabs_[previewed]);
  view_.Emit("safari-picker-scroll:" + snapshot_->transactionId + ":" + std::to_string(offset_));
  return true;
}

// ---- The view's own operations ----------------------------------------------------------------

void OxuMockWorkspaceView::BuildSafariPicker() { picker.Build(); }
void OxuMockWorkspaceView::CancelSafariPicker(std::string_view status) { picker.Cancel(status); }

}  // namespace oxu
