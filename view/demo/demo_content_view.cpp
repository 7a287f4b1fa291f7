/*
 * Draws one demo document into a fixed frame of toolbar, sidebar, composer and a clipped viewport
 * whose content scrolls. Bind builds that frame and must come first; Render then checks the size
 * and hands over to RenderText or RenderPictures. Both compare their inputs with those of the last
 * drawing, return false when nothing differs, and otherwise place the parts and end in SetOffset,
 * which fits the kept scroll offset to the new content height. Text rows and pictures are created
 * on first need and afterwards only switched on or off. Clearing rendered_ is how the setters and
 * OnEnable force the next Render to draw.
 */
#include "view/demo/demo_content_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "view/demo/demo_content_catalog.h"
#include "view/demo/demo_errors.h"
#include "view/demo/demo_placement.h"
#include "view/demo/demo_visual_assets.h"

namespace oxu {
namespace {

using Kind = OxuDemoContentCatalog::Kind;
using engine::Color;

// Used by text mode only; picture mode derives its bar heights from the textures.
constexpr float kToolbarHeight = 30.0F;
constexpr float kComposerHeight = 26.0F;
// Both marks, "[ ]  " and "[x]  ", have this length, so one can replace the other without touching
// the words after it.
constexpr std::size_t kTaskMarkLength = 5;  // "[ ]  "

// Compares squared distance, so the threshold is about 0.0032 units: a shift of 0.003 gives
// 0.000009 and does not count, 0.004 gives 0.000016 and does.
bool MovedEnough(const engine::Vector2& current, const engine::Vector2& wanted) { return (current - wanted).sqrMagnitude() > 1e-5F; }

void Place(const OxuDemoContentView::RectRef& rect, float left, float top, float width, float height) {
  demo_placement::PlaceTopLeft(rect, left, top, width, height, MovedEnough);
}

struct Theme {
  Color backplate;
  Color primary;
  Color secondary;
};

Theme ThemeOf(bool light) {
  if (light) return {Color(0.95F, 0.96F, 0.97F, 1.0F), Color(0.13F, 0.16F, 0.2F, 1.0F), Color(0.39F, 0.43F, 0.48F, 1.0F)};
  return {Color(0.065F, 0.08F, 0.11F, 1.0F), Color(0.93F, 0.95F, 0.98F, 1.0F), Color(0.66F, 0.72F, 0.8F, 1.0F)};
}

bool IsBubble(Kind kind) { return kind == Kind::Incoming || kind == Kind::Outgoing; }

// Kinds without a case get a transparent background. An event is tinted with the document's accent
// at 13% opacity. In a dark document both bubble kinds share one colour, so only their horizontal
// position tells them apart.
Color RowBackground(Kind kind, const OxuDemoContentCatalog::Document& document) {
  switch (kind) {
    case Kind::Code:
      return {0.11F, 0.14F, 0.19F, 1.0F};
    case Kind::Event:
      return {document.Accent.r, document.Accent.g, document.Accent.b, 0.13F};
    case Kind::Incoming:
      return document.Light ? Color(0.88F, 0.91F, 0.94F, 1.0F) : Color(0.12F, 0.15F, 0.2F, 1.0F);
    case Kind::Outgoing:
      return document.Light ? Color(0.68F, 0.87F, 0.65F, 1.0F) : Color(0.12F, 0.15F, 0.2F, 1.0F);
    default:
      return Color::clear;
  }
}

// Halves round away from zero: a body size of 20.5 gives 21, its headings (22.5) 23 and its code
// (18.5) 19.
int RoundedSize(float size) { return static_cast<int>(std::lround(size)); }

}  // namespace

// The frame, rows, labels and pictures all get their objects here, which keeps createdObjectCount_
// complete; objects made by another route would not be counted.
OxuDemoContentView::RectRef OxuDemoContentView::Part(const RectRef& parent, std::string name) {
  auto rect = engine::RectTransform::Create(std::move(name), parent->transform());
  demo_placement::AnchorTopLeft(rect);
  ++createdObjectCount_;
  return rect;
}

// Needs font_ to be set already. Rich text is off so that characters such as the "<  >" in the
// toolbar show literally. Wrapping with vertical overflow lets Measure lay out a whole paragraph
// in a label only one line high and still see every glyph.
OxuDemoContentView::TextRef OxuDemoContentView::Label(const RectRef& parent, std::string name) {
  auto rect = Part(parent, std::move(name));
  auto label = rect->gameObject()->AddComponent<engine::Text>();
  label->set_font(font_);
  label->set_raycastTarget(false);
  label->set_supportRichText(false);
  label->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  label->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
  label->set_alignment(engine::TextAnchor::UpperLeft);
  return label;
}

// Starts without a texture, which RenderPictures assigns; the white tint leaves the texture's
// colours unchanged.
OxuDemoContentView::RawImageRef OxuDemoContentView::Picture(const RectRef& parent, std::string name) {
  auto rect = Part(parent, std::move(name));
  auto picture = rect->gameObject()->AddComponent<engine::RawImage>();
  picture->set_color(Color::white);
  picture->set_raycastTarget(false);
  return picture;
}

// Skips equal text, so the counter rises only for real changes.
void OxuDemoContentView::Assign(const TextRef& label, std::string_view text) {
  if (!label || label->text() == text) return;
  label->set_text(text);
  ++textAssignmentCount_;
}

// Repeating the call with the same parent and font does nothing, so callers may bind again freely;
// a different parent or font is refused rather than moving the frame.
void OxuDemoContentView::Bind(const RectRef& parent, std::shared_ptr<engine::Font> suppliedFont) {
  if (!parent) demo_errors::Null("parent");
  if (!suppliedFont) demo_errors::Null("suppliedFont");
  if (root_) {
    if (root_->parentRectTransform() == parent && font_ == suppliedFont) return;
    throw engine::InvalidOperationException("Demo content already bound");
  }
  // Must come before the first Label call below, since Label reads font_.
  font_ = std::move(suppliedFont);
  root_ = Part(parent, "DemoContent");
  root_->gameObject()->AddComponent<engine::RectMask2D>();
  backplate_ = root_->gameObject()->AddComponent<engine::Image>();
  backplate_->set_raycastTarget(false);
  auto clipped = [this](std::string name) {
    auto rect = Part(root_, std::move(name));
    rect->gameObject()->AddComponent<engine::RectMask2D>();
    return rect;
  };
  toolbar_ = clipped("Toolbar");
  toolbarText_ = Label(toolbar_, "ToolbarText");
  sidebar_ = clipped("Sidebar");
  sidebarText_ = Label(sidebar_, "SidebarText");
  composer_ = clipped("Composer");
  composerText_ = Label(composer_, "ComposerText");
  viewport_ = clipped("BodyViewport");
  content_ = Part(viewport_, "ScrollableContent");
}

// Draws nothing itself: the switch shows at the next Render.
void OxuDemoContentView::set_UseVisualAssets(bool value) {
  if (useVisualAssets_ == value) return;
  useVisualAssets_ = value;
  rendered_ = false;
}

// The finite test comes first because NaN would pass both range comparisons. Rows compare the
// rounded size, so going from 20 to 20.2 redraws but measures no unchanged row again.
void OxuDemoContentView::set_BodyFontSize(float value) {
  if (!std::isfinite(value) || value < 12.0F || value > 40.0F) demo_errors::OutOfRange("value");
  if (fontSize_ == value) return;
  fontSize_ = value;
  rendered_ = false;
}

bool OxuDemoContentView::Render(std::string_view applicationId, std::string_view pageTitle, std::string_view pageUrl,
                                int pageNavigationIndex, bool localTaskDone, int pageRevision, float visibleWidth,
                                float visibleHeight) {
  if (!root_) throw engine::InvalidOperationException("Bind demo content before Render");
  // In text mode the minimum height leaves room for a body: 72 less 30 for the toolbar and 26 for
  // the composer is 16. A bad height is also reported under the name "visibleWidth".
  if (!std::isfinite(visibleWidth) || visibleWidth < MinimumWidth || !std::isfinite(visibleHeight) || visibleHeight < MinimumHeight) {
    demo_errors::OutOfRange("visibleWidth");
  }
  if (useVisualAssets_) return RenderPictures(applicationId, pageNavigationIndex, visibleWidth, visibleHeight);
  return RenderText(applicationId, pageTitle, pageUrl, pageNavigationIndex, localTaskDone, pageRevision, visibleWidth, visibleHeight);
}

// Swaps labels for pictures or back. Rows are only switched off here; on the way back to text,
// RenderText switches on just those the document needs. Pictures that do not exist yet are
// skipped.
void OxuDemoContentView::SetVisualMode(bool visual) {
  visualActive_ = visual;
  for (const TextRef& label : {toolbarText_, sidebarText_, composerText_}) {
    if (label && label->gameObject()->activeSelf() == visual) label->gameObject()->SetActive(!visual);
  }
  for (const RawImageRef& picture : {bodyImage_, toolbarImage_, sidebarImage_, composerImage_}) {
    if (picture && picture->gameObject()->activeSelf() != visual) picture->gameObject()->SetActive(visual);
  }
  if (visual) {
    for (Row& row : rows_) {
      if (row.Root->gameObject()->activeSelf()) row.Root->gameObject()->SetActive(false);
    }
  }
}

// Creates rows up to the index and never removes one. Growing the vector can move its elements, so
// a returned reference must not be held across a call that may add a row.
OxuDemoContentView::Row& OxuDemoContentView::RowAt(int index) {
  while (static_cast<int>(rows_.size()) <= index) {
    Row row;
    row.Root = Part(content_, "Entry" + std::to_string(rows_.size()));
    row.Background = row.Root->gameObject()->AddComponent<engine::Image>();
    row.Background->set_raycastTarget(false);
    row.Text = Label(row.Root, "Text");
    rows_.push_back(std::move(row));
  }
  return rows_[static_cast<std::size_t>(index)];
}

void OxuDemoContentView::Measure(Row& row, float x, float top, float width, int size) {
  const float inner = std::max(8.0F, width - 16.0F);
  const float lineHeight = 1.3F * static_cast<float>(size);
  Place(row.Root, x, top, width, lineHeight + 16.0F);
  Place(engine::RectTransform::Of(row.Text->gameObject()), 8.0F, 8.0F, inner, lineHeight);
  row.Text->Rebuild();
  ++meshMeasureCount_;
  // Glyph corners in the label's units, measured from its top edge (y = 0, downwards negative).
  const float labelTop = row.Text->rectTransform()->rect().yMax();
  // How far glyphs reach below and above the label's top edge; both start at 0, so glyphs lying
  // wholly inside never shrink the row.
  float below = 0.0F;
  float above = 0.0F;
  for (const engine::UIVertex& vertex : row.Text->mesh().vertices) {
    const float y = vertex.position.y;
    if (!std::isfinite(y) || !std::isfinite(vertex.position.x)) {
      throw engine::InvalidOperationException("Nonfinite Demo text glyph geometry");
    }
    below = std::max(below, labelTop - y);
    above = std::max(above, y - labelTop);
  }
  const float preferred = row.Text->GetPreferredHeight(inner);
  if (!std::isfinite(preferred)) throw engine::InvalidOperationException("Nonfinite Demo text preferred height");
  // The largest of the three estimates wins, plus 8 units of padding above and below: a preferred
  // height of 52 with glyphs reaching 50 down gives 68.
  row.Height = std::max({lineHeight, preferred, below}) + 16.0F;
  // Glyphs that rise above the label's top edge push the label down by that amount, so they stay
  // out of the top padding.
  row.TextTop = 8.0F + above;
  ++measureCount_;
  // A measurement taken while the row is hidden or its text is empty is not kept. The -1 marks
  // never match a real width or size, so such a row is measured again at the next redraw.
  const bool counted = row.Text->gameObject()->activeInHierarchy() && !row.Text->text().empty();
  row.MeasuredWidth = counted ? inner : -1.0F;
  row.MeasuredFont = counted ? static_cast<float>(size) : -1.0F;
}

bool OxuDemoContentView::RenderText(std::string_view applicationId, std::string_view pageTitle, std::string_view pageUrl,
                                    int pageNavigationIndex, bool localTaskDone, int pageRevision, float visibleWidth,
                                    float visibleHeight) {
  if (visualActive_) SetVisualMode(false);
  if (rendered_ && appId_ == applicationId && title_ == pageTitle && url_ == pageUrl && navigationIndex_ == pageNavigationIndex &&
      taskDone_ == localTaskDone && revision_ == pageRevision && width_ == visibleWidth && height_ == visibleHeight) {
    return false;
  }
  // Fetched before any input is remembered, so an unknown application throws without being
  // recorded as drawn.
  const auto& document = OxuDemoContentCatalog::Get(applicationId, pageNavigationIndex);
  appId_ = applicationId;
  title_ = pageTitle;
  url_ = pageUrl;
  navigationIndex_ = pageNavigationIndex;
  taskDone_ = localTaskDone;
  revision_ = pageRevision;
  width_ = visibleWidth;
  height_ = visibleHeight;
  ++rebuildCount_;

  const Theme theme = ThemeOf(document.Light);
  backplate_->set_color(theme.backplate);

  const float width = visibleWidth;
  const float height = visibleHeight;
  // Safari and narrow pages have no sidebar. Otherwise it takes 23% of the width within limits:
  // 300 gives 69, raised to 78; 400 gives 92; 600 gives 138, cut to 122.
  const float sidebarWidth = applicationId == "safari" || width < 300.0F ? 0.0F : std::clamp(width * 0.23F, 78.0F, 122.0F);
  const float composerHeight = document.Composer.empty() ? 0.0F : kComposerHeight;
  const float bodyHeight = height - kToolbarHeight - composerHeight;
  Place(root_, 0.0F, 0.0F, width, height);
  Place(toolbar_, 0.0F, 0.0F, width, kToolbarHeight);
  Place(sidebar_, 0.0F, kToolbarHeight, sidebarWidth, bodyHeight);
  if (sidebar_->gameObject()->activeSelf() != (sidebarWidth > 0.0F)) sidebar_->gameObject()->SetActive(sidebarWidth > 0.0F);
  Place(composer_, sidebarWidth, height - composerHeight, width - sidebarWidth, composerHeight);
  if (composer_->gameObject()->activeSelf() != (composerHeight > 0.0F)) composer_->gameObject()->SetActive(composerHeight > 0.0F);
  Place(viewport_, sidebarWidth, kToolbarHeight, width - sidebarWidth, bodyHeight);

  const bool safariUrl = applicationId == "safari" && !pageUrl.empty();
  Assign(toolbarText_, safariUrl ? "<  >   " + std::string(pageUrl) : document.Toolbar);
  Assign(sidebarText_, document.Sidebar);
  Assign(composerText_, document.Composer);
  toolbarText_->set_color(theme.primary);
  toolbarText_->set_fontSize(16);
  Place(toolbarText_->rectTransform(), 9.0F, 4.0F, width - 18.0F, 22.0F);
  for (const TextRef& label : {sidebarText_, composerText_}) {
    label->set_color(theme.secondary);
    label->set_fontSize(15);
  }
  Place(sidebarText_->rectTransform(), 8.0F, 10.0F, std::max(1.0F, sidebarWidth - 16.0F), bodyHeight - 14.0F);
  Place(composerText_->rectTransform(), 10.0F, 4.0F, width - sidebarWidth - 20.0F, composerHeight - 8.0F);

  const auto& entries = document.Entries();
  activeRowCount_ = static_cast<int>(entries.size());
  const float viewportWidth = width - sidebarWidth;
  // Bubbles are narrower than blocks so the two sides can be told apart. A viewport 400 wide gives
  // 344 - 18 = 326, and an outgoing bubble then starts at 400 - 326 - 12 = 62, leaving the same 12
  // unit margin on the right as an incoming one has on the left.
  const float bubbleWidth = std::max(30.0F, 0.86F * viewportWidth - 18.0F);
  const float blockWidth = viewportWidth - 24.0F;
  float top = 12.0F;
  bool taskSeen = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    Row& row = RowAt(static_cast<int>(i));
    if (!row.Root->gameObject()->activeSelf()) row.Root->gameObject()->SetActive(true);
    // The page title, when there is one, replaces the text of the first entry.
    std::string text = i == 0 && !pageTitle.empty() ? std::string(pageTitle) : entry.Text;
    // Only the first task follows localTaskDone: "[ ]  Call" becomes "[x]  Call". Later tasks keep
    // the mark stored in their text.
    if (entry.Style == Kind::Task && !taskSeen) {
      taskSeen = true;
      text = std::string(localTaskDone ? "[x]  " : "[ ]  ") + (text.size() > kTaskMarkLength ? text.substr(kTaskMarkLength) : "");
    }
    float x = 12.0F;
    float rowWidth = blockWidth;
    float size = fontSize_;
    switch (entry.Style) {
      case Kind::Heading:
        size = fontSize_ + 2.0F;
        break;
      case Kind::Code:
        size = fontSize_ - 2.0F;
        break;
      case Kind::Incoming:
        rowWidth = bubbleWidth;
        break;
      case Kind::Outgoing:
        x = viewportWidth - bubbleWidth - 12.0F;
        rowWidth = bubbleWidth;
        break;
      default:
        break;
    }
    const int fontSize = RoundedSize(size);
    const bool bubble = IsBubble(entry.Style);
    row.Text->set_color(bubble && document.Light ? Color(0.12F, 0.17F, 0.14F, 1.0F) : theme.primary);
    row.Text->set_fontSize(fontSize);
    const bool textChanged = row.Value != text;
    if (textChanged) {
      row.Value = text;
      Assign(row.Text, text);
    }
    const float inner = std::max(8.0F, rowWidth - 16.0F);
    // Height depends on text, width and font size alone, so a row that merely moves reuses its
    // stored Height and TextTop. Inner must be computed as Measure does it, or the comparison
    // would never match.
    if (textChanged || row.MeasuredWidth != inner || row.MeasuredFont != static_cast<float>(fontSize)) {
      Measure(row, x, top, rowWidth, fontSize);
    }
    row.Background->set_color(RowBackground(entry.Style, document));
    Place(row.Root, x, top, rowWidth, row.Height);
    Place(row.Text->rectTransform(), 8.0F, row.TextTop, inner, row.Height - 8.0F - row.TextTop);
    // Two paragraphs of height 42 start at 12 and 62 and leave top at 112, which gives a content
    // height of 124 if the body is not taller.
    top += row.Height + (bubble ? 12.0F : 8.0F);
  }
  // Rows left over from a longer document are hidden and kept for reuse.
  for (std::size_t i = entries.size(); i < rows_.size(); ++i) {
    if (rows_[i].Root->gameObject()->activeSelf()) rows_[i].Root->gameObject()->SetActive(false);
  }
  contentHeight_ = std::max(bodyHeight, top + 12.0F);
  Place(content_, 0.0F, 0.0F, viewportWidth, contentHeight_);
  // While the root is hidden, row measurements are not kept, so the drawing does not count as
  // finished and the next Render repeats it.
  rendered_ = root_->gameObject()->activeInHierarchy();
  SetOffset(offset_);
  return true;
}

