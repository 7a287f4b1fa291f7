#pragma once
// The read-only half of the surface registry: which surface a fingertip selects, where a point
// lies against a surface and how deep, and which part of a surface is visible. Works over a const
// view, so the view's const queries forward here directly.
#include <optional>
#include <string>
#include <string_view>

#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuSurfaceLookup {
 public:
  using View = OxuMockWorkspaceView;
  using RectRef = View::RectRef;
  using Vector3 = engine::Vector3;
  using Rect = engine::Rect;

  explicit OxuSurfaceLookup(const View& view) noexcept : view_(view) {}

  // Buttons win over the panels they sit on; later-built surfaces win over earlier ones.
  [[nodiscard]] std::optional<std::string> ContactSource(const Vector3& worldPoint, float depthTolerance) const;
  // The recovery button a fingertip selects while other input is blocked.
  [[nodiscard]] std::optional<std::string> RecoveryContactSource(const Vector3& worldPoint, float depthTolerance) const;
  bool TryGetSurface(std::string_view key, RectRef& surface) const;
  bool TryGetSurfaceContact(std::string_view key, const Vector3& worldPoint, SurfaceContactInfo& info) const;
  // As TryGetSurfaceContact, but leaves `info.key` as it is: for a caller that holds the key itself.
  bool TryPlaceOnSurface(std::string_view key, const Vector3& worldPoint, SurfaceContactInfo& info) const;
  [[nodiscard]] SurfacePtr SurfaceForSource(std::string_view key) const;
  // The part of the surface's rectangle that the background list root does not clip away.
  [[nodiscard]] Rect VisibleRegion(const RectRef& surface) const;
  // As above, given the surface (not none) and its own rectangle.
  [[nodiscard]] Rect VisibleRegion(const RectRef& surface, const Rect& own) const;
  [[nodiscard]] bool ContainsVisible(const SurfacePtr& surface, const Vector3& point, float depthMetres) const;
  [[nodiscard]] bool SurfaceActive(const SurfacePtr& source) const;
  [[nodiscard]] bool RecoveryStateAllowed() const;
  [[nodiscard]] bool Interactive() const;

  [[nodiscard]] static bool IsShown(const SurfacePtr& surface);
  [[nodiscard]] static bool IsSettingsItemKey(std::string_view key);

 private:
  const View& view_;
};

}  // namespace oxu
