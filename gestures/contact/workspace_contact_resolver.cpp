#include "gestures/contact/workspace_contact_resolver.h"

#include <cmath>

namespace oxu {

namespace {

constexpr std::string_view kBackgroundList = "background:list";
// The scroll viewport test of a page body leaves a millimetre for the plane's float noise.
constexpr float kBodyViewportToleranceMetres = 0.001F;

bool HasPrefix(std::string_view key, std::string_view prefix) { return prefix.empty() || key.starts_with(prefix); }

// Without a priority source or a grab requirement, touch reaches only content: cards, slots and
// picker keys; buttons are the tap's business.
bool IsContentKey(std::string_view key) {
  return key.starts_with("app:") || key.starts_with("slot:") || key.starts_with("picker:");
}

}  // namespace

const OxuWorkspaceContactResolver::Hit* OxuWorkspaceContactResolver::Resolve(ContactSurfaceView* view,
                                                                              const ContactHand* hand, double now,
                                                                              const Query& query) {
  hasLastHit_ = false;
  bodyViewportRequired_ = query.requireBodyViewport;
  if (view == nullptr || hand == nullptr || !hand->reliable || !hand->palm.IsFinite() || !std::isfinite(now)) {
    Reset();
    lastReason_ = "RAW_HAND_UNAVAILABLE";
    return nullptr;
  }
  if (!view->IsCalibrated() || view->IsAnimating() || view->IsDragging()) {
    Reset();
    lastReason_ = "SURFACE_INPUT_UNAVAILABLE";
    return nullptr;
  }

  const Call call{*view, *hand, now >= previousTime_ && now - previousTime_ <= MaximumObservationGapSeconds};
  if (!call.continuous) {
    retainedKey_.clear();
    retainedPart_ = -1;
  }
  ReadPoints(*hand);
  memo_.valid = false;
  RecordPreviousContact(*view);
  const bool backgroundContinuation = BackgroundContinuationPossible(call, query);

  const bool found = ProbePriority(call, query) || WalkSurfaces(call, query, backgroundContinuation);
  if (found) {
    Retain(*view);
  } else {
    Forget();
    lastReason_ = "NO_FINITE_SURFACE_CONTACT";
  }
  memo_.valid = false;
  previous_ = current_;
  previousValid_ = currentValid_;
  previousTime_ = now;
  return LastHit();
}

// The previous contact's check and the probes after it ask for the same key and point; the view
// holds still within one resolve, so the answer is asked once.
bool OxuWorkspaceContactResolver::SurfaceContact(ContactSurfaceView& view, std::string_view key, int part,
                                                 ContactSurfaceContact& contact) {
  if (memo_.valid && memo_.part == part && memo_.key == key) {
    contact = memo_.contact;
    return memo_.found;
  }
  memo_.found = view.TryGetSurfaceContact(key, current_[static_cast<std::size_t>(part)], memo_.contact);
  memo_.key.assign(key);
  memo_.part = part;
  memo_.valid = true;
  contact = memo_.contact;
  return memo_.found;
}

void OxuWorkspaceContactResolver::Reset() {
  Forget();
  previousTime_ = -std::numeric_limits<double>::infinity();
  previousValid_.fill(false);
  currentValid_.fill(false);
  hasLastHit_ = false;
  lastReason_ = "RESET";
  ClearPreviousContact();
}

void OxuWorkspaceContactResolver::ReadPoints(const ContactHand& hand) {
  current_[0] = hand.palm;
  currentValid_[0] = hand.geometryComplete && hand.palm.IsFinite();
  for (int point = 1; point < PointCount; ++point) {
    const auto finger = static_cast<std::size_t>(FingerForPoint[static_cast<std::size_t>(point)]);
    const auto index = static_cast<std::size_t>(point);
    current_[index] = hand.tips[finger];
    currentValid_[index] = hand.fingerGeometryValid[finger] && hand.fingerReliable[finger] && hand.tips[finger].IsFinite();
  }
}

void OxuWorkspaceContactResolver::ClearPreviousContact() {
  previousContactKey_.clear();
  previousContactPart_ = {};
  previousContactProbeReason_ = "NO_PREVIOUS_CONTACT";
  previousContactRawPoint_ = {};
  previousContactDepth_ = 0.0F;
  previousContactPointValid_ = false;
  previousContactContainsXY_ = false;
}

void OxuWorkspaceContactResolver::RecordPreviousContact(ContactSurfaceView& view) {
  ClearPreviousContact();
  if (retainedKey_.empty() || retainedPart_ < 0) return;
  const auto part = static_cast<std::size_t>(retainedPart_);
  previousContactKey_ = retainedKey_;
  previousContactPart_ = PointNames[part];
  previousContactRawPoint_ = current_[part];
  previousContactPointValid_ = currentValid_[part];
  if (!previousContactPointValid_) {
    previousContactProbeReason_ = "CONTACT_PART_UNRELIABLE";
    return;
  }
  ContactSurfaceContact contact;
  if (!SurfaceContact(view, retainedKey_, retainedPart_, contact) || !contact.active) {
    previousContactProbeReason_ = "PREVIOUS_VISIBLE_CARD_UNAVAILABLE";
    return;
  }
  previousContactContainsXY_ = contact.containsXY;
  previousContactDepth_ = -contact.signedDepthMetres;
  if (!contact.containsXY) {
    previousContactProbeReason_ = "OUTSIDE_CURRENT_FINITE_RECT";
  } else if (contact.signedDepthMetres > MaximumPressMetres) {
    previousContactProbeReason_ = "PRESS_TOO_DEEP";
  } else if (contact.signedDepthMetres < -ReleaseDepthMetres) {
    previousContactProbeReason_ = "FRONT_RELEASED";
  } else {
    previousContactProbeReason_ = "CURRENT_PART_WITHIN_PRESS_BOUNDS";
  }
}

bool OxuWorkspaceContactResolver::BackgroundContinuationPossible(const Call& call, const Query& query) const {
  if (!call.continuous || !query.allowBackgroundContinuation || retainedPart_ < 0) return false;
  const auto part = static_cast<std::size_t>(retainedPart_);
  return currentValid_[part] && previousValid_[part] && retainedBackgroundFrame_ != 0 &&
         call.view.ScrollGeometryEpoch() == retainedBackgroundGeometry_;
}

bool OxuWorkspaceContactResolver::ProbePriority(const Call& call, const Query& query) {
  const std::string_view key = query.prioritySource.empty() ? std::string_view(retainedKey_) : query.prioritySource;
  if (key.empty() || !HasPrefix(key, query.requiredPrefix)) return false;
  if (query.requireGrabbable && !call.view.CanGrab(key)) return false;
  if (!call.view.TryGetSurface(key, scratchSurface_)) return false;
  return ProbePoints(call, key, scratchSurface_, call.continuous && key == retainedKey_);
}

bool OxuWorkspaceContactResolver::WalkSurfaces(const Call& call, const Query& query, bool backgroundContinuation) {
  const auto entries = call.view.InteractionSurfaces();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ContactSurfaceEntry& entry = entries[i];
    if (!entry.active || entry.key.empty() || !HasPrefix(entry.key, query.requiredPrefix)) continue;
    if (query.requireGrabbable) {
      if (!entry.grabbable || !call.view.CanGrab(entry.key)) continue;
    } else if (!IsContentKey(entry.key)) {
      continue;
    }
    if (!call.view.TryGetEntrySurface(i, scratchSurface_)) continue;
    if (backgroundContinuation) {
      ContactScrollSource scroll;
      if (call.view.TryGetScrollSurface(entry.key, scroll) && scroll.logicalKey == kBackgroundList &&
          scroll.frame == retainedBackgroundFrame_ && ProbePoint(call, entry.key, scratchSurface_, retainedPart_, true)) {
        return true;
      }
    }
    if (ProbePoints(call, entry.key, scratchSurface_, false)) return true;
  }
  return false;
}

