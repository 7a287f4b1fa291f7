#include "platform/engine/render/mesh_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/mesh_filter.h"
#include "platform/engine/mesh/mesh_renderer.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {
namespace {

constexpr float kAmbient = 0.45F;
constexpr float kDiffuse = 0.6F;

// Light from above, to the left and from behind the camera, in view space.
const Vector3 kLightInView = Vector3(-0.35F, 0.6F, -0.72F).normalized();

std::size_t Pixel(const FrameBuffer& target, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width()) + static_cast<std::size_t>(x);
}

}  // namespace

MeshPainter::MeshPainter(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView)
    : target_(target),
      projection_(projection),
      worldToView_(worldToView),
      depth_(static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(target.height()), std::numeric_limits<float>::infinity()) {}

void MeshPainter::AddOccluder(const Canvas& canvas) {
  auto rect = canvas.GetComponent<RectTransform>();
  if (!rect) return;
  const auto corners = rect->GetWorldCorners();
  std::array<RasterVertex, 4> quad;
  for (std::size_t i = 0; i < 4; ++i) {
    quad[i].view = worldToView_.MultiplyPoint3x4(corners[i]);
    quad[i].canvas = Vector2(quad[i].view.z, 0.0F);
  }
  auto write = [&](const Fragment& f) {
    float& depth = depth_[Pixel(target_, f.x, f.y)];
    depth = std::min(depth, f.canvas.x);
  };
  RasterizeTriangle(projection_, {quad[0], quad[1], quad[2]}, write);
  RasterizeTriangle(projection_, {quad[0], quad[2], quad[3]}, write);
}

void MeshPainter::Paint(const Renderer& renderer) {
  if (!renderer.isVisible()) return;
  if (const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(&renderer)) {
    if (!skin->sharedMesh() || !skin->sharedMesh()->isReadable()) return;
    skin->SkinToWorld(world_, &normals_);
    DrawTriangles(world_, normals_, *skin->sharedMesh(), renderer.sharedMaterials());
    return;
  }
  if (dynamic_cast<const MeshRenderer*>(&renderer) == nullptr) return;
  auto filter = renderer.GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh() || !filter->sharedMesh()->isReadable()) return;
  const Mesh& mesh = *filter->sharedMesh();
  const Matrix4x4 toWorld = renderer.localToWorldMatrix();
  world_.clear();
  normals_.clear();
  for (const auto& v : mesh.vertices()) world_.push_back(toWorld.MultiplyPoint3x4(v));
  for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
    const Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::zero;
    normals_.push_back(toWorld.MultiplyVector(n).normalized());
  }
  DrawTriangles(world_, normals_, mesh, renderer.sharedMaterials());
}

void MeshPainter::DrawTriangles(const std::vector<Vector3>& world, const std::vector<Vector3>& normals, const Mesh& mesh,
                                const std::vector<std::shared_ptr<Material>>& materials) {
  ++renderers_;
  const auto& uv = mesh.uv();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::shared_ptr<Material> material =
        materials.empty() ? nullptr : materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)];
    const Color tint = material && material->HasProperty("_Color") ? material->GetColor("_Color") : Color::white;
    const std::shared_ptr<Texture2D> texture = material ? material->mainTexture() : nullptr;
    const float cutoff = material && material->HasProperty("_Cutoff") ? material->GetFloat("_Cutoff") : 0.0F;
    const auto& triangles = mesh.GetTriangles(s);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      std::array<RasterVertex, 3> corners;
      for (std::size_t k = 0; k < 3; ++k) {
        const auto index = static_cast<std::size_t>(triangles[t + k]);
        RasterVertex& v = corners[k];
        v.view = worldToView_.MultiplyPoint3x4(world[index]);
        const Vector3 normal = worldToView_.MultiplyVector(normals[index]);
        // Two-sided: a normal facing away from the camera is lit as its back face.
        const Vector3 facing = Vector3::Dot(normal, v.view) > 0.0F ? normal * -1.0F : normal;
        const float light = kAmbient + kDiffuse * std::max(0.0F, Vector3::Dot(facing.normalized(), kLightInView));
        v.color = Color(light, light, light, 1.0F);
        v.uv = index < uv.size() ? uv[index] : Vector2::zero;
        v.canvas = Vector2(v.view.z, 0.0F);
      }
      ++triangles_;
      RasterizeTriangle(projection_, corners, [&](const Fragment& f) {
        float& depth = depth_[Pixel(target_, f.x, f.y)];
        if (!(f.canvas.x < depth)) return;
        Color albedo = texture ? texture->Sample(f.uv.x, f.uv.y) : Color::white;
        albedo = Color(albedo.r * tint.r, albedo.g * tint.g, albedo.b * tint.b, albedo.a * tint.a);
        if (cutoff > 0.0F && albedo.a < cutoff) return;
        depth = f.canvas.x;
        target_.Set(f.x, f.y, Color(std::min(1.0F, albedo.r * f.color.r), std::min(1.0F, albedo.g * f.color.g),
                                    std::min(1.0F, albedo.b * f.color.b), 1.0F));
      });
    }
  }
}

}  // namespace oxu::engine
