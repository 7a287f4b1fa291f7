#include "platform/engine/render/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace oxu::engine {
namespace {

// The UI shader's alpha clip for stencil writes.
constexpr float kMaskAlphaClip = 0.001F;
constexpr int kMaxStencilLevel = 255;
constexpr int kMaxGlyphPixels = 1024;

bool SortsOnItsOwnHere(const Transform& node, const Canvas& batch) {
  for (const auto& canvas : node.gameObjectRaw().GetComponents<Canvas>()) {
    if (canvas.get() != &batch && canvas->enabled() && canvas->sortsOnItsOwn()) return true;
  }
  return false;
}

float Coverage(const GlyphBitmap& bitmap, const Vector2& uv) {
  if (bitmap.width == 0 || bitmap.height == 0) return 0.0F;
  // Rows run top to bottom; v runs bottom to top.
  const float fx = uv.x * static_cast<float>(bitmap.width) - 0.5F;
  const float fy = (1.0F - uv.y) * static_cast<float>(bitmap.height) - 0.5F;
  const float x0f = std::floor(fx);
  const float y0f = std::floor(fy);
  const float tx = fx - x0f;
  const float ty = fy - y0f;
  const auto at = [&](float xf, float yf) {
    const int x = static_cast<int>(xf);
    const int y = static_cast<int>(yf);
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0.0F;
    return static_cast<float>(bitmap.At(x, y)) / 255.0F;
  };
  const float top = at(x0f, y0f) * (1.0F - tx) + at(x0f + 1.0F, y0f) * tx;
  const float bottom = at(x0f, y0f + 1.0F) * (1.0F - tx) + at(x0f + 1.0F, y0f + 1.0F) * tx;
  return top * (1.0F - ty) + bottom * ty;
}

}  // namespace

struct CanvasPainter::Context {
  Matrix4x4 localToView;
  Matrix4x4 localToCanvas;
  std::optional<Rect> clip;
  Color tint;  // the material's colour with the group alpha folded in
  int level = 0;
  Pass pass = Pass::Draw;
};

void CanvasPainter::Paint(const Canvas& batch) {
  worldToCanvas_ = batch.rootCanvas()->transform()->worldToLocalMatrix();
  target_.ClearStencil();
  Visit(*batch.transform(), batch, 0);
}

void CanvasPainter::Visit(const Transform& node, const Canvas& batch, int level) {
  const GameObject& object = node.gameObjectRaw();
  if (!object.activeInHierarchy()) return;
  if (&node != batch.transform().get() && SortsOnItsOwnHere(node, batch)) return;

  Ref<Mask> mask;
  for (const auto& candidate : object.GetComponents<Mask>()) {
    if (candidate->MaskEnabled()) {
      mask = candidate;
      break;
    }
  }
  const Ref<Graphic> maskGraphic = mask ? mask->graphic() : Ref<Graphic>{};
  const bool masking = mask && level < kMaxStencilLevel;
  std::vector<std::uint8_t> savedStencil;
  if (masking) savedStencil = target_.stencil();

  for (const auto& graphic : object.GetComponents<Graphic>()) {
    if (masking && graphic == maskGraphic) {
      DrawGraphic(*graphic, level, mask->showMaskGraphic() ? Pass::WriteMask : Pass::WriteMaskHidden);
    } else {
      DrawGraphic(*graphic, level, Pass::Draw);
    }
  }
  const int childLevel = masking ? level + 1 : level;
  for (int i = 0; i < node.childCount(); ++i) Visit(node.ChildAt(i), batch, childLevel);
  if (masking) target_.RestoreStencil(std::move(savedStencil));
}

void CanvasPainter::DrawGraphic(Graphic& graphic, int level, Pass pass) {
  if (!graphic.isActiveAndEnabled()) return;
  const Transform& node = *graphic.transform();
  const float groupAlpha = EffectiveGroupAlpha(node);
  if (groupAlpha <= 0.0F) return;
  Context context;
  context.clip = ClipRectFor(node);
  if (context.clip && (context.clip->width() <= 0.0F || context.clip->height() <= 0.0F)) return;
  const auto material = graphic.material();
  context.tint = material->HasProperty("_Color") ? material->color() : Color::white;
  context.tint.a *= groupAlpha;
  if (context.tint.a <= 0.0F && pass == Pass::Draw) return;
  const Matrix4x4 localToWorld = node.localToWorldMatrix();
  context.localToView = worldToView_ * localToWorld;
  context.localToCanvas = worldToCanvas_ * localToWorld;
  context.level = level;
  context.pass = pass;
  ++graphics_;
  if (auto* text = dynamic_cast<Text*>(&graphic)) {
    DrawText(*text, context);
  } else {
    DrawMesh(graphic, context);
  }
}

namespace {

// Runs the fragment stage shared by meshes and glyphs: clip, stencil, colour and blending.
template <typename Shade>
struct FragmentStage {
  FrameBuffer& target;
  const std::optional<Rect>& clip;
  int level;
  bool writeMask;
  bool drawColor;
  Shade shade;

