#pragma once
// Lays a string out in a rect with real glyph metrics, the way the engine's text generator does for
// a UI text: lines, per-character placement and the glyphs to draw. Pure layout: no scene objects,
// no atlas. Coordinates are canvas units, y up, with the origin at the rect's pivot.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/text/character_info.h"
#include "platform/engine/text/glyph_quad.h"
#include "platform/engine/text/line_info.h"
#include "platform/engine/text/line_wrapper.h"
#include "platform/engine/text/shaped_paragraph.h"
#include "platform/engine/text/shaping_buffer.h"
#include "platform/engine/text/text_settings.h"

namespace oxu::engine {

class TextLayout {
 public:
  // Lays out `text` (UTF-8; malformed bytes show as U+FFFD) and replaces the previous result,
  // reusing the storage of earlier calls. Throws as TextSettings::Validate; a failed call leaves
  // the previous result in place.
  void Populate(std::string_view text, const TextSettings& settings);

  [[nodiscard]] const std::vector<LineInfo>& lines() const { return lines_; }
  // One entry per code point of the text, line breaks included.
  [[nodiscard]] const std::vector<CharacterInfo>& characters() const { return characters_; }
  [[nodiscard]] const std::vector<GlyphQuad>& glyphs() const { return glyphs_; }
  [[nodiscard]] int lineCount() const { return static_cast<int>(lines_.size()); }
  [[nodiscard]] int characterCount() const { return static_cast<int>(characters_.size()); }
  // Characters that are part of the shown text.
  [[nodiscard]] int characterCountVisible() const { return visibleCharacters_; }
  // Whether any text was cut off: lines dropped by truncation or the end of a line replaced by "…".
  [[nodiscard]] bool truncated() const { return truncated_; }
  // The rect the text was laid out in, in the layout's coordinates.
  [[nodiscard]] const Rect& rectExtents() const { return rect_; }

  // Width of the longest line when nothing wraps (trailing spaces left out).
  [[nodiscard]] static float GetPreferredWidth(std::string_view text, const TextSettings& settings);
  // Height of all lines when the text wraps (as the settings say) at `width` with no height limit:
  // the line height plus one line advance per further line. Throws ArgumentOutOfRangeException
  // naming "width" when it is negative or not finite.
  [[nodiscard]] static float GetPreferredHeight(std::string_view text, const TextSettings& settings, float width);
  // The same measures worked out in this layout's kept storage; the layout's result stays as it was.
  [[nodiscard]] float MeasureWidth(std::string_view text, const TextSettings& settings);
  [[nodiscard]] float MeasureHeight(std::string_view text, const TextSettings& settings, float width);

 private:
  struct PlannedLine {
    std::size_t paragraph = 0;
    LineSpan span;
  };
  // What a layout works through before its result, kept so that the next text reuses the storage:
  // the decoded text split at "\n" with each paragraph shaped once (only the first
  // `paragraphCount` in use; the rest keep their storage), the lines planned over them and the
  // ellipsis glyphs.
  struct Scratch {
    std::u32string text;
    std::vector<std::size_t> starts;
    std::vector<ShapedParagraph> paragraphs;
    std::size_t paragraphCount = 0;
    std::vector<LineSpan> spans;
    std::vector<PlannedLine> planned;
    std::vector<ShapedGlyph> ellipsis;
    std::vector<bool> inked;
    ShapingBuffer shaping;
  };
  static void ShapeAll(std::string_view utf8, const TextSettings& settings, Scratch& scratch);
  static void WrapAll(Scratch& scratch, std::optional<float> width);

  Scratch scratch_;
  std::vector<LineInfo> lines_;
  std::vector<CharacterInfo> characters_;
  std::vector<GlyphQuad> glyphs_;
  int visibleCharacters_ = 0;
  bool truncated_ = false;
  Rect rect_;
};

}  // namespace oxu::engine
