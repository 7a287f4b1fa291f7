/*
 * Finds surfaces by fingertip position or by key in the view's lists and reports how a point lies
 * against them, without changing the view. The fingertip queries walk buttons and sources
 * backwards so that a later entry wins, and the calibration, settings, animation and drag flags
 * decide which lists are asked at all. Lookups by key walk forwards and feed the contact
 * placement. VisibleRegion supplies the clipping by the background list root to both the contact
 * placement and the source hit test.
 */
#include "view/surfaces/surface_lookup.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/surfaces/surface_geometry.h"

namespace oxu {
namespace {

using engine::Rect;
using engine::Vector3;
using Keys = InteractionKeys;

}  // namespace

bool OxuSurfaceLookup::IsShown(const SurfacePtr& surface) {
  return surface && OxuSurfaceGeometry::IsShown(surface->rect);
}

bool OxuSurfaceLookup::IsSettingsItemKey(std::string_view key) {
  return key == Keys::SurfaceSettings || Keys::StartsWith(key, Keys::SettingsSliderPrefix) ||
         Keys::IsSettingsControlKey(key);
}

bool OxuSurfaceLookup::RecoveryStateAllowed() const {
  // Both must hold: a pending recovery opens nothing until the first calibration has been
  // completed.
  return view_.initialCalibrationCompleted && view_.notificationRecoveryPending;
}

bool OxuSurfaceLookup::Interactive() const { return !view_.layoutAnimating && !view_.safariAnimating; }

bool OxuSurfaceLookup::SurfaceActive(const SurfacePtr& source) const {
  const std::string& key = source->key;
  if (!view_.calibrated && !RecoveryStateAllowed()) return false;
  if (!view_.calibrated && key != Keys::Recenter) return false;
  if (!IsShown(source)) return false;
  // Settled before the general rule at the end, which refuses every key while settings are open.
  if (source == view_.settingsPanel || IsSettingsItemKey(key)) return view_.settingsOpen;
  // Recovery keys stay active during animations and with settings open, where the last line would
  // turn them down.
  if (Keys::IsRecoveryKey(key)) return true;
  return !view_.settingsOpen && view_.calibrated && Interactive();
}

std::optional<std::string> OxuSurfaceLookup::ContactSource(const Vector3& worldPoint, float depthTolerance) const {
  if (view_.settingsOpen) {
    // The settings panel answers for itself: its buttons from the last built, then its sliders.
    if (!view_.initialized || !view_.calibrated) return std::nullopt;
    for (auto it = view_.buttonSurfaces.rbegin(); it != view_.buttonSurfaces.rend(); ++it) {
      const std::string& key = (*it)->key;
      if (Keys::IsSettingsControlKey(key) && OxuSurfaceGeometry::Contains((*it)->rect, worldPoint, depthTolerance)) {
        return key;
      }
    }
    for (const auto& source : view_.surfaceInfoSources) {
      const std::string& key = source->key;
      if (Keys::StartsWith(key, Keys::SettingsSliderPrefix) &&
          OxuSurfaceGeometry::Contains(source->rect, worldPoint, depthTolerance)) {
        return key;
      }
    }
    // Returning here keeps a touch that misses the settings items from reaching the workspace
    // surfaces behind them.
    return std::nullopt;
  }
  if (!view_.initialized || !view_.calibrated || !Interactive() || view_.IsDragging()) return std::nullopt;
  for (auto it = view_.buttonSurfaces.rbegin(); it != view_.buttonSurfaces.rend(); ++it) {
    const std::string& key = (*it)->key;
    // Recovery buttons are left to RecoveryContactSource and settings controls to the branch
    // above.
    if (key.empty() || Keys::IsRecoveryKey(key) || Keys::IsSettingsControlKey(key) ||
        Keys::StartsWith(key, Keys::PickerPrefix)) {
      continue;
    }
    if (OxuSurfaceGeometry::Contains((*it)->rect, worldPoint, depthTolerance)) return key;
  }
  for (auto it = view_.sourceSurfaces.rbegin(); it != view_.sourceSurfaces.rend(); ++it) {
    const std::string& key = (*it)->key;
    // Sources are tested against their visible part, so the portion of a card that the list root
    // clips away cannot be touched.
    if (!key.empty() && ContainsVisible(*it, worldPoint, depthTolerance)) return key;
  }
  return std::nullopt;
}

std::optional<std::string> OxuSurfaceLookup::RecoveryContactSource(const Vector3& worldPoint,
                                                                     float depthTolerance) const {
  if (!view_.initialized || !(view_.calibrated || RecoveryStateAllowed())) return std::nullopt;
  for (auto it = view_.buttonSurfaces.rbegin(); it != view_.buttonSurfaces.rend(); ++it) {
    const std::string& key = (*it)->key;
    if (!Keys::IsRecoveryKey(key) || (!view_.calibrated && key != Keys::Recenter)) continue;
    if (OxuSurfaceGeometry::Contains((*it)->rect, worldPoint, depthTolerance)) return key;
  }
  return std::nullopt;
}

bool OxuSurfaceLookup::TryGetSurface(std::string_view key, RectRef& surface) const {
  // Cleared first, so a failed lookup does not leave the caller's earlier surface in place.
  surface = nullptr;
  if (!view_.initialized || key.empty()) return false;
  const auto found = [&](const SurfacePtr& candidate) {
    surface = candidate->rect;
    return true;
  };
  if (Keys::StartsWith(key, Keys::SettingsSliderPrefix)) {
    for (const auto& source : view_.surfaceInfoSources) {
      if (source->key == key && IsShown(source)) return found(source);
    }
  }
  // The settings panel, the status panel and the background root are returned without a visibility
  // test. A caller that needs them shown has to check, as TryPlaceOnSurface does for its active
  // flag.
  if (key == Keys::SurfaceSettings && view_.settingsOpen && view_.settingsPanel) return found(view_.settingsPanel);
  for (const auto& card : view_.safariTabCards) {
    if (card->key == key && IsShown(card)) return found(card);
  }
  for (const auto& button : view_.buttonSurfaces) {
    if (button->key == key && IsShown(button)) return found(button);
  }
  for (const auto& source : view_.sourceSurfaces) {
    if (source->key == key && IsShown(source)) return found(source);
  }
  if (key == Keys::SurfaceStatus && view_.statePanel) return found(view_.statePanel);
  if (key == "background:return" && view_.backgroundRoot) {
    surface = view_.backgroundRoot;
    return true;
  }
  if (key == Keys::SurfaceSafariPicker && IsShown(view_.safariPickerPanel)) return found(view_.safariPickerPanel);
  if (key == Keys::SurfaceSafariPreview && IsShown(view_.safariPreview)) return found(view_.safariPreview);
  return false;
}

bool OxuSurfaceLookup::TryGetSurfaceContact(std::string_view key, const Vector3& worldPoint,
                                              SurfaceContactInfo& info) const {
  // The key argument must not view info.key, which is emptied before the argument is read. After a
  // failure info.key stays empty.
  info.key.clear();
  if (!TryPlaceOnSurface(key, worldPoint, info)) return false;
  info.key.assign(key);
  return true;
}

bool OxuSurfaceLookup::TryPlaceOnSurface(std::string_view key, const Vector3& worldPoint,
                                           SurfaceContactInfo& info) const {
  // Asked every frame: the key keeps its buffer.
  std::string keyBuffer = std::move(info.key);
  // A full reset, so a failed lookup carries no region, position or active flag over from the
  // previous call.
  info = SurfaceContactInfo{};
  info.key = std::move(keyBuffer);
  RectRef surface;
  if (!TryGetSurface(key, surface)) return false;
  const engine::RectTransform* rect = surface.get();  // resolved once for every use below
  if (rect == nullptr) return false;
  info.surface = surface;
  info.region = VisibleRegion(surface, rect->rect());
  info.localPosition = rect->InverseTransformPoint(worldPoint);
  // At world scale 0.001 the local point (120, 40, -5) becomes (0.12, 0.04, -0.005) metres:
  // depthMetres is 0.005, and the negative signed depth puts the point in front of the surface.
  info.localPositionMetres = OxuSurfaceGeometry::LocalMetres(*rect, info.localPosition);
  info.signedDepthMetres = info.localPositionMetres.z;  // positive behind the surface
  info.depthMetres = std::fabs(info.signedDepthMetres);
  // Holds at any depth; a caller that needs nearness has to compare depthMetres as well.
  info.containsXY = info.localPosition.x >= info.region.xMin() && info.localPosition.x < info.region.xMax() &&
                    info.localPosition.y >= info.region.yMin() && info.localPosition.y < info.region.yMax();
  // The position is filled in either way. Before calibration only Recenter can be active, and only
  // while recovery is allowed.
  info.active = OxuSurfaceGeometry::IsShown(rect) &&
                (view_.calibrated || (RecoveryStateAllowed() && key == Keys::Recenter));
  return true;
}

SurfacePtr OxuSurfaceLookup::SurfaceForSource(std::string_view key) const {
  // Searches the source surfaces only, so the key of a button finds nothing here unless a shown
  // source carries it too.
  for (const auto& source : view_.sourceSurfaces) {
    if (source->key == key && IsShown(source)) return source;
  }
  return nullptr;
}

Rect OxuSurfaceLookup::VisibleRegion(const RectRef& surface) const {
  if (!surface) return Rect::zero;
  return VisibleRegion(surface, surface->rect());
}

Rect OxuSurfaceLookup::VisibleRegion(const RectRef& surface, const Rect& own) const {
  // Each handle is resolved once; the parent is compared by address with the live root's transform.
  const engine::RectTransform* root = view_.backgroundRoot.get();
  if (root == nullptr) return own;
  const engine::RectTransform& rect = *surface;
  // Only a direct child of the list root is clipped; a deeper descendant or a surface elsewhere
  // keeps its own rectangle.
  if (rect.transform()->ParentRaw() != root->transform().get()) return own;
  return OxuSurfaceGeometry::ClipToParent(own, rect.localPosition(), rect.localScale(), root->rect());
}

bool OxuSurfaceLookup::ContainsVisible(const SurfacePtr& surface, const Vector3& point, float depthMetres) const {
  const engine::RectTransform* shown = surface ? surface->rect.get() : nullptr;
  if (!OxuSurfaceGeometry::IsShown(shown)) return false;
  const engine::RectTransform& rect = *shown;
  const Vector3 local = rect.InverseTransformPoint(point);
  // The visible region lies inside the rectangle, so a point beside the rectangle misses it
  // without the clip; most surfaces lie beside the point.
  const Rect own = rect.rect();
  return OxuSurfaceGeometry::InRegion(local, own) &&
         OxuSurfaceGeometry::InRegion(local, VisibleRegion(surface->rect, own)) &&
         OxuSurfaceGeometry::WithinDepth(rect, local, depthMetres);
}

}  // namespace oxu
