#pragma once
// The view's scrollable content: page text (vertical), the background list (vertical) and the
// picker's tab row (horizontal). Answers which content scrolls behind a key, in which frame and
// along which axis, how far it can move and where it stands, and applies scroll deltas in
// metres. All state lives in the view's fields.
#include <string>
#include <string_view>

#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuScrollViewports {
 public:
  using View = OxuMockWorkspaceView;
  using RectRef = View::RectRef;
  using Vector3 = engine::Vector3;

  static constexpr float TouchPlaneMetres = 0.025F;

  explicit OxuScrollViewports(View& view) noexcept : view_(view) {}

  bool TryGetScrollViewport(std::string_view sourceKey, ScrollViewportInfo& info) const;
  // The same content with the same identity, and no layout, picker or order change since.
  [[nodiscard]] bool IsScrollViewportCurrent(std::string_view logicalKey, std::string_view identity,
                                             std::uint64_t geometryEpoch) const;
  [[nodiscard]] bool IsPointInsideScrollViewport(std::string_view sourceKey, const Vector3& worldPoint,
                                                 float depthTolerance) const;
  bool TryGetScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame) const;
  bool TryGetRayScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame) const;
  bool TryScrollSurface(std::string_view key, const Vector3& worldPoint, ScrollSurfaceInfo& info) const;
  // Positive deltas move towards the end of the content.
  bool ApplyScrollDelta(std::string_view logicalSource, float deltaMetres);
  bool ApplyRayScrollDelta(std::string_view logicalSource, float deltaMetres);
  void ScrollContent(std::string_view sourceKey, float normalizedDelta);
  // The clipped text frame of a page panel and the height of its content (local units).
  [[nodiscard]] RectRef ContentViewport(const SurfacePtr& surface) const { return ContentViewport(view_, surface); }
  [[nodiscard]] float ContentHeight(const SurfacePtr& surface) const { return ContentHeight(view_, surface); }
  // The same over a const view: a demo document stands in for the panel's own text frame.
  [[nodiscard]] static RectRef ContentViewport(const View& view, const SurfacePtr& surface);
  [[nodiscard]] static float ContentHeight(const View& view, const SurfacePtr& surface);
  // Footer and text offset of a page after its scroll position changed.
  void RefreshScrollPresentation(const SurfacePtr& panel, const View::InstancePtr& page);
  // The page footer: revision and scroll percentage; empty in demo mode.
  [[nodiscard]] static std::string FooterText(const MockInstance& page, bool demo);
  // max(0, row spacing x (applications - 3)): how far the list scrolls.
  [[nodiscard]] float BackgroundMaximumOffset() const;

 private:
  [[nodiscard]] bool QueriesBlocked() const;
  bool ResolveScrollSource(std::string_view sourceKey, bool ray, std::string& logicalKey, RectRef& frame) const;
  bool ApplyDelta(std::string_view logicalSource, float deltaMetres, bool ray);
  [[nodiscard]] SurfacePtr PanelOf(const View::InstancePtr& page) const;
  [[nodiscard]] View::InstancePtr PageOfLogical(std::string_view logicalKey) const;

  View& view_;
};

}  // namespace oxu
