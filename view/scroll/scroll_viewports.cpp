#include "view/scroll/scroll_viewports.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/calibration/calibration_text.h"
#include "view/scroll/scroll_steps.h"
#include "view/surfaces/surface_geometry.h"
#include "view/surfaces/surface_registry.h"

namespace oxu {
namespace {

using engine::Vector3;
using Keys = InteractionKeys;

constexpr std::string_view kBackgroundList = "background:list";
constexpr std::string_view kContentPrefix = "content:";

// The transform of a panel's rectangle; nullptr when the panel or its rectangle is missing.
const engine::Transform* PanelNode(const SurfacePtr& panel) {
  const engine::RectTransform* rect = panel ? panel->rect.get() : nullptr;
  return rect != nullptr ? rect->transform().get() : nullptr;
}

}  // namespace

bool OxuScrollViewports::QueriesBlocked() const {
  return !view_.initialized || !view_.calibrated || view_.settingsOpen || view_.layoutAnimating ||
         view_.safariAnimating;
}

SurfacePtr OxuScrollViewports::PanelOf(const View::InstancePtr& page) const {
  if (!page) return nullptr;
  return page == view_.upper ? view_.upperPanel : view_.lowerPanel;
}

OxuScrollViewports::View::InstancePtr OxuScrollViewports::PageOfLogical(std::string_view logicalKey) const {
  if (!Keys::StartsWith(logicalKey, kContentPrefix)) return nullptr;
  const std::string_view identity = logicalKey.substr(kContentPrefix.size());
  if (view_.upper && view_.upper->identity == identity) return view_.upper;
  if (view_.lower && view_.lower->identity == identity) return view_.lower;
  return nullptr;
}

float OxuScrollViewports::BackgroundMaximumOffset() const { return view_.BackgroundMaximumOffset(); }

OxuScrollViewports::RectRef OxuScrollViewports::ContentViewport(const View& view, const SurfacePtr& surface) {
  if (const auto document = view.demo.ActiveDocument(surface)) return document->viewport;
  return surface ? surface->viewport : RectRef{};
}

float OxuScrollViewports::ContentHeight(const View& view, const SurfacePtr& surface) {
  if (const auto document = view.demo.ActiveDocument(surface)) return document->contentHeight;
  if (!surface || !surface->viewport) return 0.0F;
  // The detail text's rectangle is laid out as tall as its measurement, never below the viewport.
  return std::max(surface->viewport->rect().height(), surface->measuredContentHeight);
}

bool OxuScrollViewports::TryGetScrollViewport(std::string_view sourceKey, ScrollViewportInfo& info) const {
  // Reset field by field, so a caller's record keeps its texts' capacity from frame to frame.
  info.logicalKey.clear();
  info.identity.clear();
  info.viewport = nullptr;
  info.region = engine::Rect();
  info.axisWorld = Vector3();
  info.geometryEpoch = 0;
  info.viewportExtentMetres = info.contentExtentMetres = info.overflowMetres = info.offsetMetres = 0.0F;
  if (QueriesBlocked() || sourceKey.empty()) return false;
  std::string_view key = sourceKey;
  // A button on a page panel stands for its page. Asked many times a frame: the handles are
  // resolved once and the parent compared by address (a shown button's parent is live).
  for (const auto& button : view_.buttonSurfaces) {
    if (button->key != key) continue;
    const engine::RectTransform* rect = button->rect.get();
    if (!OxuSurfaceGeometry::IsShown(rect)) continue;
    const engine::Transform* parent = rect->transform()->ParentRaw();
    if (parent != nullptr && parent == PanelNode(view_.upperPanel)) {
      key = view_.upperPanel->key;
    } else if (parent != nullptr && parent == PanelNode(view_.lowerPanel)) {
      key = view_.lowerPanel->key;
    }
    break;
  }

  RectRef viewport;
  float contentExtent = 0.0F;
  float offset = 0.0F;
  if (key == kBackgroundList ||
      (Keys::StartsWith(key, Keys::AppPrefix) && view_.FindApp(key.substr(Keys::AppPrefix.size())))) {
    if (!view_.backgroundRoot) return false;
    viewport = view_.backgroundRoot;
    contentExtent = viewport->rect().height() + BackgroundMaximumOffset();
    offset = view_.background.PixelOffset();
    info.logicalKey.assign(kBackgroundList);
    info.identity.assign(kBackgroundList);
  } else if (const auto row = view_.picker.TabRowViewport(key)) {
    viewport = row->viewport;
    if (!viewport) return false;
    contentExtent = row->contentExtent;
    offset = row->offset;
    info.logicalKey.assign(row->logicalKey);
    info.identity.assign(row->logicalKey);
  } else {
    auto page = Keys::StartsWith(key, kContentPrefix) ? PageOfLogical(key) : view_.InstanceForSource(key);
    if (!page) return false;
    const SurfacePtr panel = PanelOf(page);
    viewport = ContentViewport(panel);
    if (!viewport) return false;
    contentExtent = ContentHeight(panel);
    offset = page->scrollPosition * std::max(0.0F, contentExtent - viewport->rect().height());
    info.logicalKey.assign(kContentPrefix).append(page->identity);
    info.identity.assign(page->identity);
  }

  const bool horizontal = Keys::StartsWith(info.logicalKey, Keys::PickerPrefix);
  const engine::Rect region = viewport->rect();
  const Vector3 scale = OxuSurfaceGeometry::AbsoluteScale(*viewport);
  const float axisScale = horizontal ? scale.x : scale.y;
  const float viewportExtent = horizontal ? region.width() : region.height();
  info.viewport = viewport;
  info.region = region;
  info.axisWorld = horizontal ? viewport->transform()->right() : viewport->transform()->up();
  info.geometryEpoch = view_.scrollGeometryEpoch;
  info.viewportExtentMetres = viewportExtent * axisScale;
  info.contentExtentMetres = contentExtent * axisScale;
  info.overflowMetres = std::max(0.0F, contentExtent - viewportExtent) * axisScale;
  info.offsetMetres = offset * axisScale;
  return true;
}

bool OxuScrollViewports::IsScrollViewportCurrent(std::string_view logicalKey, std::string_view identity,
                                                 std::uint64_t geometryEpoch) const {
  ScrollViewportInfo info;
  return TryGetScrollViewport(logicalKey, info) && info.identity == identity && info.geometryEpoch == geometryEpoch;
}

bool OxuScrollViewports::IsPointInsideScrollViewport(std::string_view sourceKey, const Vector3& worldPoint,
                                                     float depthTolerance) const {
  if (!OxuSurfaceGeometry::Finite(worldPoint) || !std::isfinite(depthTolerance) || depthTolerance < 0.0F) return false;
  ScrollViewportInfo info;
  if (!TryGetScrollViewport(sourceKey, info)) return false;
  return OxuSurfaceGeometry::Contains(info.viewport, info.region, worldPoint, depthTolerance);
}

bool OxuScrollViewports::ResolveScrollSource(std::string_view sourceKey, bool ray, std::string& logicalKey,
                                             RectRef& frame) const {
  logicalKey.clear();
  frame = nullptr;
  const std::string_view key = sourceKey;
  const bool exempt = ray ? view_.OtherContentDuringDrag(key) : view_.OtherRayContent(key);
  if (QueriesBlocked() || (view_.IsDragging() && !exempt) || key.empty()) return false;
  if (view_.picker.IsOpen()) {
    // A known tab's key starts with the picker's prefix and ":tab:".
    const bool tab = view_.picker.IsKnownTab(key);
    if ((key == Keys::SurfaceSafariPreview || tab) && view_.safariPickerPanel && view_.safariPickerPanel->rect) {
      logicalKey.assign(view_.picker.Prefix());
      frame = view_.safariPickerPanel->rect;
      return true;
    }
  }
  if (Keys::StartsWith(key, Keys::AppPrefix) && view_.FindApp(Keys::AppIdOf(key))) {
    if (!view_.backgroundRoot) return false;
    logicalKey.assign(kBackgroundList);
    frame = view_.backgroundRoot;
    return true;
  }
  const SurfacePtr source = OxuSurfaceRegistry(view_).SurfaceForSource(key);
  if (!source) return false;
  if (Keys::StartsWith(key, Keys::AppPrefix)) {
    if (!view_.backgroundRoot) return false;
    logicalKey.assign(kBackgroundList);
    frame = view_.backgroundRoot;
    return true;
  }
  if (const auto page = view_.InstanceForSource(key)) {
    frame = ContentViewport(source);
    if (!frame) return false;
    logicalKey.assign(kContentPrefix).append(page->identity);
    return true;
  }
  return false;
}

bool OxuScrollViewports::TryGetScrollSurface(std::string_view sourceKey, std::string& logicalKey,
                                             RectRef& frame) const {
  return ResolveScrollSource(sourceKey, false, logicalKey, frame);
}

bool OxuScrollViewports::TryGetRayScrollSurface(std::string_view sourceKey, std::string& logicalKey,
                                                RectRef& frame) const {
  return ResolveScrollSource(sourceKey, true, logicalKey, frame);
}

bool OxuScrollViewports::TryScrollSurface(std::string_view key, const Vector3& worldPoint,
                                          ScrollSurfaceInfo& info) const {
  info = ScrollSurfaceInfo{};
  std::string logicalKey;
  RectRef frame;
  if (!TryGetScrollSurface(key, logicalKey, frame)) return false;
  const OxuSurfaceRegistry registry(view_);
  RectRef touched;
  if (!registry.TryGetSurface(key, touched) || !touched) return false;
  if (!OxuSurfaceGeometry::Contains(touched, registry.VisibleRegion(touched), worldPoint, TouchPlaneMetres)) {
    return false;
  }
  if (!Keys::StartsWith(logicalKey, Keys::PickerPrefix) && view_.picker.Occludes(worldPoint)) return false;
  if (view_.demo.Active() && Keys::StartsWith(logicalKey, kContentPrefix) &&
      !OxuSurfaceGeometry::Contains(frame, worldPoint, TouchPlaneMetres)) {
    return false;
  }
  const bool horizontal = Keys::StartsWith(logicalKey, Keys::PickerPrefix);
  info.key = std::string(key);
  info.scrollKey = logicalKey;
  info.surface = touched;
  info.coordinateSurface = frame;
  info.localPositionMetres = OxuSurfaceGeometry::LocalMetres(*frame, frame->InverseTransformPoint(worldPoint));
  info.axisWorld = horizontal ? frame->transform()->right() : frame->transform()->up();
  return true;
}

bool OxuScrollViewports::ApplyScrollDelta(std::string_view logicalSource, float deltaMetres) {
  return ApplyDelta(logicalSource, deltaMetres, false);
}

bool OxuScrollViewports::ApplyRayScrollDelta(std::string_view logicalSource, float deltaMetres) {
  return ApplyDelta(logicalSource, deltaMetres, true);
}

bool OxuScrollViewports::ApplyDelta(std::string_view logicalSource, float deltaMetres, bool ray) {
  const std::string key(logicalSource);
  // Another page than the dragged one may scroll: by ray during any drag, by touch only while the
  // drag itself is a ray drag.
  bool exempt = false;
  if (view_.IsDragging() && (ray || view_.IsRayDragging())) {
    const auto page = PageOfLogical(key);
    const auto dragged = view_.InstanceForSource(view_.drag.Source());
    exempt = page && page != dragged;
  }
  if (QueriesBlocked() || (view_.IsDragging() && !exempt) || (!view_.DragTrackingAvailable() && !exempt) ||
      !std::isfinite(deltaMetres) || key.empty()) {
    return false;
  }
  if (Keys::StartsWith(key, Keys::PickerPrefix)) return view_.picker.ApplyScrollDelta(key, deltaMetres);
  if (key == kBackgroundList) return view_.ApplyBackgroundListDelta(deltaMetres);
  const auto page = PageOfLogical(key);
  if (!page) return false;
  const SurfacePtr panel = PanelOf(page);
  const RectRef viewport = ContentViewport(panel);
  if (!viewport) return false;
  const float overflow = std::max(0.0F, ContentHeight(panel) - viewport->rect().height()) *
                         OxuSurfaceGeometry::AbsoluteScale(*viewport).y;
  const auto next = OxuScrollSteps::PagePosition(page->scrollPosition, deltaMetres,
                                                 view_.geometry.contentScrollSensitivity, overflow);
  if (!next) return false;
  page->scrollPosition = *next;
  RefreshScrollPresentation(panel, page);
  view_.Emit("local-scroll:" + page->identity);
  return true;
}

void OxuScrollViewports::ScrollContent(std::string_view sourceKey, float normalizedDelta) {
  const std::string key(sourceKey);
  const auto page = view_.InstanceForSource(key);
  if (view_.settingsOpen || !page || view_.layoutAnimating || !view_.calibrated ||
      (view_.IsDragging() && !view_.OtherRayContent(key)) || !std::isfinite(normalizedDelta)) {
    return;
  }
  const float next = engine::Mathf::Clamp01(page->scrollPosition + normalizedDelta);
  if (next == page->scrollPosition) return;
  page->scrollPosition = next;
  RefreshScrollPresentation(PanelOf(page), page);
  view_.Emit("local-scroll:" + page->identity);
}

std::string OxuScrollViewports::FooterText(const MockInstance& page, bool demo) {
  if (demo) return {};
  return "本地状态 " + std::to_string(page.pageRevision) + " · 滚动 " +
         std::to_string(OxuCalibrationText::Percent(page.scrollPosition)) + "% · 张手 3 秒可收回";
}

void OxuScrollViewports::RefreshScrollPresentation(const SurfacePtr& panel, const View::InstancePtr& page) {
  if (!panel || !page) return;
  if (panel->footer) panel->footer->set_text(FooterText(*page, view_.demo.Active()));
  view_.ApplyContentScroll(panel, page, panel == view_.lowerPanel || view_.lower != nullptr);
}

}  // namespace oxu
