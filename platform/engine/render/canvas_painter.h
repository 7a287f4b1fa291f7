#pragma once
// CanvasPainter: draws one sorting batch of a canvas (its subtree down to nested canvases that sort
// on their own) into a frame buffer, with masks, clipping, group alpha and text glyphs.
#include <cstdint>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/glyph_cache.h"
#include "platform/engine/render/raster.h"
#include "platform/engine/ui/canvas.h"

namespace oxu::engine {

class Graphic;
class Text;

class CanvasPainter {
 public:
  CanvasPainter(FrameBuffer& target, GlyphCache& glyphs, const Projection& projection, const Matrix4x4& worldToView)
      : target_(target), glyphs_(glyphs), projection_(projection), worldToView_(worldToView) {}

  void Paint(const Canvas& batch);

  [[nodiscard]] int graphicsDrawn() const noexcept { return graphics_; }
  [[nodiscard]] std::uint64_t trianglesDrawn() const noexcept { return triangles_; }

 private:
  enum class Pass { Draw, WriteMask, WriteMaskHidden };
  struct Context;

  void Visit(const Transform& node, const Canvas& batch, int level);
  void DrawGraphic(Graphic& graphic, int level, Pass pass);
  void DrawText(Text& text, const Context& context);
  void DrawMesh(Graphic& graphic, const Context& context);

  FrameBuffer& target_;
  GlyphCache& glyphs_;
  Projection projection_;
  Matrix4x4 worldToView_;
  Matrix4x4 worldToCanvas_;
  int graphics_ = 0;
  std::uint64_t triangles_ = 0;
};

}  // namespace oxu::engine
