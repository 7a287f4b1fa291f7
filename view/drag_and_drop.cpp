// Attach, drag, drop and commit: what may be grabbed, which drop targets a source has, which one
// lies under the hand, whether a commit is legal and how the slots and the retained pages change.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/services/guid.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/mock_workspace_view.h"
#include "view/surface_geometry.h"

namespace oxu {
namespace {

using engine::Mathf;
using engine::Rect;
using engine::Vector3;
using Keys = InteractionKeys;

// The slot keys share the "slot:" prefix with the keys of filled slots, and that prefix is also
// how BuildTargetsFor and Commit recognise a dragged page.
constexpr std::string_view kSlotEmpty = "slot:empty";
constexpr std::string_view kSlotReplace = "slot:replace";
constexpr std::string_view kSlotAddUpper = "slot:add-upper";
constexpr std::string_view kSlotAddLower = "slot:add-lower";
constexpr std::string_view kSlotOrigin = "slot:origin";
constexpr std::string_view kBackgroundReturn = "background:return";
// AddInsertion completes these two prefixes with the id of the application card that the drop
// lands next to, so they are matched by prefix and not by equality.
constexpr std::string_view kBeforePrefix = "background:before:";
constexpr std::string_view kAfterPrefix = "background:after:";
constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
const engine::Color kSourceTint(0.12F, 0.52F, 0.45F, 0.95F);

bool Shown(const SurfacePtr& surface) { return surface && OxuSurfaceGeometry::IsShown(surface->rect); }

bool IsInsertionKey(std::string_view key) {
  return Keys::StartsWith(key, kBeforePrefix) || Keys::StartsWith(key, kAfterPrefix);
}

// The point inside the target's region (grown by the release band when asked) and depth.
bool TargetContains(const DropTargetRegion& target, const Vector3& point, float growXY, float growDepth) {
  // A hidden surface or a non-finite point counts as a miss, so the arithmetic below works on a
  // real rect and real coordinates.
  if (!Shown(target.surface) || !OxuSurfaceGeometry::Finite(point)) return false;
  const auto& rect = target.surface->rect;
  const Vector3 local = rect->InverseTransformPoint(point);
  const Vector3 scale = OxuSurfaceGeometry::AbsoluteScale(*rect);
  // The growth comes in metres while the region is in local units, hence the division by scale:
  // 0.02 m at a scale of 0.001 widens the region by 20 units on each side. The floor keeps a zero
  // scale from dividing by zero.
  const float growX = growXY / std::max(scale.x, 0.00001F);
  const float growY = growXY / std::max(scale.y, 0.00001F);
  const Rect& r = target.region;
  // Low edges count as inside and high edges as outside, so at zero growth two bands that share an
  // edge cannot both claim a point on it. Depth is compared in metres, equally in front of and
  // behind the surface.
  return local.x >= r.xMin() - growX && local.x < r.xMax() + growX && local.y >= r.yMin() - growY &&
         local.y < r.yMax() + growY && std::fabs(local.z * scale.z) <= target.depth + growDepth;
}

}  // namespace

// ---- Grab queries ---------------------------------------------------------------------------------

bool OxuMockWorkspaceView::CanGrab(std::string_view sourceKey) const {
  if (settingsOpen || !calibrated || layoutAnimating || sourceKey.empty()) return false;
  // An application card needs only a known application, whereas the slot keys below need a page in
  // the slot they name.
  if (Keys::StartsWith(sourceKey, Keys::AppPrefix)) return FindApp(sourceKey.substr(Keys::AppPrefix.size())) != nullptr;
  return InstanceForSource(sourceKey) != nullptr;
}

std::optional<std::string> OxuMockWorkspaceView::GrabContactSource(const Vector3& worldPoint,
                                                                   float depthTolerance) const {
  // This is stricter than CanGrab: a new contact is also refused while something animates, while a
  // drag runs, or where the picker covers the point.
  if (settingsOpen || !initialized || !calibrated || IsAnimating() || IsDragging() || picker.Occludes(worldPoint)) {
    return std::nullopt;
  }
  // Surfaces are tried from the last to the first, so the later one wins where two overlap. Only
  // the visible region counts, which keeps a clipped part of a surface from being grabbed.
  for (auto it = sourceSurfaces.rbegin(); it != sourceSurfaces.rend(); ++it) {
    const SurfacePtr& source = *it;
    if (!CanGrab(source->key) || !Shown(source)) continue;
    if (OxuSurfaceGeometry::Contains(source->rect, VisibleRegion(source->rect), worldPoint, depthTolerance)) {
      return source->key;
    }
  }
  return std::nullopt;
}

// ---- Targets --------------------------------------------------------------------------------------

void OxuMockWorkspaceView::BuildSlotTargets() {
  // Offers the whole rect of a panel as one target, and offers nothing if the panel has not been
  // built.
  const auto full = [&](std::string_view key, const SurfacePtr& surface) {
    if (surface && surface->rect) AddTarget(key, {}, surface, surface->rect->rect(), DropTargetRegion::SlotDepthMetres);
  };
  // The choice follows the number of filled slots: none, two or one. A lone page sits in upper, so
  // an empty upper means an empty workspace. ValidPlacementTarget accepts keys by the same three
  // cases and has to change together with this one.
  if (!upper) {
    full(kSlotEmpty, emptyPanel);
  } else if (lower) {
    full(Keys::SlotUpper, upperPanel);
    full(Keys::SlotLower, lowerPanel);
  } else if (upperPanel && upperPanel->rect) {
    // Local y grows upwards: the lowest band adds a lower page, the highest an upper one.
    const Rect r = upperPanel->rect->rect();
    // The bands take 30, 40 and 30 percent of the height. For a panel 100 high starting at -50,
    // add-lower covers -50 to -20, replace -20 to 20 and add-upper 20 to 50.
    const float band = 0.3F * r.height();
    constexpr float depth = DropTargetRegion::SlotDepthMetres;
    AddTarget(kSlotAddLower, {}, upperPanel, Rect(r.x(), r.y(), r.width(), band), depth);
    AddTarget(kSlotReplace, {}, upperPanel, Rect(r.x(), r.y() + band, r.width(), 0.4F * r.height()), depth);
    AddTarget(kSlotAddUpper, {}, upperPanel, Rect(r.x(), r.y() + r.height() - band, r.width(), band), depth);
  }
}

void OxuMockWorkspaceView::AddTarget(std::string_view prefix, std::string_view suffix, const SurfacePtr& surface,
                                     const Rect& region, float depth) {
  // Entries past targetCount are reused before the list grows. All four fields are overwritten
  // below, so nothing of an earlier target remains in a reused entry.
  if (targetCount == targets.size()) targets.emplace_back();
  DropTargetRegion& target = targets[targetCount++];
  target.key.assign(prefix).append(suffix);
  target.surface = surface;
  target.region = region;
  target.depth = depth;
}

void OxuMockWorkspaceView::AddInsertion(std::string_view prefix, std::string_view appId, const Rect& region) {
  AddTarget(prefix, appId, backgroundDropPlane, region, DropTargetRegion::BackgroundDepthMetres);
}

void OxuMockWorkspaceView::BuildBackgroundInsertionTargets() {
  // With fewer than three cards no insertion targets are offered, so a drop cannot reorder the
  // list.
  if (!backgroundRoot || !backgroundDropPlane || backgroundOrder.size() < 3) return;
  const float cardWidth = geometry.backgroundCardSize.x;
  const float h = backgroundRoot->rect().height() / 2.0F;
  const float ch = geometry.backgroundCardSize.y / 2.0F;
  // The insertion regions are as wide as a card and centred on local x = 0.
  const float x = -cardWidth / 2.0F;
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < backgroundOrder.size(); ++i) {
    // At offset 0 the second card is centred, and a larger offset moves the cards up. With a
    // spacing of 100 and an offset of 50, the first three centres lie at 150, 50 and -50.
    const float centre = geometry.backgroundRowSpacing * (1.0F - static_cast<float>(i)) + backgroundPixelOffset;
    // A card counts as visible as soon as a part of it overlaps the viewport, which runs from -h
    // to h.
    if (centre + ch > -h && centre - ch < h) {
      if (!first) first = i;
      last = i;
    }
  }
  // Strips 16 units high at the top and bottom edges stand for "before the first visible card" and
  // "after the last visible one". They are added ahead of the gaps, so where both cover the hand
  // the gap wins in DropTarget's backward scan.
  if (first) AddInsertion(kBeforePrefix, backgroundOrder[*first], Rect(x, h - 16.0F, cardWidth, 16.0F));
  if (last) AddInsertion(kAfterPrefix, backgroundOrder[*last], Rect(x, -h, cardWidth, 16.0F));
  for (std::size_t i = 1; i < backgroundOrder.size(); ++i) {
    const SurfacePtr upperCard = BackgroundModule(backgroundOrder[i - 1]);
    const SurfacePtr lowerCard = BackgroundModule(backgroundOrder[i]);
    // A pair with a missing card surface is skipped, because the gap is measured on the cards
    // themselves.
    if (!upperCard || !lowerCard || !upperCard->rect || !lowerCard->rect) continue;
    const Rect lowerRect = lowerCard->rect->rect();
    const Rect upperRect = upperCard->rect->rect();
    // The gap runs from the top edge of the lower card to the bottom edge of the upper one, cut to
    // the viewport, with each card's own scale applied. Cards 80 high, centred on their origins at
    // y = 100 and 0 at scale 1, leave a gap from 40 to 60.
    const float bottom = std::max(-h, lowerCard->rect->localPosition().y + lowerRect.yMax() * lowerCard->rect->localScale().y);
    const float top = std::min(h, upperCard->rect->localPosition().y + upperRect.yMin() * upperCard->rect->localScale().y);
    // Touching or overlapping cards and gaps outside the viewport give no positive height and
    // therefore no target.
    if (top - bottom > 0.0F) {
      AddInsertion(kBeforePrefix, backgroundOrder[i], Rect(x, bottom, cardWidth, top - bottom));
    }
  }
}

