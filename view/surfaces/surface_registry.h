#pragma once
// The view's registries of touch and ray surfaces and the queries input resolution asks of them:
// which surface a fingertip selects, where a point lies against a surface and how deep, which
// surfaces a ray may hit with what layer and priority, and whether that set changed since a
// result was stamped. All state lives in the view's fields; this class is the behaviour over
// them, so the view can make one wherever it forwards a call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "view/surfaces/surface_lookup.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuSurfaceRegistry {
 public:
  using View = OxuMockWorkspaceView;
  using RectRef = View::RectRef;
  using Vector3 = engine::Vector3;
  using Rect = engine::Rect;

  explicit OxuSurfaceRegistry(View& view) noexcept : view_(view) {}

  // ---- Touch registry ----
  // Registry order: the sources, the tab cards, picker panel and preview, the settings panel and
  // slider contacts, the status panel, then every button in creation order.
  void BuildSurfaceInfoCache();
  // Appends a source once (none and already present sources are skipped).
  void AddSurfaceInfo(const SurfacePtr& source);
  void RefreshSurfaceInfos();
  [[nodiscard]] const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& InteractionSurfaces();
  // The read-only queries (see OxuSurfaceLookup).
  [[nodiscard]] std::optional<std::string> ContactSource(const Vector3& worldPoint, float depthTolerance) const {
    return Lookup().ContactSource(worldPoint, depthTolerance);
  }
  [[nodiscard]] std::optional<std::string> RecoveryContactSource(const Vector3& worldPoint, float depthTolerance) const {
    return Lookup().RecoveryContactSource(worldPoint, depthTolerance);
  }
  bool TryGetSurface(std::string_view key, RectRef& surface) const { return Lookup().TryGetSurface(key, surface); }
  bool TryGetSurfaceContact(std::string_view key, const Vector3& worldPoint, SurfaceContactInfo& info) const {
    return Lookup().TryGetSurfaceContact(key, worldPoint, info);
  }
  [[nodiscard]] SurfacePtr SurfaceForSource(std::string_view key) const { return Lookup().SurfaceForSource(key); }
  [[nodiscard]] Rect VisibleRegion(const RectRef& surface) const { return Lookup().VisibleRegion(surface); }
  [[nodiscard]] bool ContainsVisible(const SurfacePtr& surface, const Vector3& point, float depthMetres) const {
    return Lookup().ContainsVisible(surface, point, depthMetres);
  }

  // ---- Contact feedback (side 0 left, 1 right; other sides do nothing) ----
  void SetContactFeedback(int side, std::string_view key, const Vector3& worldContact);
  void ClearContactFeedback(int side);
  void ClearContactFeedback();
  // Every surface back to its base colour, then the highlights and the touched surfaces tinted.
  void ResetSurfaceColors();

  // ---- Ray registry ----
  // Rebuilds the ray list and advances the revision exactly when the set or geometry changed.
  void RefreshRaySurfaces();
  [[nodiscard]] View::RayList RaySurfaces();
  [[nodiscard]] std::uint64_t RaySurfaceRevision();
  bool TryGetRaySurface(std::string_view key, RaySurfaceInfoPtr& info);
  bool TryGetRaySourceIdentity(std::string_view key, std::string& identity);
  // The surface's pose relative to the view, with wings in their movement-fold pose taken at
  // their normal pose so that folding during head movement is not a change.
  [[nodiscard]] engine::Matrix4x4 SurfaceLocalMatrix(const RectRef& surface) const;
  // Same key, identity, object, exact region, flags, layer and priority, and matrices equal
  // within float noise (squared difference below 1e-10 per column).
  [[nodiscard]] static bool SameRayGeometry(const RayGeometryState& a, const RayGeometryState& b);

  // Surface key helpers shared with the scroll and calibration collaborators.
  [[nodiscard]] static bool IsShown(const SurfacePtr& surface) { return OxuSurfaceLookup::IsShown(surface); }
  [[nodiscard]] static bool IsSettingsItemKey(std::string_view key) { return OxuSurfaceLookup::IsSettingsItemKey(key); }

 private:
  using RayRows = OxuRayRefreshRows;

  void HideFeedback(int side);
  [[nodiscard]] OxuSurfaceLookup Lookup() const noexcept { return OxuSurfaceLookup(view_); }
  [[nodiscard]] bool SurfaceActive(const SurfacePtr& source) const { return Lookup().SurfaceActive(source); }
  [[nodiscard]] bool RecoveryStateAllowed() const { return Lookup().RecoveryStateAllowed(); }
  [[nodiscard]] bool Interactive() const { return Lookup().Interactive(); }
  // Keeps the staged row for a shown item with a key, with its surface, region and scroll axis.
  void AddRaySurface(RayRows& rows, const SurfacePtr& item, const RectRef& scrollFrame = nullptr) const;
  // What every row's geometry is read against besides its own transforms.
  struct RayGeometryContext {
    const engine::Transform* listRoot = nullptr;
    const engine::Transform* view = nullptr;
    bool unfolded = false;
  };
  [[nodiscard]] RayGeometryContext GeometryContext() const;
  // The region, scroll axis and matrix of row index, from the row's surface and scroll frame.
  void PlaceRayGeometry(RayRows& rows, std::size_t index, const engine::Transform* frame, bool pickerAxis,
                        const RayGeometryContext& context) const;
  // The refresh past the check that the kept list is current.
  void RebuildRaySurfaces(std::uint64_t activation, std::uint64_t viewChain);
  // Renews the geometry of the rows of the last fill; false when a page's scroll frame moved to
  // another viewport, which only a fill reads.
  [[nodiscard]] bool RenewRayGeometry(RayRows& rows) const;
  void FillRaySurfaces(RayRows& rows) const;
  void AddRecenterControls(RayRows& rows) const;
  [[nodiscard]] bool IsOnPanel(const SurfacePtr& button, const SurfacePtr& panel) const;
  [[nodiscard]] bool TryFoldedWingPose(const engine::RectTransform& rect, engine::Matrix4x4& matrix) const;

  View& view_;
};

}  // namespace oxu