// Title, address, task state and revision play no part here, so changing them causes no redraw in
// this mode.
bool OxuDemoContentView::RenderPictures(std::string_view applicationId, int pageNavigationIndex, float visibleWidth,
                                        float visibleHeight) {
  if (visibleWidth > MaximumPictureSide || visibleHeight > MaximumPictureSide) {
    demo_errors::OutOfRange("visibleWidth", "Demo image viewport exceeds bounded local geometry");
  }
  // Comparing with 0 rather than 1 makes negative odd indexes work too, as -1 % 2 is -1.
  const int variant = applicationId == "safari" && pageNavigationIndex % 2 != 0 ? 1 : 0;
  if (rendered_ && visualActive_ && appId_ == applicationId && visualVariant_ == variant && width_ == visibleWidth &&
      height_ == visibleHeight) {
    return false;
  }
  const auto& images = OxuDemoVisualAssets::Get(applicationId, variant);
  // Must be computed before the fields below are overwritten and before SetVisualMode sets
  // visualActive_, or every difference would be lost. It is false when only rendered_ was cleared,
  // as after OnEnable; the textures are then set again but nothing is moved.
  const bool layout = !visualActive_ || width_ != visibleWidth || height_ != visibleHeight || appId_ != applicationId ||
                      visualVariant_ != variant;
  appId_ = applicationId;
  visualVariant_ = variant;
  navigationIndex_ = pageNavigationIndex;
  width_ = visibleWidth;
  height_ = visibleHeight;
  if (!bodyImage_) {
    bodyImage_ = Picture(content_, "BodyPicture");
    toolbarImage_ = Picture(toolbar_, "ToolbarPicture");
    sidebarImage_ = Picture(sidebar_, "SidebarPicture");
    composerImage_ = Picture(composer_, "ComposerPicture");
  }
  SetVisualMode(true);
  ++rebuildCount_;
  bodyImage_->set_texture(images.Body);
  toolbarImage_->set_texture(images.Toolbar);
  sidebarImage_->set_texture(images.Sidebar);
  composerImage_->set_texture(images.Composer);
  activeRowCount_ = 0;
  // Only the light or dark flag is needed, so index 0 serves for both variants.
  backplate_->set_color(ThemeOf(OxuDemoContentCatalog::Get(applicationId, 0).Light).backplate);

  if (layout) {
    ++layoutCount_;
    const float width = visibleWidth;
    const float height = visibleHeight;
    // Height over width, so parts keep their proportions: an 800 x 200 toolbar texture drawn 400
    // wide becomes 100 high. Must not be called with a null texture.
    const auto aspect = [](const OxuDemoVisualAssets::TexturePtr& texture) {
      return static_cast<float>(texture->height()) / static_cast<float>(texture->width());
    };
    const float toolbarHeight = width * aspect(images.Toolbar);
    // Needs both a wide enough page and a sidebar texture. The width is therefore 0 without a
    // texture, which is what keeps the aspect call for the sidebar picture below from reading a
    // null one.
    const float sidebarWidth = width >= 300.0F && images.Sidebar ? width * 0.2F : 0.0F;
    const float bodyWidth = width - sidebarWidth;
    const float composerHeight = images.Composer ? bodyWidth * aspect(images.Composer) : 0.0F;
    const float bodyHeight = std::max(1.0F, height - toolbarHeight - composerHeight);
    Place(root_, 0.0F, 0.0F, width, height);
    Place(toolbar_, 0.0F, 0.0F, width, toolbarHeight);
    Place(sidebar_, 0.0F, toolbarHeight, sidebarWidth, bodyHeight);
    if (sidebar_->gameObject()->activeSelf() != (sidebarWidth > 0.0F)) sidebar_->gameObject()->SetActive(sidebarWidth > 0.0F);
    Place(composer_, sidebarWidth, height - composerHeight, bodyWidth, composerHeight);
    const bool composer = images.Composer != nullptr;
    if (composer_->gameObject()->activeSelf() != composer) composer_->gameObject()->SetActive(composer);
    Place(viewport_, sidebarWidth, toolbarHeight, bodyWidth, bodyHeight);
    const float pictureHeight = bodyWidth * aspect(images.Body);
    // Never less than the body, so a short picture leaves nothing to scroll.
    contentHeight_ = std::max(bodyHeight, pictureHeight);
    Place(content_, 0.0F, 0.0F, bodyWidth, contentHeight_);
    Place(bodyImage_->rectTransform(), 0.0F, 0.0F, bodyWidth, pictureHeight);
    Place(toolbarImage_->rectTransform(), 0.0F, 0.0F, width, toolbarHeight);
    Place(sidebarImage_->rectTransform(), 0.0F, 0.0F, sidebarWidth, sidebarWidth > 0.0F ? sidebarWidth * aspect(images.Sidebar) : 0.0F);
    Place(composerImage_->rectTransform(), 0.0F, 0.0F, bodyWidth, composerHeight);
  }
  // Set even while hidden, unlike in text mode: this layout rests on texture and viewport sizes,
  // not on glyph measurements.
  rendered_ = true;
  // The content was just placed at top 0, so the scroll is applied again. The offset carries over
  // from the previous document, limited to the new overflow.
  SetOffset(offset_);
  return true;
}