bool OxuWorkspaceContactResolver::ProbePoints(const Call& call, std::string_view key, const ContactSurface& surface,
                                              bool retained) {
  const int first = retainedPart_;
  if (first >= 0 && currentValid_[static_cast<std::size_t>(first)] && ProbePoint(call, key, surface, first, retained)) {
    return true;
  }
  for (int part = 0; part < PointCount; ++part) {
    if (part == first || !currentValid_[static_cast<std::size_t>(part)]) continue;
    if (ProbePoint(call, key, surface, part, false)) return true;
  }
  return false;
}

bool OxuWorkspaceContactResolver::ProbePoint(const Call& call, std::string_view key, const ContactSurface& surface,
                                             int part, bool retained) {
  const auto index = static_cast<std::size_t>(part);
  const ContactVector& point = current_[index];
  std::optional<ContactVector> previous;
  if (call.continuous && previousValid_[index]) previous = previous_[index];
  // The visible region lies inside the rectangle, so a point that misses the whole rectangle
  // misses it too; most surfaces are far from the hand and end here without asking the view.
  if (surface.rect.EdgesFinite() && !TryProbe(surface, point, previous, retained)) return false;

  ContactSurfaceContact contact;
  if (!SurfaceContact(call.view, key, part, contact) || !contact.active || contact.surface != surface.id) {
    return false;
  }
  const auto probe = TryProbe(surface, contact.region, point, previous, retained);
  if (!probe) return false;
  if (!key.starts_with("picker:") && call.view.IsSafariPickerOccluding(probe->projection)) return false;
  if (bodyViewportRequired_) {
    ContactScrollSource scroll;
    if (call.view.TryGetScrollSurface(key, scroll) && scroll.logicalKey.starts_with("content:") &&
        !call.view.IsPointInsideScrollViewport(key, probe->projection, kBodyViewportToleranceMetres)) {
      return false;
    }
  }

  retainedPart_ = part;
  lastHit_.key.assign(key);
  lastHit_.pointKind = PointNames[index];
  lastHit_.phase = probe->phase;
  lastHit_.surface = surface;
  lastHit_.rawPoint = point;
  lastHit_.worldContact = probe->projection;
  lastHit_.localPoint = probe->local;
  lastHit_.timingPoint = surface.OntoPlane(call.hand.palm);
  lastHit_.signedDepthMetres = probe->signedDepthMetres;
  hasLastHit_ = true;
  return true;
}

void OxuWorkspaceContactResolver::Retain(ContactSurfaceView& view) {
  retainedKey_ = lastHit_.key;
  lastReason_ = lastHit_.phase;
  ContactScrollSource scroll;
  if (view.TryGetScrollSurface(lastHit_.key, scroll) && scroll.logicalKey == kBackgroundList) {
    retainedBackgroundFrame_ = scroll.frame;
    retainedBackgroundGeometry_ = view.ScrollGeometryEpoch();
  } else {
    retainedBackgroundFrame_ = 0;
    retainedBackgroundGeometry_ = 0;
  }
}

void OxuWorkspaceContactResolver::Forget() {
  retainedKey_.clear();
  retainedPart_ = -1;
  retainedBackgroundFrame_ = 0;
  retainedBackgroundGeometry_ = 0;
}

}  // namespace oxu