// Rebuilds the one shared target list for the given source. The returned span only refers to that
// list, so use it before the next build. A dragged page can go back to its place or to the
// background list, an application card can go to slots or between cards, and other keys get no
// targets.
std::span<const DropTargetRegion> OxuMockWorkspaceView::BuildTargetsFor(std::string_view sourceKey) {
  ClearTargets();
  if (Keys::StartsWith(sourceKey, "slot:")) {
    const SurfacePtr origin = SurfaceForSource(sourceKey);
    if (Shown(origin)) {
      AddTarget(kSlotOrigin, {}, origin, origin->rect->rect(), DropTargetRegion::OriginDepthMetres);
    }
    if (backgroundRoot && backgroundDropPlane) {
      AddTarget(kBackgroundReturn, {}, backgroundDropPlane, backgroundRoot->rect(), DropTargetRegion::BackgroundDepthMetres);
    }
  } else if (Keys::StartsWith(sourceKey, Keys::AppPrefix)) {
    BuildSlotTargets();
    BuildBackgroundInsertionTargets();
  }
  return Targets();
}

// Looks for the key among the shown surfaces first, then the list area, then the drop targets.
// point and normal are written only when the result is true.
bool OxuMockWorkspaceView::TryGetInteractionPoint(std::string_view key, Vector3& point, Vector3& normal) {
  const auto at = [&](const RectRef& rect, const Rect& region) {
    point = rect->TransformPoint(Vector3(region.center().x, region.center().y, 0.0F));
    // The normal is the local -Z axis turned into world space, so the side facing the user is
    // taken to be -Z.
    normal = rect->rotation() * Vector3(0.0F, 0.0F, -1.0F);
    return true;
  };
  RectRef surface;
  if (TryGetSurface(key, surface) && surface && OxuSurfaceGeometry::IsShown(surface)) {
    return at(surface, VisibleRegion(surface));
  }
  if (key == "background:list" && backgroundRoot) return at(backgroundRoot, backgroundRoot->rect());
  // Drop targets: a page's own targets for "slot:origin", an application card's for the rest.
  const std::string source = IsDragging() ? dragSource
                             : key == kSlotOrigin || key == kBackgroundReturn
                                 ? std::string(lower ? Keys::SlotUpper : Keys::SlotSingle)
                                 : Keys::AppKey(apps.empty() ? std::string() : apps.back().id);
  for (const auto& target : BuildTargetsFor(source)) {
    if (target.key == key && Shown(target.surface)) return at(target.surface->rect, target.region);
  }
  return false;
}

