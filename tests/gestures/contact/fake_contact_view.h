#pragma once
// A few flat surfaces facing the user (who looks along +z), standing in for the workspace view.
// Surfaces use 1 local unit = 1 mm, like the view's canvases.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gestures/contact/contact_surface_view.h"

namespace oxu::testing {

struct FakeSurface {
  std::string key;
  ContactSurface surface;
  std::optional<ContactRect> visible;  // the whole rectangle when none
  bool grabbable = false;              // what the registry entry says
  bool canGrab = false;                // what CanGrab answers now
  std::string scrollKey;               // logical scroll key, empty without scrolling content
  ContactSurfaceId scrollFrame = 0;
  std::optional<ContactRect> bodyViewport;  // local units; for "content:" surfaces
};

// A registry entry of a surface that is neither grabbable nor scrolls.
inline FakeSurface Entry(std::string key, const ContactSurface& surface) {
  FakeSurface s;
  s.key = std::move(key);
  s.surface = surface;
  return s;
}

// A surface of widthMm x heightMm centred on `centre`, facing the user.
inline ContactSurface FacingSurface(ContactSurfaceId id, ContactVector centre, float widthMm, float heightMm) {
  ContactSurface s;
  s.id = id;
  s.active = true;
  s.rect = {-widthMm / 2, -heightMm / 2, widthMm, heightMm};
  s.position = centre;
  s.forward = {0, 0, 1};
  s.worldToLocal = {{{1000, 0, 0, -1000 * centre.x}, {0, 1000, 0, -1000 * centre.y}, {0, 0, 1000, -1000 * centre.z}}};
  return s;
}

class FakeContactView final : public ContactSurfaceView {
 public:
  bool calibrated = true;
  bool animating = false;
  bool dragging = false;
  bool pickerOccludes = false;
  std::uint64_t epoch = 1;
  std::vector<FakeSurface> surfaces;

  FakeSurface& Add(FakeSurface surface) { return surfaces.emplace_back(std::move(surface)); }
  FakeSurface* Find(std::string_view key) {
    for (auto& s : surfaces) {
      if (s.key == key) return &s;
    }
    return nullptr;
  }

  [[nodiscard]] bool IsCalibrated() const override { return calibrated; }
  [[nodiscard]] bool IsAnimating() const override { return animating; }
  [[nodiscard]] bool IsDragging() const override { return dragging; }
  [[nodiscard]] bool CanGrab(std::string_view key) const override {
    for (const auto& s : surfaces) {
      if (s.key == key) return s.canGrab;
    }
    return false;
  }
  [[nodiscard]] std::uint64_t ScrollGeometryEpoch() const override { return epoch; }
  [[nodiscard]] std::span<const ContactSurfaceEntry> InteractionSurfaces() override {
    entries_.clear();
    for (const auto& s : surfaces) entries_.push_back({s.key, s.surface.id, s.surface.active, s.grabbable});
    return entries_;
  }
  bool TryGetEntrySurface(std::size_t index, ContactSurface& surface) override {
    if (index >= surfaces.size()) return false;
    surface = surfaces[index].surface;
    return true;
  }
  bool TryGetSurface(std::string_view key, ContactSurface& surface) override {
    const FakeSurface* s = Find(key);
    if (s == nullptr || !s->surface.active) return false;
    surface = s->surface;
    return true;
  }
  bool TryGetSurfaceContact(std::string_view key, const ContactVector& point, ContactSurfaceContact& contact) override {
    const FakeSurface* s = Find(key);
    if (s == nullptr || !s->surface.active) return false;
    const ContactVector local = s->surface.ToLocal(point);
    contact.surface = s->surface.id;
    contact.region = s->visible.value_or(s->surface.rect);
    contact.signedDepthMetres = local.z * 0.001F;
    contact.containsXY = contact.region.Contains(local.x, local.y);
    contact.active = calibrated;
    return true;
  }
  bool TryGetScrollSurface(std::string_view key, ContactScrollSource& source) override {
    const FakeSurface* s = Find(key);
    if (s == nullptr || s->scrollKey.empty()) return false;
    source = {s->scrollKey, s->scrollFrame};
    return true;
  }
  [[nodiscard]] bool IsPointInsideScrollViewport(std::string_view key, const ContactVector& point,
                                                 float /*toleranceMetres*/) override {
    const FakeSurface* s = Find(key);
    if (s == nullptr || !s->bodyViewport) return false;
    const ContactVector local = s->surface.ToLocal(point);
    return s->bodyViewport->Contains(local.x, local.y);
  }
  [[nodiscard]] bool IsSafariPickerOccluding(const ContactVector& /*point*/) override { return pickerOccludes; }

 private:
  std::vector<ContactSurfaceEntry> entries_;
};

}  // namespace oxu::testing
