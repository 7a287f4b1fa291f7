#pragma once
// MeshPainter: draws scene renderers (skinned meshes in their current pose with blend shapes,
// plain meshes) into a snapshot with a depth buffer of its own. World-space canvases painted
// before take part as occluders: their rectangles are written into the depth buffer, so geometry
// behind a panel is hidden and geometry in front of it covers it.
//
// Shading: the material's "_MainTex" (as last applied, white without one) times "_Color", texels
// below "_Cutoff" discarded (alpha cut-out, drawn opaque otherwise), lit per vertex by one
// directional light over the camera's shoulder plus ambient. Both sides of a triangle are drawn.
#include <cstdint>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/mesh/mesh.h"
#include "platform/engine/mesh/renderer.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/raster.h"
#include "platform/engine/ui/canvas.h"

namespace oxu::engine {

class MeshPainter {
 public:
  MeshPainter(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView);

  // Writes the canvas's rectangle into the depth buffer.
  void AddOccluder(const Canvas& canvas);
  // Draws a visible skinned or plain mesh renderer; others are skipped.
  void Paint(const Renderer& renderer);

  [[nodiscard]] int renderersDrawn() const noexcept { return renderers_; }
  [[nodiscard]] std::uint64_t trianglesDrawn() const noexcept { return triangles_; }

 private:
  void DrawTriangles(const std::vector<Vector3>& world, const std::vector<Vector3>& normals, const Mesh& mesh,
                     const std::vector<std::shared_ptr<Material>>& materials);

  FrameBuffer& target_;
  Projection projection_;
  Matrix4x4 worldToView_;
  std::vector<float> depth_;
  std::vector<Vector3> world_;
  std::vector<Vector3> normals_;
  int renderers_ = 0;
  std::uint64_t triangles_ = 0;
};

}  // namespace oxu::engine