// Finds the target under the hand and holds on to it: once chosen, a target is kept until the hand
// leaves its region grown by the release band, so a hand trembling on an edge does not make the
// highlight flicker. The cached fields carry that choice from call to call.
std::optional<std::string> OxuMockWorkspaceView::DropTarget(const Vector3& worldProxy, const std::string& sourceKey) {
  if (!dragTrackingAvailable || !calibrated || layoutAnimating || !CanGrab(sourceKey)) {
    ClearDropCache();
    return std::nullopt;
  }
  const bool hasIdentity = AssignSourceIdentity(dropIdentityScratch, sourceKey);
  // The slot key alone is not enough, because another page may by now stand in the same slot. A
  // source without an identity matches only a cache that was also stored without one.
  const bool sameIdentity = hasIdentity ? cachedDropIdentity == dropIdentityScratch : !cachedDropIdentity;
  if (cachedDropSource != sourceKey || !sameIdentity) ClearDropCache();
  // Regions depend on the layout and on the list's scroll offset, so they are built anew on each
  // call.
  BuildTargetsFor(sourceKey);
  // The release band is limited to 2 cm sideways and 3.5 cm in depth, whatever the geometry asks
  // for.
  const float releaseXY = Mathf::Clamp(geometry.dropReleaseXYMetres, 0.0F, 0.02F);
  const float releaseDepth = Mathf::Clamp(geometry.dropReleaseDepthMetres, 0.0F, 0.035F);
  if (cachedDropKey) {
    for (const auto& target : Targets()) {
      // The held target must still have the same surface and the same region. If the list has
      // scrolled and moved a gap, the choice lapses and the exact search below decides.
      if (target.key != *cachedDropKey || !target.surface || target.surface->rect != cachedDropSurface ||
          target.region != cachedDropRegion) {
        continue;
      }
      // Beyond the grown region the hold ends and the search starts afresh, without any growth.
      if (!TargetContains(target, worldProxy, releaseXY, releaseDepth)) break;
      // True while the hand is outside the exact region and held only by the band.
      cachedDropInReleaseBand = !TargetContains(target, worldProxy, 0.0F, 0.0F);
      return cachedDropKey;
    }
  }
  // Last first: insertion targets before slots, the return to the list before the origin.
  const auto list = Targets();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // A new target must be entered exactly; the release band helps only to keep one.
    if (!TargetContains(*it, worldProxy, 0.0F, 0.0F)) continue;
    cachedDropSource = sourceKey;
    if (hasIdentity) {
      cachedDropIdentity = dropIdentityScratch;
    } else {
      cachedDropIdentity.reset();
    }
    cachedDropKey = it->key;
    cachedDropSurface = it->surface->rect;
    cachedDropRegion = it->region;
    cachedDropInReleaseBand = false;
    return it->key;
  }
  ClearDropCache();
  return std::nullopt;
}

