#pragma once
// A scalable font face loaded from a file (or one face of a collection), with its metrics, glyph
// outlines and a coverage rasteriser, and shaping for layout.
//
// Shaping reads one HarfBuzz font kept at the face's own units per em and scales the result, so no
// size state is shared between callers; rasterising sets the FreeType size under the face's own
// lock. A Font can be used from several threads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/text/glyph_bitmap.h"
#include "platform/engine/text/glyph_outline.h"
#include "platform/engine/text/glyph_source.h"

namespace oxu::engine {

// One glyph's horizontal metrics at a size, canvas units.
struct GlyphMetrics {
  float advance = 0.0F;
  // Ink box relative to the pen on the baseline (y up); zero size for a blank glyph.
  Rect bounds;
};

class Font final : public GlyphSource {
 public:
  // Throws IOException when the file cannot be read, InvalidDataException when it is no font,
  // ArgumentOutOfRangeException naming "faceIndex" when the collection has no such face and
  // NotSupportedException for a face without outlines.
  [[nodiscard]] static std::shared_ptr<Font> LoadFromFile(const std::filesystem::path& file, int faceIndex = 0);
  // The face of a family in a file or collection (see FontLocator::FindInFile); throws
  // ArgumentException when the file holds no such face, otherwise as LoadFromFile.
  [[nodiscard]] static std::shared_ptr<Font> LoadFromCollection(const std::filesystem::path& file,
                                                                std::string_view familyName,
                                                                std::optional<std::string_view> styleName = {});
  // The face of a family among the system's fonts; throws ArgumentException when none is installed.
  [[nodiscard]] static std::shared_ptr<Font> LoadSystemFont(std::string_view familyName,
                                                            std::optional<std::string_view> styleName = {});

  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  [[nodiscard]] std::string familyName() const override;
  [[nodiscard]] const std::string& styleName() const;
  [[nodiscard]] const std::filesystem::path& path() const;
  [[nodiscard]] int faceIndex() const;
  [[nodiscard]] int glyphCount() const;
  [[nodiscard]] const FaceMetrics& metrics() const override;
  [[nodiscard]] int unitsPerEm() const { return metrics().unitsPerEm; }
  [[nodiscard]] int ascender() const { return metrics().ascender; }
  [[nodiscard]] int descender() const { return metrics().descender; }
  [[nodiscard]] int lineGap() const { return metrics().lineGap; }

  // The face's own glyph for a code point; none when it has only the missing-glyph box for it.
  [[nodiscard]] std::optional<std::uint32_t> GetGlyphIndex(char32_t codePoint) const;
  [[nodiscard]] bool HasCharacter(char32_t codePoint) const override { return GetGlyphIndex(codePoint).has_value(); }

  // Throw ArgumentOutOfRangeException naming "glyphId" for a glyph the face does not have, and
  // naming "size" or "pixelSize" for one that is not finite and above 0 (at most 4096 pixels).
  [[nodiscard]] GlyphMetrics GetGlyphMetrics(std::uint32_t glyphId, float size) const;
  [[nodiscard]] GlyphOutline GetGlyphOutline(std::uint32_t glyphId) const;
  [[nodiscard]] GlyphBitmap RasterizeGlyph(std::uint32_t glyphId, float pixelSize) const;

  // Splits the run where the script changes (spaces and punctuation join their neighbours) and
  // shapes each piece left to right with the language "zh-Hans", so results never depend on the
  // process locale.
  void Shape(std::u32string_view text, float size, ShapingBuffer& buffer,
             std::vector<ShapedGlyph>& out) const override;
  using GlyphSource::Shape;

  static constexpr float kMaxPixelSize = 4096.0F;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  void RequireGlyph(std::uint32_t glyphId) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace oxu::engine