  void operator()(const Fragment& f) {
    if (clip && !(f.canvas.x >= clip->xMin() && f.canvas.x <= clip->xMax() && f.canvas.y >= clip->yMin() &&
                  f.canvas.y <= clip->yMax())) {
      return;
    }
    if (target.StencilAt(f.x, f.y) != level) return;
    const Color c = shade(f);
    if (writeMask) {
      if (c.a <= kMaskAlphaClip) return;
      target.SetStencil(f.x, f.y, static_cast<std::uint8_t>(level + 1));
    }
    if (drawColor && c.a > 0.0F) target.Blend(f.x, f.y, c);
  }
};

template <typename Shade>
FragmentStage<Shade> MakeStage(FrameBuffer& target, const std::optional<Rect>& clip, int level, bool writeMask,
                               bool drawColor, Shade shade) {
  return FragmentStage<Shade>{target, clip, level, writeMask, drawColor, std::move(shade)};
}

RasterVertex ToRaster(const Matrix4x4& toView, const Matrix4x4& toCanvas, const Vector3& position, const Color& color,
                      const Vector2& uv) {
  const Vector3 canvas = toCanvas.MultiplyPoint3x4(position);
  return {toView.MultiplyPoint3x4(position), color, uv, Vector2(canvas.x, canvas.y)};
}

}  // namespace

void CanvasPainter::DrawMesh(Graphic& graphic, const Context& context) {
  const UIMesh& mesh = graphic.mesh();
  const auto texture = graphic.mainTexture();
  const Color tint = context.tint;
  auto stage = MakeStage(target_, context.clip, context.level, context.pass != Pass::Draw,
                         context.pass != Pass::WriteMaskHidden,
                         [&texture, tint](const Fragment& f) { return f.color * texture->Sample(f.uv.x, f.uv.y) * tint; });
  std::vector<RasterVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (const UIVertex& v : mesh.vertices) {
    vertices.push_back(ToRaster(context.localToView, context.localToCanvas, v.position, static_cast<Color>(v.color),
                                Vector2(v.uv0.x, v.uv0.y)));
  }
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto at = [&](std::size_t k) -> const RasterVertex& {
      return vertices[static_cast<std::size_t>(mesh.indices[i + k])];
    };
    RasterizeTriangle(projection_, {at(0), at(1), at(2)}, stage);
    ++triangles_;
  }
}

void CanvasPainter::DrawText(Text& text, const Context& context) {
  const auto& font = text.font();
  if (!font || text.fontSize() <= 0) return;
  const TextLayout& layout = text.layout();
  if (layout.glyphs().empty()) return;
  const UIMesh& mesh = text.mesh();
  const Color color = mesh.vertices.empty() ? text.color() : static_cast<Color>(mesh.vertices.front().color);

  // Glyphs are rasterised at the size they appear on screen at the text's centre.
  const Vector2 centre = text.rectTransform()->rect().center();
  const Vector3 a = context.localToView.MultiplyPoint3x4(Vector3(centre.x, centre.y, 0.0F));
  const Vector3 b = context.localToView.MultiplyPoint3x4(Vector3(centre.x + 1.0F, centre.y, 0.0F));
  const Vector3 c = context.localToView.MultiplyPoint3x4(Vector3(centre.x, centre.y + 1.0F, 0.0F));
  float pixelsPerUnit = 1.0F;
  if (a.z > projection_.nearPlane) {
    const Vector2 sa = projection_.ToScreen(a);
    pixelsPerUnit = std::max((projection_.ToScreen(b) - sa).magnitude(), (projection_.ToScreen(c) - sa).magnitude());
  }
  const float fontSize = static_cast<float>(text.fontSize());
  const float wanted = fontSize * (std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0F);
  const int pixelSize = std::clamp(static_cast<int>(std::ceil(wanted)), 1, kMaxGlyphPixels);

  const Color tint = context.tint * color;
  for (const GlyphQuad& quad : layout.glyphs()) {
    const CachedGlyph& glyph = glyphs_.Get(font, quad.glyphId, fontSize, pixelSize);
    if (glyph.bitmap.width == 0 || glyph.bitmap.height == 0) continue;
    const Rect r(quad.rect.xMin() + glyph.bitmapRect.xMin(), quad.rect.yMin() + glyph.bitmapRect.yMin(),
                 glyph.bitmapRect.width(), glyph.bitmapRect.height());
    const GlyphBitmap& bitmap = glyph.bitmap;
    auto stage = MakeStage(target_, context.clip, context.level, context.pass != Pass::Draw,
                           context.pass != Pass::WriteMaskHidden, [&bitmap, tint](const Fragment& f) {
                             Color shaded = tint;
                             shaded.a *= Coverage(bitmap, f.uv);
                             return shaded;
                           });
    const auto corner = [&](float x, float y, float u, float v) {
      return ToRaster(context.localToView, context.localToCanvas, Vector3(x, y, 0.0F), Color::white, Vector2(u, v));
    };
    const RasterVertex v0 = corner(r.xMin(), r.yMin(), 0, 0);
    const RasterVertex v1 = corner(r.xMin(), r.yMax(), 0, 1);
    const RasterVertex v2 = corner(r.xMax(), r.yMax(), 1, 1);
    const RasterVertex v3 = corner(r.xMax(), r.yMin(), 1, 0);
    RasterizeTriangle(projection_, {v0, v1, v2}, stage);
    RasterizeTriangle(projection_, {v2, v3, v0}, stage);
    triangles_ += 2;
  }
}

}  // namespace oxu::engine