// ---- Drag presentation ------------------------------------------------------------------------------

void OxuMockWorkspaceView::TintGrabSource(const std::string& sourceKey, float progress) {
  // A completed grab cancels the list's scrolling, while one still in progress only brakes it.
  if (progress >= 1.0F) {
    CancelBackgroundScroll("drag-grab-completed", true);
  } else {
    BrakeBackgroundScroll(engine::Time::realtimeSinceStartupAsDouble());
  }
  // Colours are reset first so that a source tinted earlier does not stay tinted when the hand
  // moves to another.
  ResetSurfaceColors();
  if (const SurfacePtr source = SurfaceForSource(sourceKey); source && source->image) {
    const engine::Color& base = source->baseColor;
    // The blend runs from 25 percent at the start to 80 percent at a full grab; progress 0.5 gives
    // 0.525. It starts from baseColor and not from the current colour, so repeated calls do not
    // add up.
    const float t = Mathf::Clamp01(0.25F + 0.55F * Mathf::Clamp01(progress));
    source->image->set_color(engine::Color(base.r + (kSourceTint.r - base.r) * t, base.g + (kSourceTint.g - base.g) * t,
                                           base.b + (kSourceTint.b - base.b) * t, base.a + (kSourceTint.a - base.a) * t));
  }
}

// Hides the card and the target cues without ending a drag: dragSource and attachSource keep their
// values.
void OxuMockWorkspaceView::HideGrabPresentation() {
  ClearDropCache();
  HideHeldCue();
  for (const SurfacePtr& panel : {dragPanel, targetOverlay}) {
    if (panel && panel->rect) panel->rect->gameObject()->SetActive(false);
  }
  HideSingleZones();
}

void OxuMockWorkspaceView::TakeHeldCard(const std::string& sourceKey, const Vector3& point) {
  returnProxyTargetValid = false;
  StopEdgeScroll();
  returnHighlightApp.reset();
  // The previous source gets its scale back here, while attachSource still points to it.
  if (attachSource && attachSource->rect) attachSource->rect->set_localScale(SourceScale(attachSource));
  attachSource = SurfaceForSource(sourceKey);
  attachElapsed = 0.0F;
  heldVisualSettled = false;
  // The side is read in the view's own space, so it does not depend on which way the view is
  // turned. A point exactly in the middle counts as right.
  heldSide = transform()->InverseTransformPoint(point).x < 0.0F ? -1.0F : 1.0F;
  // The card starts from the pose and size of its source, or at the hand with the standard size if
  // the source has no surface.
  if (attachSource && attachSource->rect) {
    attachStart = attachSource->rect->position();
    attachRotation = attachSource->rect->rotation();
    attachStartSize = attachSource->rect->sizeDelta();
  } else {
    attachStart = point;
    attachRotation = transform()->rotation();
    attachStartSize = geometry.heldCardSize;
  }
  if (dragPanel && dragPanel->rect) {
    dragPanel->rect->set_position(attachStart);
    dragPanel->rect->set_rotation(attachRotation);
    dragPanel->rect->set_sizeDelta(attachStartSize);
    // The scale is tiny but not zero, which leaves the card's transform invertible.
    dragPanel->rect->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  }
  // A return flight begun by CancelDrag may still be running, and it must not go on moving the
  // card that is now held.
  if (feedbackRoutine) StopCoroutine(feedbackRoutine);
  feedbackRoutine = {};
}

void OxuMockWorkspaceView::ShowHeldTargets(std::string_view sourceKey) {
  ShowTargets(highlighted, sourceKey);
  RenderHeldCue();
  if (edgeDirection != 0.0F) {
    // The dwell lasts at least 0.35 s. Entered at 10.00 and last observed at 10.14, it shows as
    // 0.4.
    const double dwell = std::max<double>(geometry.backgroundEdgeDwellSeconds, 0.35);
    ShowEdgePreparation(static_cast<float>(std::clamp((edgeObservedAt - edgeEnteredAt) / dwell, 0.0, 1.0)));
  }
}

