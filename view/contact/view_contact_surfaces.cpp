/*
 * Answers the contact resolver's questions by querying the workspace view and converting engine
 * types to plain contact records. A pass starts with InteractionSurfaces, which rebuilds the entry
 * list; TryGetEntrySurface then gives the placement of an entry by its position in that list.
 * Placements are kept between passes and described again only when the rectangle or its transform
 * chain has changed. The lookups by key go straight to the view and do not use those kept
 * placements.
 */
#include "view/contact/view_contact_surfaces.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

ContactSurfaceId OxuViewContactSurfaces::IdOf(const engine::RectTransform* rect) noexcept {
  // The step through uint32 turns a negative instance id into a positive value without sign
  // extension, so -1 becomes 4294967295. Zero stands for no rectangle.
  return rect == nullptr ? 0 : static_cast<ContactSurfaceId>(static_cast<std::uint32_t>(rect->GetInstanceID()));
}

ContactSurface OxuViewContactSurfaces::Describe(const engine::RectTransform* rect) {
  ContactSurface surface;
  if (rect == nullptr) return surface;
  surface.id = IdOf(rect);
  surface.active = rect->gameObject()->activeInHierarchy();
  const engine::Rect r = rect->rect();
  surface.rect = {r.x(), r.y(), r.width(), r.height()};
  const auto& transform = *rect->transform();
  surface.position = ToContact(transform.position());
  surface.forward = ToContact(transform.forward());
  const engine::Matrix4x4 m = transform.worldToLocalMatrix();
  // Three rows are enough: the fourth row of an affine matrix is 0, 0, 0, 1.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      surface.worldToLocal[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = m(row, column);
    }
  }
  return surface;
}

// The registry's entries as its refresh would state them, without the visible regions, which the
// resolver asks of the few surfaces it probes only.
std::span<const ContactSurfaceEntry> OxuViewContactSurfaces::InteractionSurfaces() {
  const auto& sources = view_.surfaceInfoSources;
  entries_.clear();
  entrySources_.clear();
  answers_.Begin(view_);
  for (const auto& source : sources) {
    const engine::RectTransform* rect = source->rect.get();
    // The size before the push is the position this entry is about to take, which is the index the
    // memo works by.
    const OxuTouchAnswerMemo::Answer answer = answers_.At(entries_.size(), source, rect);
    entries_.push_back({source->key, IdOf(rect), answer.active, answer.grabbable});
    entrySources_.push_back(source.get());
  }
  // Only grows, so placements survive from pass to pass. One left over from another entry at this
  // position fails the comparison in TryGetEntrySurface.
  if (described_.size() < entries_.size()) described_.resize(entries_.size());
  return entries_;
}

bool OxuViewContactSurfaces::TryGetEntrySurface(std::size_t index, ContactSurface& surface) {
  if (index >= entrySources_.size()) return false;
  // The registry's list and its records hold still between a pass and the placements asked after
  // it (the resolver only queries the view in between), so the record still at this place gives
  // the rectangle the pass saw.
  const auto& sources = view_.surfaceInfoSources;
  if (index >= sources.size() || sources[index].get() != entrySources_[index]) return false;
  const engine::RectTransform* rect = sources[index]->rect.get();
  if (rect == nullptr) return false;
  Described& kept = described_[index];
  const ContactSurfaceId id = IdOf(rect);
  const std::uint64_t chain = rect->transform()->ChainRevision();
  // An id of 0 marks a slot not yet filled. The id is compared besides the pointer because a new
  // rectangle can be allocated at the address of a destroyed one.
  if (kept.id == 0 || kept.rect != rect || kept.id != id || kept.chain != chain) {
    kept.surface = Describe(rect);
    kept.rect = rect;
    kept.id = id;
    kept.chain = chain;
  } else {
    // Showing or hiding an object is not a change of placement, so the flag is read afresh even
    // when the rest is reused.
    kept.surface.active = rect->gameObject()->activeInHierarchy();
  }
  surface = kept.surface;
  return true;
}

bool OxuViewContactSurfaces::TryGetSurface(std::string_view key, ContactSurface& surface) {
  OxuMockWorkspaceView::RectRef rect;
  if (!view_.TryGetSurface(key, rect) || !rect) return false;
  surface = Describe(rect.get());
  return true;
}

bool OxuViewContactSurfaces::TryGetSurfaceContact(std::string_view key, const ContactVector& point,
                                                  ContactSurfaceContact& contact) {
  // On failure the caller's contact is left as it was; contact_ is only a reused buffer.
  if (!view_.TryGetSurfaceContact(key, ToEngine(point), contact_)) return false;
  contact.surface = IdOf(contact_.surface.get());
  contact.region = {contact_.region.x(), contact_.region.y(), contact_.region.width(), contact_.region.height()};
  contact.signedDepthMetres = contact_.signedDepthMetres;
  contact.containsXY = contact_.containsXY;
  contact.active = contact_.active;
  return true;
}

bool OxuViewContactSurfaces::TryGetScrollSurface(std::string_view key, ContactScrollSource& source) {
  OxuMockWorkspaceView::RectRef frame;
  // The logical key goes into a member, not a local, so an answer that points at it outlives this
  // call. The next scroll query overwrites it.
  if (!view_.TryGetScrollSurface(key, logicalKey_, frame)) return false;
  source = {logicalKey_, IdOf(frame.get())};
  return true;
}

bool OxuViewContactSurfaces::IsPointInsideScrollViewport(std::string_view key, const ContactVector& point,
                                                         float toleranceMetres) {
  return view_.IsPointInsideScrollViewport(key, ToEngine(point), toleranceMetres);
}

bool OxuViewContactSurfaces::IsSafariPickerOccluding(const ContactVector& point) {
  return view_.IsSafariPickerOccluding(ToEngine(point));
}

}  // namespace oxu
