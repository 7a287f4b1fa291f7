#include "platform/engine/render/snapshot_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/render/canvas_painter.h"
#include "platform/engine/render/line_painter.h"
#include "platform/engine/render/mesh_painter.h"
#include "platform/engine/render/passthrough_backdrop.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/render/shape_painter.h"
#include "platform/engine/ui/canvas.h"

namespace oxu::engine {
namespace {

struct ViewSetup {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  float fieldOfView = 60.0F;
  float nearPlane = 0.3F;
  float farPlane = 1000.0F;
  bool solidClear = false;
  Color clearColor = Color::clear;
};

ViewSetup FromCamera(const Camera& camera) {
  const Transform& node = *camera.transform();
  return {node.position(),
          node.rotation(),
          camera.fieldOfView(),
          camera.nearClipPlane(),
          camera.farClipPlane(),
          camera.clearFlags() == CameraClearFlags::SolidColor,
          camera.backgroundColor()};
}

ViewSetup ResolveView(const SnapshotOptions& options) {
  if (options.camera) return FromCamera(*options.camera);
  if (auto main = Camera::main()) return FromCamera(*main);
  if (auto anchor = GameObject::Find("CenterEyeAnchor")) {
    if (auto camera = anchor->GetComponent<Camera>()) return FromCamera(*camera);
    const Transform& node = *anchor->transform();
    ViewSetup view;
    view.position = node.position();
    view.rotation = node.rotation();
    view.fieldOfView = SnapshotRenderer::kHeadsetFieldOfView;
    view.nearPlane = 0.01F;
    return view;
  }
  throw InvalidOperationException("SNAPSHOT_CAMERA_MISSING");
}

// Sibling indices from the root down, for hierarchy order.
std::vector<int> HierarchyPath(const Transform& node) {
  std::vector<int> path;
  for (const Transform* at = &node; at != nullptr; at = at->ParentRaw()) path.push_back(at->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

struct Batch {
  Ref<Canvas> canvas;
  int order = 0;
  float depth = 0.0F;
  std::size_t rootIndex = 0;
  std::vector<int> path;
};

std::vector<Batch> CollectBatches(const Matrix4x4& worldToView) {
  std::vector<Batch> batches;
  std::vector<const Canvas*> roots;
  for (const auto& canvas : Object::FindObjectsOfType<Canvas>()) {
    if (!canvas->isActiveAndEnabled() || !canvas->sortsOnItsOwn()) continue;
    const auto root = canvas->rootCanvas();
    if (root->renderMode() != RenderMode::WorldSpace) continue;
    auto known = std::find(roots.begin(), roots.end(), root.get());
    if (known == roots.end()) known = roots.insert(roots.end(), root.get());
    Batch batch;
    batch.canvas = canvas;
    batch.order = canvas->effectiveSortingOrder();
    batch.depth = worldToView.MultiplyPoint3x4(root->transform()->position()).z;
    batch.rootIndex = static_cast<std::size_t>(known - roots.begin());
    batch.path = HierarchyPath(*canvas->transform());
    batches.push_back(std::move(batch));
  }
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.rootIndex != b.rootIndex) return a.rootIndex < b.rootIndex;
    return a.path < b.path;
  });
  return batches;
}

}  // namespace

void SnapshotRenderer::PaintMeshes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView) {
  MeshPainter meshes(target, projection, worldToView);
  for (const Batch& batch : CollectBatches(worldToView)) meshes.AddOccluder(*batch.canvas);
  for (const auto& renderer : Object::FindObjectsOfType<Renderer>()) meshes.Paint(*renderer);
  stats_.meshes = meshes.renderersDrawn();
  stats_.triangles += meshes.trianglesDrawn();
}

FrameBuffer SnapshotRenderer::Render(const SnapshotOptions& options) {
  FrameBuffer target(options.width, options.height);
  const ViewSetup view = ResolveView(options);
  Projection projection;
  projection.width = options.width;
  projection.height = options.height;
  projection.tanHalfFov = Mathf::Tan(view.fieldOfView * Mathf::Deg2Rad * 0.5F);
  projection.aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
  projection.nearPlane = std::max(view.nearPlane, 1e-4F);
  projection.farPlane = std::max(view.farPlane, projection.nearPlane * 2.0F);

  DrawPassthroughBackdrop(target, projection, {view.position, view.rotation, options.floorY});
  if (view.solidClear && view.clearColor.a > 0.0F) {
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) target.Blend(x, y, view.clearColor);
    }
  }

  const Matrix4x4 worldToView = Matrix4x4::TRS(view.position, view.rotation, Vector3::one).inverse();
  stats_ = {};
  CanvasPainter painter(target, glyphs_, projection, worldToView);
  for (const Batch& batch : CollectBatches(worldToView)) {
    painter.Paint(*batch.canvas);
    ++stats_.canvases;
  }
  PaintMeshes(target, projection, worldToView);
  LinePainter lines(target, projection, worldToView, view.position);
  lines.PaintAll();
  stats_.graphics = painter.graphicsDrawn();
  stats_.lines = lines.linesDrawn();
  stats_.triangles = painter.trianglesDrawn() + lines.trianglesDrawn();
  stats_.shapes = PaintSnapshotShapes(target, projection, worldToView);
  return target;
}

void SnapshotRenderer::RenderToPng(const std::filesystem::path& path, const SnapshotOptions& options) {
  const FrameBuffer frame = Render(options);
  PngImage image;
  image.width = frame.width();
  image.height = frame.height();
  image.rgba = frame.ToRgba8();
  WritePng(path, image);
}

}  // namespace oxu::engine