// Called repeatedly as the hand closes. Below a progress of 1 it only tints the source; from 1 on
// it starts the drag on the first call and, on later calls with the same source, refreshes the
// hand position and the target.
void OxuMockWorkspaceView::SetDrag(const std::string& sourceKey, const Vector3& worldProxy, float progress) {
  if (!initialized || !dragTrackingAvailable) return;
  TintGrabSource(sourceKey, progress);
  // The hand path takes over from a ray drag here, so Commit will not ask for a valid ray hit.
  rayDragActive = false;
  rayHasCurrentHit = false;
  if (progress < 1.0F) {
    HideGrabPresentation();
    return;
  }
  // This comparison has to come before dragSource is overwritten.
  const bool newDrag = dragSource != sourceKey;
  dragSource = sourceKey;
  if (dragPanel && dragPanel->title) AssignText(dragPanel->title, DisplayName(sourceKey));
  if (dragPanel && dragPanel->rect) dragPanel->rect->gameObject()->SetActive(true);
  attachTarget = worldProxy;
  if (newDrag) {
    // Without this, the release band of a previous drag could hold on to its old target.
    ClearDropCache();
    TakeHeldCard(sourceKey, worldProxy);
    RenderAttach(0.0F);
    Emit("attach:" + sourceKey);
    UpdateStatus("已吸附 " + DisplayName(sourceKey) + " · 握拳提交高亮目标", kModeText);
  } else {
    RenderAttach(0.0F);
  }
  highlighted = DropTarget(worldProxy, sourceKey);
  if (dragPanel && dragPanel->detail) {
    AssignText(dragPanel->detail, highlighted ? "绿环为落点\n完整握拳放下" : "移至绿色目标\n完整握拳放下");
  }
  ShowHeldTargets(sourceKey);
}

void OxuMockWorkspaceView::SetDragTrackingAvailable(bool available) {
  // A repeated "available" changes nothing. Both loss and recovery run the resets below, so after
  // a loss the target has to be found again.
  if (available && dragTrackingAvailable) return;
  if (!available) CancelBackgroundScroll("tracking-lost", true);
  dragTrackingAvailable = available;
  ClearDropCache();
  // dragSource and the held card are left alone: losing tracking takes away the target but does
  // not end the drag.
  rayHasCurrentHit = false;
  StopEdgeScroll();
  highlighted.reset();
  HideHeldCue();
  HideSingleZones();
  if (insertionLine && insertionLine->rect) insertionLine->rect->gameObject()->SetActive(false);
  if (targetOverlay && targetOverlay->rect) targetOverlay->rect->gameObject()->SetActive(false);
}

// ---- Ending a drag --------------------------------------------------------------------------------

bool OxuMockWorkspaceView::Commit(const std::string& sourceKey, const std::string& targetKey) {
  if (rayDragActive) {
    // A ray drop counts only for the very target that was last found: same source, same page
    // identity, same key and an unchanged surface revision. If one of these differs, the user
    // would be committing to something other than what was highlighted.
    const bool current = RaySurfaceRevision() == rayDropLeaseRevision;
    if (!dragTrackingAvailable || !rayHasCurrentHit || !current || cachedDropSource != sourceKey ||
        cachedDropIdentity != SourceIdentity(sourceKey) || cachedDropKey != targetKey) {
      CancelDrag("射线落点已失效 · 已回源");
      return false;
    }
  }
  if (!CanGrab(sourceKey) || targetKey.empty()) {
    CancelDrag("无效落点 · 已回源");
    return false;
  }
  if (IsInsertionKey(targetKey)) return CommitBackgroundOrder(sourceKey, targetKey);
  if (Keys::StartsWith(sourceKey, "slot:")) {
    // Putting a page back where it was uses the cancel path for its return animation, but it
    // counts as success.
    if (targetKey == kSlotOrigin) {
      CancelDrag("放回原位");
      return true;
    }
    if (targetKey != kBackgroundReturn) {
      CancelDrag("跨槽交换本版未启用 · 已回源");
      return false;
    }
    const InstancePtr page = InstanceForSource(sourceKey);
    if (!page) {
      CancelDrag("来源已改变 · 已取消");
      return false;
    }
    LocateBackgroundEntry(page->appId);
    // The visual is started while the slots are still unchanged, because sourceKey names a slot
    // and would find another panel or page afterwards.
    BeginCommitVisual(sourceKey, nullptr, page, SurfaceForSource(sourceKey));
    Retain(page);
    // The remaining page becomes the single page, starting from where it stood.
    if (page != lower) {
      if (lower) CopyPose(lowerPanel, upperPanel);
      upper = lower;
    }
    // In each case at most one page remains, and it belongs in upper.
    lower = nullptr;
    ClearDrag(true);
    UpdateContent();
    ApplyLayout(true);
    UpdateStatus("已收回后台 · 本地内容保留", kModeText);
    Emit("return:" + page->appId);
    return true;
  }
  const std::string appId = Keys::AppIdOf(sourceKey);
  // This application cannot be placed straight from its card; as the message says, a page has to
  // be chosen first.
  if (appId == "safari") {
    CancelDrag("Safari 须先打开选页并明确选择");
    return false;
  }
  // An application may fill only one slot at a time.
  if ((upper && upper->appId == appId) || (lower && lower->appId == appId)) {
    CancelDrag("这个本地应用已在工作区 · 不复制同一实例");
    return false;
  }
  // The key may stem from a layout that has changed since, so it is checked against the slots as
  // they are now.
  if (!ValidPlacementTarget(targetKey)) {
    CancelDrag("目标与当前布局不符 · 已回源");
    return false;
  }
  // This comes after all checks because TakeRetained removes the page from the retained list, and
  // a refusal after that would lose it. Taking a retained page brings back its earlier content
  // instead of starting a new one.
  InstancePtr page = TakeRetained(appId);
  if (!page) page = NewInstance(appId);
  PlacePreparedInstance(sourceKey, targetKey, page);
  return true;
}

