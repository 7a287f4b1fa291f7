#pragma once
// Lays a string out in a rect with real glyph metrics, the way the engine's text generator does for
// a UI text: lines, per-character placement and the glyphs to draw. Pure layout: no scene objects,
// no atlas. Coordinates are canvas units, y up, with the origin at the rect's pivot.
#include <string_view>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/text/character_info.h"
#include "platform/engine/text/glyph_quad.h"
#include "platform/engine/text/line_info.h"
#include "platform/engine/text/text_settings.h"

namespace oxu::engine {

class TextLayout {
 public:
  // Lays out `text` (UTF-8; malformed bytes show as U+FFFD) and replaces the previous result.
  // Throws as TextSettings::Validate; a failed call leaves the previous result in place.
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

 private:
  std::vector<LineInfo> lines_;
  std::vector<CharacterInfo> characters_;
  std::vector<GlyphQuad> glyphs_;
  int visibleCharacters_ = 0;
  bool truncated_ = false;
  Rect rect_;
};

}  // namespace oxu::engine
