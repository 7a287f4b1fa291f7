#pragma once
// Text: the UI text graphic. Layout, measurement and per-character placement come from the text
// engine with the real font; the mesh holds one quad per drawn glyph, in the layout's glyph order,
// so a renderer can pair mesh quads with `layout().glyphs()`. Markup is never interpreted.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/text/font.h"
#include "platform/engine/text/text_layout.h"
#include "platform/engine/text/text_settings.h"
#include "platform/engine/ui/graphic.h"

namespace oxu::engine {

class Text final : public Cloneable<Text, Graphic> {
 public:
  Text() = default;
  Text(const Text& other);

  [[nodiscard]] const std::shared_ptr<Font>& font() const noexcept { return font_; }
  void set_font(std::shared_ptr<Font> value);
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // Copies into the kept text (reusing its storage); an equal text changes nothing.
  void set_text(std::string_view value);
  // Canvas units; kept within 0..16384 (0 draws nothing).
  [[nodiscard]] int fontSize() const noexcept { return fontSize_; }
  void set_fontSize(int value);
  [[nodiscard]] TextAnchor alignment() const noexcept { return alignment_; }
  void set_alignment(TextAnchor value);
  [[nodiscard]] HorizontalWrapMode horizontalOverflow() const noexcept { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode value);
  [[nodiscard]] VerticalWrapMode verticalOverflow() const noexcept { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrapMode value);
  // Text cut off by the rect ends in "…".
  [[nodiscard]] bool ellipsis() const noexcept { return ellipsis_; }
  void set_ellipsis(bool value);
  [[nodiscard]] float lineSpacing() const noexcept { return lineSpacing_; }
  void set_lineSpacing(float value);
  // Always false: markup shows literally. Asking for true throws NotSupportedException.
  [[nodiscard]] bool supportRichText() const noexcept { return false; }
  void set_supportRichText(bool value);

  // Width of the longest line without wrapping; 0 without a font or size.
  [[nodiscard]] float preferredWidth() const;
  // Height of the text wrapped (as set) at the rect's current width, unlimited in height.
  [[nodiscard]] float preferredHeight() const;
  // The same at any width (negative or non-finite widths throw ArgumentOutOfRangeException).
  [[nodiscard]] float GetPreferredHeight(float width) const;

  // The layout for the current rect, redone when the text, settings or rect changed. Empty without
  // a font or with size 0.
  const TextLayout& layout();
  // The settings the layout uses for an extent (font may be null).
  [[nodiscard]] TextSettings GetGenerationSettings(const Vector2& extents) const;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  [[nodiscard]] bool CanLayout() const { return font_ && fontSize_ > 0; }
  void Changed();

  std::shared_ptr<Font> font_;
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool ellipsis_ = false;
  float lineSpacing_ = 1.0F;

  TextLayout layout_;
  // Storage for the preferred sizes, apart from the shown layout.
  mutable TextLayout measure_;
  bool layoutValid_ = false;
  Rect layoutRect_;
  Vector2 layoutPivot_;
};

}  // namespace oxu::engine
