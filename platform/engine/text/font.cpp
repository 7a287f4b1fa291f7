#include "platform/engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/engine/base/errors.h"
#include "platform/engine/text/font_locator.h"

namespace oxu::engine {

struct Font::Impl {
  std::filesystem::path path;
  int faceIndex = 0;
  std::string familyName;
  std::string styleName;
  FaceMetrics metrics;
  int glyphCount = 0;

  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;  // immutable, at units-per-em scale

  std::mutex rasterMutex;  // guards the FreeType face's size and glyph slot
  FT_Library library = nullptr;
  FT_Face ftFace = nullptr;

  ~Impl() {
    if (ftFace != nullptr) FT_Done_Face(ftFace);
    if (library != nullptr) FT_Done_FreeType(library);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

namespace {

hb_language_t LayoutLanguage() {
  static const hb_language_t language = hb_language_from_string("zh-Hans", -1);
  return language;
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Neutral characters join the run before them; a leading neutral stretch takes the first strong
// script after it.
void ItemiseScripts(std::u32string_view text, std::vector<ShapingBuffer::ScriptRun>& runs) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  runs.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t script = hb_unicode_script(unicode, text[i]);
    if (runs.empty()) {
      runs.push_back({i, i + 1, script});
    } else if (IsNeutralScript(script) || script == runs.back().script) {
      runs.back().end = i + 1;
    } else if (IsNeutralScript(static_cast<hb_script_t>(runs.back().script))) {
      runs.back().end = i + 1;
      runs.back().script = script;
    } else {
      runs.push_back({i, i + 1, script});
    }
  }
}

Rect ExtentsRect(const hb_glyph_extents_t& extents, float scale) {
  // HarfBuzz gives the top-left corner and a downward (negative) height.
  return {static_cast<float>(extents.x_bearing) * scale,
          static_cast<float>(extents.y_bearing + extents.height) * scale,
          static_cast<float>(extents.width) * scale, static_cast<float>(-extents.height) * scale};
}

void RequireSize(float size, const char* name, float maximum) {
  if (!std::isfinite(size) || size <= 0.0F || size > maximum) {
    throw ArgumentOutOfRangeException(std::string(name) + " must be finite and above 0");
  }
}

void AddCommand(void* drawData, OutlineCommand command) {
  static_cast<GlyphOutline*>(drawData)->commands.push_back(command);
}

hb_draw_funcs_t* OutlineFuncs() {
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
          AddCommand(data, {OutlineVerb::MoveTo, {x, y}, {}, {}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
          AddCommand(data, {OutlineVerb::LineTo, {x, y}, {}, {}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
          AddCommand(data, {OutlineVerb::QuadTo, {cx, cy}, {x, y}, {}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) { AddCommand(data, {OutlineVerb::CubicTo, {c1x, c1y}, {c2x, c2y}, {x, y}}); },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
          AddCommand(data, {OutlineVerb::Close, {}, {}, {}});
        }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFromFile(const std::filesystem::path& file, int faceIndex) {
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  impl->faceIndex = faceIndex;
  impl->blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (impl->blob == nullptr) throw IOException("Cannot read font file: " + file.string());
  if (FT_Init_FreeType(&impl->library) != 0) throw InvalidOperationException("FreeType could not start");

  unsigned int length = 0;
  const char* data = hb_blob_get_data(impl->blob, &length);
  FT_Face probe = nullptr;
  if (FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length), 0,
                         &probe) != 0) {
    throw InvalidDataException("Not a usable font file: " + file.string());
  }
  const FT_Long faces = probe->num_faces;
  FT_Done_Face(probe);
  if (faceIndex < 0 || faceIndex >= faces) {
    throw ArgumentOutOfRangeException("faceIndex " + std::to_string(faceIndex) + " is not a face of " + file.string());
  }
  if (FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length),
                         faceIndex, &impl->ftFace) != 0) {
    throw InvalidDataException("Not a usable font face: " + file.string());
  }
  const FT_Face ft = impl->ftFace;
  if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
    throw NotSupportedException("Font face has no outlines: " + file.string());
  }
  impl->familyName = ft->family_name != nullptr ? ft->family_name : "";
  impl->styleName = ft->style_name != nullptr ? ft->style_name : "";
  impl->glyphCount = static_cast<int>(ft->num_glyphs);
  impl->metrics.unitsPerEm = ft->units_per_EM;
  impl->metrics.ascender = ft->ascender;
  impl->metrics.descender = ft->descender;
  impl->metrics.lineGap = ft->height - (ft->ascender - ft->descender);

  impl->face = hb_face_create(impl->blob, static_cast<unsigned int>(faceIndex));
  hb_face_make_immutable(impl->face);
  impl->font = hb_font_create(impl->face);
  hb_font_set_scale(impl->font, ft->units_per_EM, ft->units_per_EM);
  hb_font_make_immutable(impl->font);
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::LoadFromCollection(const std::filesystem::path& file, std::string_view familyName,
                                               std::optional<std::string_view> styleName) {
  const auto location = FontLocator::FindInFile(file, familyName, styleName);
  if (!location) {
    throw ArgumentException("No face of the family \"" + std::string(familyName) + "\" in " + file.string());
  }
  return LoadFromFile(location->path, location->faceIndex);
}

std::shared_ptr<Font> Font::LoadSystemFont(std::string_view familyName, std::optional<std::string_view> styleName) {
  const auto location = FontLocator::Find(familyName, styleName, FontLocator::SystemFontDirectories());
  if (!location) throw ArgumentException("No installed font of the family \"" + std::string(familyName) + "\"");
  return LoadFromFile(location->path, location->faceIndex);
}

std::string Font::familyName() const { return impl_->familyName; }
const std::string& Font::styleName() const { return impl_->styleName; }
const std::filesystem::path& Font::path() const { return impl_->path; }
int Font::faceIndex() const { return impl_->faceIndex; }
int Font::glyphCount() const { return impl_->glyphCount; }
const FaceMetrics& Font::metrics() const { return impl_->metrics; }

std::optional<std::uint32_t> Font::GetGlyphIndex(char32_t codePoint) const {
  hb_codepoint_t glyph = 0;
  if (hb_font_get_nominal_glyph(impl_->font, codePoint, &glyph) == 0 || glyph == 0) return std::nullopt;
  return glyph;
}

void Font::RequireGlyph(std::uint32_t glyphId) const {
  if (glyphId >= static_cast<std::uint32_t>(impl_->glyphCount)) {
    throw ArgumentOutOfRangeException("glyphId " + std::to_string(glyphId) + " is not a glyph of the face");
  }
}

GlyphMetrics Font::GetGlyphMetrics(std::uint32_t glyphId, float size) const {
  RequireGlyph(glyphId);
  RequireSize(size, "size", GlyphSource::kMaxSize);
  const float scale = impl_->metrics.Scale(size);
  GlyphMetrics out;
  out.advance = static_cast<float>(hb_font_get_glyph_h_advance(impl_->font, glyphId)) * scale;
  hb_glyph_extents_t extents{};
  if (hb_font_get_glyph_extents(impl_->font, glyphId, &extents) != 0) out.bounds = ExtentsRect(extents, scale);
  return out;
}

GlyphOutline Font::GetGlyphOutline(std::uint32_t glyphId) const {
  RequireGlyph(glyphId);
  GlyphOutline outline;
  outline.glyphId = glyphId;
  hb_font_get_glyph_shape(impl_->font, glyphId, OutlineFuncs(), &outline);
  return outline;
}

GlyphBitmap Font::RasterizeGlyph(std::uint32_t glyphId, float pixelSize) const {
  RequireGlyph(glyphId);
  RequireSize(pixelSize, "pixelSize", kMaxPixelSize);
  const std::lock_guard<std::mutex> lock(impl_->rasterMutex);
  const FT_Face face = impl_->ftFace;
  const auto charSize = static_cast<FT_F26Dot6>(std::lround(static_cast<double>(pixelSize) * 64.0));
  if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0 ||
      FT_Load_Glyph(face, glyphId, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    throw InvalidDataException("Glyph " + std::to_string(glyphId) + " cannot be rasterised");
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  GlyphBitmap out;
  out.glyphId = glyphId;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.bearingX = slot->bitmap_left;
  out.bearingY = slot->bitmap_top;
  out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0F;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int row = 0; row < out.height; ++row) {
    // A negative pitch stores rows bottom-up; buffer then points at the top row's storage too.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width), source,
                static_cast<std::size_t>(out.width));
  }
  return out;
}

void Font::Shape(std::u32string_view text, float size, ShapingBuffer& buffer,
                 std::vector<ShapedGlyph>& out) const {
  RequireSize(size, "size", GlyphSource::kMaxSize);
  const float scale = impl_->metrics.Scale(size);
  out.clear();
  out.reserve(text.size());
  hb_buffer_t* native = buffer.Native();
  ItemiseScripts(text, buffer.runs);
  for (const ShapingBuffer::ScriptRun& run : buffer.runs) {
    hb_buffer_clear_contents(native);
    hb_buffer_set_cluster_level(native, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    // The whole text is context, so clusters come back as indices into it.
    hb_buffer_add_codepoints(native, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                             static_cast<int>(text.size()), static_cast<unsigned int>(run.begin),
                             static_cast<int>(run.end - run.begin));
    hb_buffer_set_direction(native, HB_DIRECTION_LTR);
    hb_buffer_set_script(native, static_cast<hb_script_t>(run.script));
    hb_buffer_set_language(native, LayoutLanguage());
    hb_shape(impl_->font, native, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(native, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(native, &count);
    for (unsigned int i = 0; i < count; ++i) {
      ShapedGlyph glyph;
      glyph.glyphId = infos[i].codepoint;
      glyph.cluster = infos[i].cluster;
      glyph.advance = static_cast<float>(positions[i].x_advance) * scale;
      glyph.offsetX = static_cast<float>(positions[i].x_offset) * scale;
      glyph.offsetY = static_cast<float>(positions[i].y_offset) * scale;
      hb_glyph_extents_t extents{};
      if (hb_font_get_glyph_extents(impl_->font, glyph.glyphId, &extents) != 0) {
        glyph.bounds = ExtentsRect(extents, scale);
      }
      out.push_back(glyph);
    }
  }
}

}  // namespace oxu::engine