bool OxuMockWorkspaceView::ValidPlacementTarget(std::string_view key) const {
  if (!upper) return key == kSlotEmpty;
  if (!lower) return key == kSlotReplace || key == kSlotAddUpper || key == kSlotAddLower;
  return key == Keys::SlotUpper || key == Keys::SlotLower;
}

// Expects a target key that ValidPlacementTarget has accepted and a page that is no longer in the
// retained list. With A in upper and N placed, replace gives N and retains A, add-upper gives N
// over A, and add-lower gives A over N.
void OxuMockWorkspaceView::PlacePreparedInstance(const std::string& sourceKey, const std::string& targetKey,
                                                 const InstancePtr& next) {
  // Only a replacement has an outgoing page; for an empty workspace or an added page both stay
  // null.
  InstancePtr outgoing;
  SurfacePtr outgoingSurface;
  if (targetKey == kSlotReplace || targetKey == Keys::SlotUpper) {
    outgoing = upper;
    outgoingSurface = upperPanel;
  } else if (targetKey == Keys::SlotLower) {
    outgoing = lower;
    outgoingSurface = lowerPanel;
  }
  // Must run before the slots change, while the outgoing page still belongs to its panel.
  BeginCommitVisual(sourceKey, next, outgoing, outgoingSurface);
  if (!upper) {
    upper = next;
  } else if (!lower) {
    if (targetKey == kSlotReplace) {
      Retain(upper);
      upper = next;
    } else if (targetKey == kSlotAddUpper) {
      // The page already there moves down a slot, so its new panel takes over the old pose, and
      // upper is saved to lower before it is overwritten.
      CopyPose(upperPanel, lowerPanel);
      lower = upper;
      upper = next;
    } else {
      // Only add-lower is left here, given a validated key.
      lower = next;
    }
  } else if (targetKey == Keys::SlotUpper) {
    Retain(upper);
    upper = next;
  } else {
    Retain(lower);
    lower = next;
  }
  // The card stays shown for the commit visual; only the drag state is cleared.
  ClearDrag(true);
  UpdateContent();
  ApplyLayout(true);
  const App* app = FindApp(next->appId);
  UpdateStatus("已放入 " + (app ? app->name : next->appId) + " · 仅本地状态", kModeText);
  Emit("place:" + next->appId + ":" + targetKey);
}

// Null and pages already retained are ignored. The test compares pointers, so several pages of the
// same application can be kept side by side.
void OxuMockWorkspaceView::Retain(const InstancePtr& page) {
  if (!page || std::find(retainedInstances.begin(), retainedInstances.end(), page) != retainedInstances.end()) return;
  retainedInstances.push_back(page);
}

OxuMockWorkspaceView::InstancePtr OxuMockWorkspaceView::TakeRetained(std::string_view appId) {
  // Searches from the back, so the page retained last is the first to return.
  for (auto it = retainedInstances.rbegin(); it != retainedInstances.rend(); ++it) {
    if ((*it)->appId != appId) continue;
    InstancePtr page = *it;
    // base() of a reverse iterator points one past its element, hence the std::next. The page was
    // copied out beforehand, so it outlives the erase.
    retainedInstances.erase(std::next(it).base());
    return page;
  }
  return nullptr;
}

OxuMockWorkspaceView::InstancePtr OxuMockWorkspaceView::NewInstance(std::string_view appId) const {
  auto page = std::make_shared<MockInstance>();
  page->appId = std::string(appId);
  // The GUID tells apart two pages of the same application, which the drop cache and the content
  // keys rely on.
  page->identity = std::string(demoActive ? Keys::DemoPagePrefix : Keys::LocalPagePrefix) +
                   engine::Guid::NewGuid().ToString();
  return page;
}

// The copied values are relative to the parent, so both panels show the same pose only under the
// same parent frame. If either is missing, nothing is copied.
void OxuMockWorkspaceView::CopyPose(const SurfacePtr& source, const SurfacePtr& destination) {
  if (!source || !destination || !source->rect || !destination->rect) return;
  destination->rect->transform()->set_localPosition(source->rect->localPosition());
  destination->rect->transform()->set_localRotation(source->rect->transform()->localRotation());
  destination->rect->set_localScale(source->rect->localScale());
  destination->rect->set_sizeDelta(source->rect->sizeDelta());
}

// Shared by cancel and commit. It leaves the held card and its routine alone, since the two
// callers treat those differently.
void OxuMockWorkspaceView::ClearDragState() {
  dragSource.clear();
  highlighted.reset();
  // Cleared before ClearDropCache, which would otherwise go through its extra steps for a running
  // ray drag.
  rayDragActive = false;
  rayHasCurrentHit = false;
  ClearDropCache();
  StopEdgeScroll();
  HideHeldCue();
  if (insertionLine && insertionLine->rect) insertionLine->rect->gameObject()->SetActive(false);
  // The scale has to be restored before the pointer to the source is dropped.
  if (attachSource && attachSource->rect) attachSource->rect->set_localScale(SourceScale(attachSource));
  attachSource = nullptr;
  if (targetOverlay && targetOverlay->rect) targetOverlay->rect->gameObject()->SetActive(false);
  HideSingleZones();
  ResetSurfaceColors();
}

