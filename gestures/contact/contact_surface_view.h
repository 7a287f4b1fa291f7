#pragma once
// What the contact resolver asks of the workspace view, in plain records. The view implements it
// over its touch registry; tests implement it over a handful of surfaces.
#include <cstdint>
#include <span>
#include <string_view>

#include "gestures/contact/contact_surface.h"
#include "gestures/contact/contact_vector.h"

namespace oxu {

// One entry of the view's touch registry, valid until the next InteractionSurfaces call.
struct ContactSurfaceEntry {
  std::string_view key;
  ContactSurfaceId surface = 0;
  bool active = false;
  bool grabbable = false;
};

// Where a world point lies against one surface, as the view judges it.
struct ContactSurfaceContact {
  ContactSurfaceId surface = 0;
  ContactRect region;  // the visible region, local units
  // Positive BEHIND the surface (away from the user): the opposite of the resolver's depth.
  float signedDepthMetres = 0.0F;
  bool containsXY = false;
  bool active = false;
};

// The scrolling content behind a key: its logical key ("background:list", "content:" + identity,
// "picker:" + transaction) and the frame that moves when it scrolls. The key stays valid until
// the next scroll query.
struct ContactScrollSource {
  std::string_view logicalKey;
  ContactSurfaceId frame = 0;
};

class ContactSurfaceView {
 public:
  virtual ~ContactSurfaceView() = default;

  [[nodiscard]] virtual bool IsCalibrated() const = 0;
  [[nodiscard]] virtual bool IsAnimating() const = 0;
  [[nodiscard]] virtual bool IsDragging() const = 0;
  [[nodiscard]] virtual bool CanGrab(std::string_view key) const = 0;
  [[nodiscard]] virtual std::uint64_t ScrollGeometryEpoch() const = 0;
  // The touch registry, refreshed, in registry order.
  [[nodiscard]] virtual std::span<const ContactSurfaceEntry> InteractionSurfaces() = 0;
  // The placement of the entry at that index of the last InteractionSurfaces list, asked while the
  // view holds still since that list (the resolver asks within one walk).
  virtual bool TryGetEntrySurface(std::size_t index, ContactSurface& surface) = 0;
  virtual bool TryGetSurface(std::string_view key, ContactSurface& surface) = 0;
  virtual bool TryGetSurfaceContact(std::string_view key, const ContactVector& point, ContactSurfaceContact& contact) = 0;
  virtual bool TryGetScrollSurface(std::string_view key, ContactScrollSource& source) = 0;
  [[nodiscard]] virtual bool IsPointInsideScrollViewport(std::string_view key, const ContactVector& point,
                                                         float toleranceMetres) = 0;
  [[nodiscard]] virtual bool IsSafariPickerOccluding(const ContactVector& point) = 0;
};

}  // namespace oxu
