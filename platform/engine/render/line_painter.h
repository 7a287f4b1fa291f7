#pragma once
// LinePainter: draws the enabled line renderers of the world as camera-facing ribbons, after the
// canvases (lines carry no depth test either, as the engine's transparent lines do not).
#include <cstdint>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/raster.h"

namespace oxu::engine {

class LineRenderer;

class LinePainter {
 public:
  LinePainter(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView,
              const Vector3& eye)
      : target_(target), projection_(projection), worldToView_(worldToView), eye_(eye) {}

  // Every visible line renderer, in creation order.
  void PaintAll();
  void Paint(const LineRenderer& line);

  [[nodiscard]] int linesDrawn() const noexcept { return lines_; }
  [[nodiscard]] std::uint64_t trianglesDrawn() const noexcept { return triangles_; }

 private:
  void Quad(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1, const Color& ca,
            const Color& cb);

  FrameBuffer& target_;
  Projection projection_;
  Matrix4x4 worldToView_;
  Vector3 eye_;
  int lines_ = 0;
  std::uint64_t triangles_ = 0;
};

}  // namespace oxu::engine