void OxuMockWorkspaceView::CancelDrag(std::string_view reason) {
  if (layoutAnimating) ApplyLayout(false);
  returnProxyTargetValid = false;
  // A copy, because ClearDragState empties dragSource while the name is still needed for the event
  // at the end.
  const std::string source = dragSource;
  const bool cardShown = dragPanel && dragPanel->rect && dragPanel->rect->gameObject()->activeSelf();
  if (source.empty() || !cardShown) {
    if (dragPanel && dragPanel->rect) dragPanel->rect->gameObject()->SetActive(false);
  } else {
    SurfacePtr surface = SurfaceForSource(source);
    if (Keys::StartsWith(source, Keys::AppPrefix)) {
      const std::string appId = Keys::AppIdOf(source);
      // The card's entry may have scrolled out of view. It is brought back, and its surface is
      // looked up again, since the earlier one may no longer be the right place to fly to.
      if (!VisibleEntry(appId)) {
        LocateBackgroundEntry(appId);
        surface = SurfaceForSource(source);
      }
    }
    if (surface && surface->rect) {
      returnProxyTarget = surface->rect->position();
      returnProxyTargetValid = true;
    }
    if (feedbackRoutine) StopCoroutine(feedbackRoutine);
    feedbackRoutine = {};
    // A view being torn down (its object inactive) runs no routine: the card just hides.
    if (returnProxyTargetValid && gameObject()->activeInHierarchy() && !gameObject()->isBeingDestroyed()) {
      feedbackRoutine = StartCoroutine(ReturnProxy(returnProxyTarget));
    } else if (dragPanel && dragPanel->rect) {
      dragPanel->rect->gameObject()->SetActive(false);
    }
  }
  // This does not stop feedbackRoutine, so a return flight started above carries on after the drag
  // state is gone.
  ClearDragState();
  UpdateStatus(reason, kModeText);
  if (!source.empty()) Emit("cancel:" + source);
}

// Ends a drag without a return flight, a status text or an event. Commits pass true so that the
// card stays visible for their own visual.
void OxuMockWorkspaceView::ClearDrag(bool preserveProxy) {
  if (feedbackRoutine) StopCoroutine(feedbackRoutine);
  feedbackRoutine = {};
  ClearDragState();
  if (!preserveProxy && dragPanel && dragPanel->rect) dragPanel->rect->gameObject()->SetActive(false);
}

void OxuMockWorkspaceView::ClearDropCache() {
  cachedDropSource.reset();
  cachedDropIdentity.reset();
  cachedDropKey.reset();
  cachedDropSurface = nullptr;
  cachedDropRegion = Rect();
  cachedDropInReleaseBand = false;
  rayDropLeaseRevision = 0;
  // A ray drag may show a target only while the cache backs it, so the highlight and its cues go
  // as well. A hand drag keeps its highlight here, and its callers set or clear it themselves.
  if (rayDragActive) {
    highlighted.reset();
    rayHasCurrentHit = false;
    HideHeldCue();
    if (targetOverlay && targetOverlay->rect) targetOverlay->rect->gameObject()->SetActive(false);
    if (insertionLine && insertionLine->rect) insertionLine->rect->gameObject()->SetActive(false);
  }
}

// ---- Drag exemptions ------------------------------------------------------------------------------

// A drag runs and the key names a filled slot whose page is not the dragged one (a dragged
// application card has no page, so every filled slot counts).
bool OxuMockWorkspaceView::OtherContentDuringDrag(std::string_view key) const {
  if (dragSource.empty()) return false;
  const InstancePtr page = InstanceForSource(key);
  return page != nullptr && page != InstanceForSource(dragSource);
}

bool OxuMockWorkspaceView::OtherScrollContentDuringDrag(std::string_view logicalSource) const {
  // Scroll sources are named "content:" followed by the page's identity, not by its slot.
  if (dragSource.empty() || !Keys::StartsWith(logicalSource, "content:")) return false;
  const std::string_view identity = logicalSource.substr(std::string_view("content:").size());
  const InstancePtr dragged = InstanceForSource(dragSource);
  for (const InstancePtr& page : {upper, lower}) {
    // For a dragged application card dragged is null, so each page in a slot counts as other
    // content.
    if (page && page->identity == identity) return page != dragged;
  }
  return false;
}

bool OxuMockWorkspaceView::OtherRayContent(std::string_view key) const {
  return !dragSource.empty() && rayDragActive && OtherContentDuringDrag(key);
}

// ---- Edge scrolling of the list while a card is held ---------------------------------------------------

void OxuMockWorkspaceView::StopEdgeScroll() {
  // A direction of 0 means that no dwell is running, which is what ShowHeldTargets tests.
  edgeDirection = 0.0F;
  edgeSource.reset();
  edgeEnteredAt = 0.0;
  edgeObservedAt = 0.0;
}

