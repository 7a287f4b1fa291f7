#include "platform/engine/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/text/line_wrapper.h"
#include "platform/engine/text/shaped_paragraph.h"
#include "platform/engine/text/utf8.h"

namespace oxu::engine {

namespace {

struct VerticalMetrics {
  float lineHeight = 0.0F;
  float advance = 0.0F;
  float ascent = 0.0F;

  explicit VerticalMetrics(const TextSettings& settings)
      : lineHeight(settings.font->metrics().LineHeight(settings.fontSize)),
        advance(lineHeight * settings.lineSpacing),
        ascent(settings.font->metrics().Ascent(settings.fontSize)) {}

  [[nodiscard]] float BlockHeight(std::size_t lines) const {
    return lines == 0 ? 0.0F : lineHeight + static_cast<float>(lines - 1) * advance;
  }

  // How many whole lines fit a height.
  [[nodiscard]] std::size_t Fitting(float height) const {
    const float tolerance = LineWrapper::Tolerance(height);
    if (height + tolerance < lineHeight) return 0;
    if (advance <= 0.0F) return std::numeric_limits<std::size_t>::max();
    return 1 + static_cast<std::size_t>(std::floor((height - lineHeight + tolerance) / advance));
  }
};

// Shapes the ellipsis into `glyphs`; its advance width.
float ShapeEllipsis(const TextSettings& settings, ShapingBuffer& buffer, std::vector<ShapedGlyph>& glyphs) {
  const GlyphSource& font = *settings.font;
  font.Shape(font.HasCharacter(U'\u2026') ? U"\u2026" : U"...", settings.fontSize, buffer, glyphs);
  float width = 0.0F;
  for (const ShapedGlyph& glyph : glyphs) width += glyph.advance;
  return width;
}

bool HasInk(const Rect& bounds) { return bounds.width() > 0.0F && bounds.height() > 0.0F; }

Rect Union(const Rect& a, const Rect& b) {
  return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()), std::max(a.xMax(), b.xMax()),
                          std::max(a.yMax(), b.yMax()));
}

Rect GlyphRect(const ShapedGlyph& glyph, float penX, float baseline) {
  return {penX + glyph.offsetX + glyph.bounds.x(), baseline + glyph.offsetY + glyph.bounds.y(), glyph.bounds.width(),
          glyph.bounds.height()};
}

float AlignedX(TextAnchor anchor, const Rect& rect, float width) {
  if (IsLeft(anchor)) return rect.xMin();
  if (IsRight(anchor)) return rect.xMax() - width;
  return rect.xMin() + (rect.width() - width) / 2.0F;
}

float BlockTop(TextAnchor anchor, const Rect& rect, float blockHeight) {
  if (IsUpper(anchor)) return rect.yMax();
  if (IsLower(anchor)) return rect.yMin() + blockHeight;
  return rect.yMax() - (rect.height() - blockHeight) / 2.0F;
}

}  // namespace

void TextLayout::ShapeAll(std::string_view utf8, const TextSettings& settings, Scratch& scratch) {
  DecodeUtf8(utf8, scratch.text);
  const std::u32string_view text(scratch.text);
  scratch.starts.clear();
  scratch.paragraphCount = 0;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = std::min(text.find(U'\n', begin), text.size());
    scratch.starts.push_back(begin);
    if (scratch.paragraphCount == scratch.paragraphs.size()) scratch.paragraphs.emplace_back();
    scratch.paragraphs[scratch.paragraphCount].Shape(*settings.font, text.substr(begin, end - begin),
                                                     settings.fontSize, scratch.shaping);
    ++scratch.paragraphCount;
    if (end == text.size()) break;
    begin = end + 1;
  }
}

void TextLayout::WrapAll(Scratch& scratch, std::optional<float> width) {
  scratch.planned.clear();
  for (std::size_t p = 0; p < scratch.paragraphCount; ++p) {
    LineWrapper::Wrap(scratch.paragraphs[p], width, scratch.spans);
    for (const LineSpan& span : scratch.spans) scratch.planned.push_back({p, span});
  }
}

