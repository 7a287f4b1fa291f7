#include "platform/engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {
namespace {

constexpr int kMaxFontSize = 16384;

// A rect turned inside out lays out as empty rather than failing.
Vector2 UsableExtents(const Vector2& size) {
  const auto usable = [](float v) { return std::isfinite(v) ? std::max(v, 0.0F) : 0.0F; };
  return {usable(size.x), usable(size.y)};
}

}  // namespace

Text::Text(const Text& other)
    : Cloneable(other),
      font_(other.font_),
      text_(other.text_),
      fontSize_(other.fontSize_),
      alignment_(other.alignment_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      ellipsis_(other.ellipsis_),
      lineSpacing_(other.lineSpacing_) {}

void Text::Changed() {
  layoutValid_ = false;
  SetVerticesDirty();
}

void Text::set_font(std::shared_ptr<Font> value) {
  if (Assign(font_, std::move(value))) Changed();
}

void Text::set_text(std::string_view value) {
  if (text_ == value) return;
  text_.assign(value);
  Changed();
}

void Text::set_fontSize(int value) {
  if (Assign(fontSize_, std::clamp(value, 0, kMaxFontSize))) Changed();
}

void Text::set_alignment(TextAnchor value) {
  if (Assign(alignment_, std::move(value))) Changed();
}

void Text::set_horizontalOverflow(HorizontalWrapMode value) {
  if (Assign(horizontalOverflow_, std::move(value))) Changed();
}

void Text::set_verticalOverflow(VerticalWrapMode value) {
  if (Assign(verticalOverflow_, std::move(value))) Changed();
}

void Text::set_ellipsis(bool value) {
  if (Assign(ellipsis_, std::move(value))) Changed();
}

void Text::set_lineSpacing(float value) {
  if (!std::isfinite(value) || value < 0.0F) throw ArgumentOutOfRangeException("lineSpacing");
  if (Assign(lineSpacing_, value)) Changed();
}

void Text::set_supportRichText(bool value) {
  if (value) throw NotSupportedException("Rich text is not supported; markup shows literally.");
}

TextSettings Text::GetGenerationSettings(const Vector2& extents) const {
  TextSettings settings;
  settings.font = font_;
  settings.fontSize = static_cast<float>(fontSize_);
  settings.color = color();
  settings.textAnchor = alignment_;
  settings.horizontalOverflow = horizontalOverflow_;
  settings.verticalOverflow = verticalOverflow_;
  settings.ellipsis = ellipsis_;
  settings.richText = false;
  settings.lineSpacing = lineSpacing_;
  settings.generationExtents = UsableExtents(extents);
  settings.pivot = rectTransform()->pivot();
  return settings;
}

float Text::preferredWidth() const {
  if (!CanLayout()) return 0.0F;
  return measure_.MeasureWidth(text_, GetGenerationSettings(Vector2::zero));
}

float Text::GetPreferredHeight(float width) const {
  if (!std::isfinite(width) || width < 0.0F) throw ArgumentOutOfRangeException("width");
  if (!CanLayout()) return 0.0F;
  return measure_.MeasureHeight(text_, GetGenerationSettings(Vector2(width, 0.0F)), width);
}

float Text::preferredHeight() const { return GetPreferredHeight(UsableExtents(rectTransform()->rect().size()).x); }

const TextLayout& Text::layout() {
  const Rect r = rectTransform()->rect();
  const Vector2 pivot = rectTransform()->pivot();
  if (layoutValid_ && r == layoutRect_ && pivot.Equals(layoutPivot_)) return layout_;
  layoutRect_ = r;
  layoutPivot_ = pivot;
  if (CanLayout()) {
    layout_.Populate(text_, GetGenerationSettings(r.size()));
  } else {
    layout_ = TextLayout{};
  }
  layoutValid_ = true;
  return layout_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Color32 c(color());
  for (const GlyphQuad& glyph : layout().glyphs()) {
    const Rect& q = glyph.rect;
    const int start = vh.currentVertCount();
    vh.AddVert(Vector3(q.xMin(), q.yMin(), 0.0F), c, Vector2(0.0F, 0.0F));
    vh.AddVert(Vector3(q.xMin(), q.yMax(), 0.0F), c, Vector2(0.0F, 1.0F));
    vh.AddVert(Vector3(q.xMax(), q.yMax(), 0.0F), c, Vector2(1.0F, 1.0F));
    vh.AddVert(Vector3(q.xMax(), q.yMin(), 0.0F), c, Vector2(1.0F, 0.0F));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
  }
}

}  // namespace oxu::engine