void OxuMockWorkspaceView::UpdateHeldDrag(const Vector3& rawProxy, const std::string& sourceKey, double now) {
  // All of these must hold on each update. One failure discards the dwell, so the wait at the edge
  // starts again from zero.
  const bool proceed = initialized && calibrated && !layoutAnimating && dragTrackingAvailable &&
                       dragSource == sourceKey && CanGrab(sourceKey) && std::isfinite(now) && backgroundRoot &&
                       OxuSurfaceGeometry::Contains(backgroundRoot, rawProxy, DropTargetRegion::BackgroundDepthMetres);
  if (!proceed) {
    StopEdgeScroll();
    return;
  }
  TickHeldEdge(rawProxy, sourceKey, now, true);
}

// Scrolls the list while a held card rests near its top or bottom edge: first a dwell, then a
// speed that rises. Callers must make sure that backgroundRoot exists, as UpdateHeldDrag does.
void OxuMockWorkspaceView::TickHeldEdge(const Vector3& point, const std::string& sourceKey, double now, bool palmPath) {
  if (!OxuSurfaceGeometry::Finite(point) || !std::isfinite(now)) {
    StopEdgeScroll();
    return;
  }
  const float y = backgroundRoot->InverseTransformPoint(point).y;
  const float scaleY = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.00001F);
  // The band is given in metres and is turned into local units here; a negative width counts as
  // zero.
  const float band = std::max(geometry.backgroundEdgeBandMetres, 0.0F) / scaleY;
  const Rect root = backgroundRoot->rect();
  float direction = 0.0F;
  if (y >= root.yMax() - band) {
    // At the top edge the offset shrinks towards 0, and at the bottom edge it grows towards the
    // maximum. At the limit there is nothing left to scroll, so no dwell starts.
    if (!(backgroundPixelOffset > 0.0F)) {
      StopEdgeScroll();
      return;
    }
    direction = -1.0F;
  } else if (y <= root.yMin() + band) {
    if (!(backgroundPixelOffset < BackgroundMaximumOffset())) {
      StopEdgeScroll();
      return;
    }
    direction = 1.0F;
  } else {
    StopEdgeScroll();
    return;
  }
  const double gap = now - edgeObservedAt;
  // The dwell goes on only for the same edge and source and with at most 0.15 s between updates. A
  // longer pause or a clock running backwards starts it again, so a stall cannot turn into one big
  // jump.
  if (direction == edgeDirection && edgeSource == sourceKey && gap >= 0.0 && gap <= 0.15) {
    const double previous = edgeObservedAt;
    edgeObservedAt = now;
    const double dwellEnd = edgeEnteredAt + std::max<double>(geometry.backgroundEdgeDwellSeconds, 0.35);
    if (now <= dwellEnd) {
      ShowEdgePreparation(static_cast<float>(std::clamp((now - edgeEnteredAt) / (dwellEnd - edgeEnteredAt), 0.0, 1.0)));
      return;
    }
    // Only time after the dwell moves the list. With the dwell ending at 10.35, a previous update
    // at 10.30 and now at 10.40, the step is 0.05 s and not 0.10.
    const double step = now - std::max(previous, dwellEnd);
    const double acceleration =
        std::clamp((now - dwellEnd) / std::max<double>(geometry.backgroundEdgeAccelerationSeconds, 0.01), 0.0, 1.0);
    const double initial = geometry.backgroundEdgeInitialRowsPerSecond;
    // The speed rises in a straight line from the initial to the maximum value. From 1 to 5 rows
    // per second, halfway through the ramp gives 3, so a step of 0.05 s moves 0.15 rows.
    const double rowsPerSecond = std::max(0.0, initial + (geometry.backgroundEdgeMaxRowsPerSecond - initial) * acceleration);
    // A button animation must not go on changing the offset at the same time.
    backgroundButtonAnimating = false;
    SetBackgroundPixelOffset(
        backgroundPixelOffset + geometry.backgroundRowSpacing * direction * static_cast<float>(step * rowsPerSecond), true);
    if ((direction < 0.0F && backgroundPixelOffset <= 0.0F) ||
        (direction > 0.0F && backgroundPixelOffset >= BackgroundMaximumOffset())) {
      StopEdgeScroll();
    }
    // The list has moved under a hand that may be still. The palm path can search again at once
    // with the same point, while a ray target is dropped if the surface revision changed and then
    // needs a new hit.
    if (palmPath) {
      highlighted = DropTarget(point, sourceKey);
    } else if (RaySurfaceRevision() != rayDropLeaseRevision) {
      ClearDropCache();
      highlighted.reset();
      rayHasCurrentHit = false;
    }
    ShowTargets(highlighted, sourceKey);
    RenderHeldCue();
    ShowEdgePreparation(1.0F);
    return;
  }
  // A new edge, a new source or too long a pause begins a fresh dwell with its indicator at 0.
  edgeDirection = direction;
  edgeSource = sourceKey;
  edgeEnteredAt = edgeObservedAt = now;
  ShowEdgePreparation(0.0F);
}

}  // namespace oxu