void TextLayout::Populate(std::string_view utf8, const TextSettings& settings) {
  settings.Validate();
  Scratch& scratch = scratch_;
  ShapeAll(utf8, settings, scratch);
  const float width = settings.generationExtents.x;
  const float height = settings.generationExtents.y;
  const bool wraps = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  WrapAll(scratch, wraps ? std::optional<float>(width) : std::nullopt);
  const std::vector<PlannedLine>& planned = scratch.planned;

  const VerticalMetrics vertical(settings);
  std::size_t kept = planned.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) kept = std::min(kept, vertical.Fitting(height));
  const bool droppedLines = kept < planned.size();
  const float ellipsisWidth = settings.ellipsis ? ShapeEllipsis(settings, scratch.shaping, scratch.ellipsis) : 0.0F;

  const Rect rect(-settings.pivot.x * width, -settings.pivot.y * height, width, height);
  const float blockTop = BlockTop(settings.textAnchor, rect, vertical.BlockHeight(kept));

  // Nothing below throws but for want of memory, so the previous result stays until here.
  lines_.clear();
  characters_.assign(scratch.text.size(), CharacterInfo{});
  glyphs_.clear();
  std::vector<bool>& inked = scratch.inked;
  inked.assign(characters_.size(), false);
  for (std::size_t i = 0; i < characters_.size(); ++i) characters_[i].codePoint = scratch.text[i];
  bool cut = droppedLines;

  for (std::size_t li = 0; li < kept; ++li) {
    const PlannedLine& plan = planned[li];
    const ShapedParagraph& paragraph = scratch.paragraphs[plan.paragraph];
    const std::size_t base = scratch.starts[plan.paragraph];
    const LineSpan span = plan.span;

    float lineWidth = paragraph.ContentWidth(span.begin, span.end);
    const bool tooWide = !wraps && lineWidth > width + LineWrapper::Tolerance(width);
    const bool endsInEllipsis = settings.ellipsis && (tooWide || (droppedLines && li + 1 == kept));
    std::size_t shownEnd = span.end;
    if (endsInEllipsis) {
      shownEnd = paragraph.TrimTrailingSpaces(span.begin,
                                              LineWrapper::FitWithReserve(paragraph, span, width, ellipsisWidth));
      lineWidth = paragraph.ContentWidth(span.begin, shownEnd) + ellipsisWidth;
      cut = true;
    }

    LineInfo line;
    line.startCharIdx = static_cast<int>(base + span.begin);
    line.endCharIdx = static_cast<int>(base + shownEnd);
    line.height = vertical.lineHeight;
    line.topY = blockTop - static_cast<float>(li) * vertical.advance;
    line.baselineY = line.topY - vertical.ascent;
    line.x = AlignedX(settings.textAnchor, rect, lineWidth);
    line.width = lineWidth;
    line.ellipsis = endsInEllipsis;
    const auto penX = [&](std::size_t k) { return line.x + paragraph.Pen(k) - paragraph.Pen(span.begin); };

    for (std::size_t k = span.begin; k < shownEnd; ++k) {
      CharacterInfo& info = characters_[base + k];
      info.line = static_cast<int>(li);
      info.visible = true;
      info.cursorPos = {penX(k), line.baselineY};
      info.charWidth = paragraph.Advance(k);
      info.quad = Rect(info.cursorPos, Vector2::zero);
    }
    // The "\n" that closes the paragraph sits at the end of its last line.
    const std::size_t breakIndex = base + paragraph.size();
    if (!endsInEllipsis && span.end == paragraph.size() && breakIndex < characters_.size()) {
      CharacterInfo& info = characters_[breakIndex];
      info.line = static_cast<int>(li);
      info.visible = true;
      info.cursorPos = {penX(span.end), line.baselineY};
      info.quad = Rect(info.cursorPos, Vector2::zero);
    }

    const auto& shaped = paragraph.glyphs();
    auto first = std::lower_bound(shaped.begin(), shaped.end(), span.begin,
                                  [](const ShapedGlyph& g, std::size_t cluster) { return g.cluster < cluster; });
    for (auto it = first; it != shaped.end() && it->cluster < shownEnd; ++it) {
      const auto g = static_cast<std::size_t>(it - shaped.begin());
      const std::size_t index = base + it->cluster;
      CharacterInfo& info = characters_[index];
      if (it == first || std::prev(it)->cluster != it->cluster) info.glyphId = it->glyphId;
      if (!HasInk(it->bounds)) continue;
      const Rect quad = GlyphRect(*it, line.x + paragraph.GlyphPen(g) - paragraph.Pen(span.begin), line.baselineY);
      glyphs_.push_back({it->glyphId, static_cast<int>(index), static_cast<int>(li), quad});
      info.quad = inked[index] ? Union(info.quad, quad) : quad;
      inked[index] = true;
    }
    if (endsInEllipsis) {
      float pen = penX(shownEnd);
      for (const ShapedGlyph& glyph : scratch.ellipsis) {
        if (HasInk(glyph.bounds)) {
          glyphs_.push_back({glyph.glyphId, -1, static_cast<int>(li), GlyphRect(glyph, pen, line.baselineY)});
        }
        pen += glyph.advance;
      }
    }
    lines_.push_back(line);
  }

  visibleCharacters_ = static_cast<int>(
      std::count_if(characters_.begin(), characters_.end(), [](const CharacterInfo& c) { return c.visible; }));
  truncated_ = cut;
  rect_ = rect;
}

float TextLayout::GetPreferredWidth(std::string_view text, const TextSettings& settings) {
  return TextLayout{}.MeasureWidth(text, settings);
}

float TextLayout::GetPreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  return TextLayout{}.MeasureHeight(text, settings, width);
}

float TextLayout::MeasureWidth(std::string_view text, const TextSettings& settings) {
  settings.Validate();
  ShapeAll(text, settings, scratch_);
  float widest = 0.0F;
  for (std::size_t p = 0; p < scratch_.paragraphCount; ++p) widest = std::max(widest, scratch_.paragraphs[p].Width());
  return widest;
}

float TextLayout::MeasureHeight(std::string_view text, const TextSettings& settings, float width) {
  settings.Validate();
  if (!std::isfinite(width) || width < 0.0F) throw ArgumentOutOfRangeException("width must be finite and not negative");
  ShapeAll(text, settings, scratch_);
  const bool wraps = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  WrapAll(scratch_, wraps ? std::optional<float>(width) : std::nullopt);
  return VerticalMetrics(settings).BlockHeight(scratch_.planned.size());
}

}  // namespace oxu::engine