// With content 900 high in a viewport of 300, an offset of 750 becomes 600. Before Bind the call
// is dropped and the offset is not remembered.
void OxuDemoContentView::SetOffset(float pixelOffset) {
  if (!content_) return;
  const float value = std::isfinite(pixelOffset) ? std::clamp(pixelOffset, 0.0F, Overflow()) : 0.0F;
  offset_ = value;
  const engine::Vector2 position = content_->anchoredPosition();
  if (position.y != value) content_->set_anchoredPosition(engine::Vector2(position.x, value));
}

float OxuDemoContentView::ViewportHeight() const { return viewport_ ? viewport_->rect().height() : 0.0F; }

// The floor of 0 also keeps the clamp range in SetOffset valid.
float OxuDemoContentView::Overflow() const { return std::max(0.0F, contentHeight_ - ViewportHeight()); }

// Has no effect before Bind, and the request is not stored.
void OxuDemoContentView::SetVisible(bool visible) {
  if (root_ && root_->gameObject()->activeSelf() != visible) root_->gameObject()->SetActive(visible);
}

// Forces a new measurement of each row but keeps Value, so unchanged text is not assigned again.
void OxuDemoContentView::ForgetMeasurements() {
  for (Row& row : rows_) {
    row.MeasuredWidth = -1.0F;
    row.MeasuredFont = -1.0F;
  }
}

void OxuDemoContentView::OnEnable() {
  rendered_ = false;
  ForgetMeasurements();
}

// The frame hangs under the parent given to Bind, so it is destroyed explicitly; otherwise it
// could outlive this component.
void OxuDemoContentView::OnDestroy() {
  if (root_) Destroy(root_->gameObject());
  root_.Reset();
}

}  // namespace oxu
