#pragma once
// SnapshotRenderer: draws what a camera sees of the world-space UI into an image, in software.
//
// Every active, enabled world-space canvas is drawn over a passthrough stand-in (or the camera's
// opaque clear colour). Canvases that sort on their own (roots, and nested canvases with
// overrideSorting) are ordered by sorting order, then farther first, then hierarchy order; inside
// one, graphics are drawn depth first in hierarchy order. Images sample their sprite's texture as
// it was last applied; text draws the real glyph coverage of its font; custom meshes draw as filled.
// Group alpha multiplies, RectMask2D clips to its canvas rectangle, Mask clips through a stencil.
// Inactive, disabled, fully transparent, clipped and behind-the-camera parts are not drawn.
// Scene meshes (skinned and plain renderers) are drawn after the canvases, lit and textured, and
// depth-tested against them (mesh_painter.h); line renderers follow as camera-facing ribbons, and
// shapes of SnapshotShapeSource components (hands) are drawn last, over everything.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/glyph_cache.h"
#include "platform/engine/render/raster.h"
#include "platform/engine/ui/camera.h"

namespace oxu::engine {

struct SnapshotOptions {
  int width = 1280;
  int height = 960;
  // None: the main camera, else the object "CenterEyeAnchor" with the headset's default view.
  Ref<Camera> camera;
  // World height of the stand-in room's floor.
  float floorY = -1.6F;
};

struct SnapshotStats {
  int canvases = 0;
  int graphics = 0;
  // Scene mesh renderers drawn (after the canvases, depth-tested against them).
  int meshes = 0;
  int lines = 0;
  std::uint64_t triangles = 0;
  std::size_t shapes = 0;  // of SnapshotShapeSource components, drawn over the canvases
};

class SnapshotRenderer {
 public:
  // Vertical field of view used for a centre-eye anchor without a Camera component.
  static constexpr float kHeadsetFieldOfView = 90.0F;

  // Throws InvalidOperationException("SNAPSHOT_CAMERA_MISSING") when there is no camera to render
  // from, and ArgumentOutOfRangeException for a size outside 1..16384.
  [[nodiscard]] FrameBuffer Render(const SnapshotOptions& options = {});
  // Renders and writes a PNG (replacing the file atomically).
  void RenderToPng(const std::filesystem::path& path, const SnapshotOptions& options = {});

  [[nodiscard]] const SnapshotStats& lastStats() const noexcept { return stats_; }

 private:
  void PaintMeshes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView);

  GlyphCache glyphs_;
  SnapshotStats stats_;
};

}  // namespace oxu::engine
