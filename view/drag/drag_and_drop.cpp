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
#include "view/drag/drag_and_drop_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Mathf;
using engine::Rect;
using engine::Vector3;
using RectRef = engine::Ref<engine::RectTransform>;
using Keys = InteractionKeys;

constexpr std::string_view kSlotEmpty = "slot:empty";
constexpr std::string_view kSlotReplace = "slot:replace";
constexpr std::string_view kSlotAddUpper = "slot:add-upper";
constexpr std::string_view kSlotAddLower = "slot:add-lower";
constexpr std::string_view kSlotOrigin = "slot:origin";
constexpr std::string_view kBackgroundReturn = "background:return";
// An insertion key is one of these prefixes followed by an application id, for example
// "background:before:notes".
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
  // The test runs in the surface's local space, while the growth and depth are in metres. A shown
  // surface and a finite point are required, so a NaN position hits nothing.
  if (!Shown(target.surface) || !OxuSurfaceGeometry::Finite(point)) return false;
  const auto& rect = target.surface->rect;
  const Vector3 local = rect->InverseTransformPoint(point);
  const Vector3 scale = OxuSurfaceGeometry::AbsoluteScale(*rect);
  // Metres become local units by dividing by the world scale: 0.02 m at a scale of 0.001 is 20
  // units. The lower bound keeps a collapsed surface from dividing by zero.
  const float growX = growXY / std::max(scale.x, 0.00001F);
  const float growY = growXY / std::max(scale.y, 0.00001F);
  const Rect& r = target.region;
  // Low edges are inside and high edges outside, so without growth a point on the border of two
  // stacked bands belongs to the upper one alone. Depth counts on both sides of the surface and is
  // scaled back to metres.
  return local.x >= r.xMin() - growX && local.x < r.xMax() + growX && local.y >= r.yMin() - growY &&
         local.y < r.yMax() + growY && std::fabs(local.z * scale.z) <= target.depth + growDepth;
}

}  // namespace

OxuDragAndDropFeature::OxuDragAndDropFeature(OxuMockWorkspaceView& view) : view_(view) {}

// ---- Grab queries ---------------------------------------------------------------------------------

bool OxuDragAndDropFeature::CanGrab(std::string_view sourceKey) const {
  // DropTarget and Commit ask this again during the drag, so a source that stops being grabbable,
  // for instance because the settings open, loses its targets and cannot be committed.
  if (view_.settingsOpen || !view_.calibrated || view_.layoutAnimating || sourceKey.empty()) return false;
  if (Keys::StartsWith(sourceKey, Keys::AppPrefix)) return view_.FindApp(sourceKey.substr(Keys::AppPrefix.size())) != nullptr;
  return view_.InstanceForSource(sourceKey) != nullptr;
}

std::optional<std::string> OxuDragAndDropFeature::GrabContactSource(const Vector3& worldPoint,
                                                                   float depthTolerance) const {
  if (view_.settingsOpen || !view_.initialized || !view_.calibrated || view_.IsAnimating() || IsDragging() || view_.picker.Occludes(worldPoint)) {
    return std::nullopt;
  }
  // Walked from the back, so where surfaces overlap the one later in the list is grabbed.
  for (auto it = view_.sourceSurfaces.rbegin(); it != view_.sourceSurfaces.rend(); ++it) {
    const SurfacePtr& source = *it;
    if (!CanGrab(source->key) || !Shown(source)) continue;
    // Tested against the visible region, so the part of a card clipped out of view cannot be
    // grabbed.
    if (OxuSurfaceGeometry::Contains(source->rect, view_.VisibleRegion(source->rect), worldPoint, depthTolerance)) {
      return source->key;
    }
  }
  return std::nullopt;
}

// ---- Targets --------------------------------------------------------------------------------------

void OxuDragAndDropFeature::BuildSlotTargets() {
  const auto full = [&](std::string_view key, const SurfacePtr& surface) {
    if (surface && surface->rect) AddTarget(key, {}, surface, surface->rect->rect(), DropTargetRegion::SlotDepthMetres);
  };
  // The upper slot decides first: no upper page means an empty workspace. Commit keeps to this by
  // moving the lower page up when the upper one leaves.
  if (!view_.upper) {
    full(kSlotEmpty, view_.emptyPanel);
  } else if (view_.lower) {
    full(Keys::SlotUpper, view_.upperPanel);
    full(Keys::SlotLower, view_.lowerPanel);
  } else if (view_.upperPanel && view_.upperPanel->rect) {
    // Local y grows upwards: the lowest band adds a lower page, the highest an upper one.
    const Rect r = view_.upperPanel->rect->rect();
    // The panel is split 30/40/30. With a height of 200 starting at y = -100, the band is 60:
    // add-lower covers -100 to -40, replace -40 to 40 and add-upper 40 to 100.
    const float band = 0.3F * r.height();
    constexpr float depth = DropTargetRegion::SlotDepthMetres;
    AddTarget(kSlotAddLower, {}, view_.upperPanel, Rect(r.x(), r.y(), r.width(), band), depth);
    AddTarget(kSlotReplace, {}, view_.upperPanel, Rect(r.x(), r.y() + band, r.width(), 0.4F * r.height()), depth);
    AddTarget(kSlotAddUpper, {}, view_.upperPanel, Rect(r.x(), r.y() + r.height() - band, r.width(), band), depth);
  }
}

void OxuDragAndDropFeature::AddTarget(std::string_view prefix, std::string_view suffix, const SurfacePtr& surface,
                                     const Rect& region, float depth) {
  // Entries are reused between builds and targetCount_ marks how many are valid, so the vector
  // grows only when a build needs more than any before it. Entries past the count are stale and
  // must not be read.
  if (targetCount_ == targets_.size()) targets_.emplace_back();
  DropTargetRegion& target = targets_[targetCount_++];
  target.key.assign(prefix).append(suffix);
  target.surface = surface;
  target.region = region;
  target.depth = depth;
}

void OxuDragAndDropFeature::AddInsertion(std::string_view prefix, std::string_view appId, const Rect& region) {
  AddTarget(prefix, appId, view_.backgroundDropPlane, region, DropTargetRegion::BackgroundDepthMetres);
}

void OxuDragAndDropFeature::BuildBackgroundInsertionTargets() {
  const std::vector<std::string>& order = view_.background.Order();
  const float listOffset = view_.background.PixelOffset();
  // With fewer than three entries in the order the list offers no insertion targets.
  if (!view_.backgroundRoot || !view_.backgroundDropPlane || order.size() < 3) return;
  const float cardWidth = view_.geometry.backgroundCardSize.x;
  const float h = view_.backgroundRoot->rect().height() / 2.0F;
  const float ch = view_.geometry.backgroundCardSize.y / 2.0F;
  const float x = -cardWidth / 2.0F;
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Row 1 sits at the centre when the offset is zero. With a spacing of 100, rows 0, 1 and 2 are
    // at 100, 0 and -100; an offset of 100 moves them to 200, 100 and 0.
    const float centre = view_.geometry.backgroundRowSpacing * (1.0F - static_cast<float>(i)) + listOffset;
    // A card that is only partly inside the list's height still counts as visible.
    if (centre + ch > -h && centre - ch < h) {
      if (!first) first = i;
      last = i;
    }
  }
  // Strips 16 units high along the top and bottom edges stand for the places before the first and
  // after the last visible card, so the ends can be hit even where no gap between cards is in
  // view.
  if (first) AddInsertion(kBeforePrefix, order[*first], Rect(x, h - 16.0F, cardWidth, 16.0F));
  if (last) AddInsertion(kAfterPrefix, order[*last], Rect(x, -h, cardWidth, 16.0F));
  for (std::size_t i = 1; i < order.size(); ++i) {
    const SurfacePtr upperCard = view_.BackgroundModule(order[i - 1]);
    const SurfacePtr lowerCard = view_.BackgroundModule(order[i]);
    if (!upperCard || !lowerCard || !upperCard->rect || !lowerCard->rect) continue;
    const Rect lowerRect = lowerCard->rect->rect();
    const Rect upperRect = upperCard->rect->rect();
    // The gap runs from the top of the lower card to the bottom of the upper one, cut to the
    // list's height. If the upper card ends at 30 and the lower begins at 10, the strip is 20
    // high; touching cards or a gap out of view give none. Positions come from the cards
    // themselves, so their current scale is respected.
    const float bottom = std::max(-h, lowerCard->rect->localPosition().y + lowerRect.yMax() * lowerCard->rect->localScale().y);
    const float top = std::min(h, upperCard->rect->localPosition().y + upperRect.yMin() * upperCard->rect->localScale().y);
    if (top - bottom > 0.0F) {
      AddInsertion(kBeforePrefix, order[i], Rect(x, bottom, cardWidth, top - bottom));
    }
  }
}

// Pages and application cards get separate sets, and other keys get none. The order of adding is a
// priority, since DropTarget searches from the back. The returned span looks into the shared
// target list and holds only until the next build.
std::span<const DropTargetRegion> OxuDragAndDropFeature::BuildTargetsFor(std::string_view sourceKey) {
  ClearTargets();
  if (Keys::StartsWith(sourceKey, "slot:")) {
    const SurfacePtr origin = view_.SurfaceForSource(sourceKey);
    if (Shown(origin)) {
      AddTarget(kSlotOrigin, {}, origin, origin->rect->rect(), DropTargetRegion::OriginDepthMetres);
    }
    if (view_.backgroundRoot && view_.backgroundDropPlane) {
      AddTarget(kBackgroundReturn, {}, view_.backgroundDropPlane, view_.backgroundRoot->rect(), DropTargetRegion::BackgroundDepthMetres);
    }
  } else if (Keys::StartsWith(sourceKey, Keys::AppPrefix)) {
    BuildSlotTargets();
    BuildBackgroundInsertionTargets();
  }
  return Targets();
}

// Rebuilds the shared target list with insertions alone, so a span obtained earlier from
// BuildTargetsFor no longer describes its source.
bool OxuDragAndDropFeature::InsertionTargetShown(std::string_view targetKey) {
  ClearTargets();
  BuildBackgroundInsertionTargets();
  const auto insertions = Targets();
  return std::any_of(insertions.begin(), insertions.end(), [&](const DropTargetRegion& t) { return t.key == targetKey; });
}

// Looks for a registered surface first, then the list, then the drop targets. point and normal are
// written only when the result is true.
bool OxuDragAndDropFeature::TryGetInteractionPoint(std::string_view key, Vector3& point, Vector3& normal) {
  const auto at = [&](const RectRef& rect, const Rect& region) {
    point = rect->TransformPoint(Vector3(region.center().x, region.center().y, 0.0F));
    // The normal is the surface's local negative z axis, turned into world space.
    normal = rect->rotation() * Vector3(0.0F, 0.0F, -1.0F);
    return true;
  };
  RectRef surface;
  if (view_.TryGetSurface(key, surface) && surface && OxuSurfaceGeometry::IsShown(surface)) {
    return at(surface, view_.VisibleRegion(surface));
  }
  if (key == "background:list" && view_.backgroundRoot) return at(view_.backgroundRoot, view_.backgroundRoot->rect());
  // Drop targets: a page's own targets for "slot:origin", an application card's for the rest.
  const std::string source = IsDragging() ? source_
                             : key == kSlotOrigin || key == kBackgroundReturn
                                 ? std::string(view_.lower ? Keys::SlotUpper : Keys::SlotSingle)
                                 : Keys::AppKey(view_.apps.empty() ? std::string() : view_.apps.back().id);
  // With no drag running, the targets are those an assumed source would have: the upper or single
  // page for the origin and return keys, the last application for the others. While a card is
  // held, only the held source's own targets can be found.
  for (const auto& target : BuildTargetsFor(source)) {
    if (target.key == key && Shown(target.surface)) return at(target.surface->rect, target.region);
  }
  return false;
}

// Finds the target under the hand with hysteresis: a new target must be entered exactly, while the
// current one is kept until the point leaves its region grown by the release band. This stops the
// highlight flickering when the hand rests on a border.
std::optional<std::string> OxuDragAndDropFeature::DropTarget(const Vector3& worldProxy, const std::string& sourceKey) {
  if (!trackingAvailable_ || !view_.calibrated || view_.layoutAnimating || !CanGrab(sourceKey)) {
    ClearDropCache();
    return std::nullopt;
  }
  // The key alone is not enough, since a slot key can come to name another page. A change of
  // identity, or gaining or losing one, drops the cached target.
  const bool hasIdentity = view_.AssignSourceIdentity(dropIdentityScratch_, sourceKey);
  const bool sameIdentity = hasIdentity ? cachedDropIdentity_ == dropIdentityScratch_ : !cachedDropIdentity_;
  if (cachedDropSource_ != sourceKey || !sameIdentity) ClearDropCache();
  BuildTargetsFor(sourceKey);
  // The configured bands are limited to 2 cm across and 3.5 cm in depth. With a band of 0.015 m, a
  // hand 1 cm outside the highlighted target keeps it, but one 2 cm outside loses it.
  const float releaseXY = Mathf::Clamp(view_.geometry.dropReleaseXYMetres, 0.0F, 0.02F);
  const float releaseDepth = Mathf::Clamp(view_.geometry.dropReleaseDepthMetres, 0.0F, 0.035F);
  if (cachedDropKey_) {
    for (const auto& target : Targets()) {
      // Key, surface and region must all be unchanged. An insertion strip that moved because the
      // list scrolled fails here, and the point has to hit a target afresh.
      if (target.key != *cachedDropKey_ || !target.surface || target.surface->rect != cachedDropSurface_ ||
          target.region != cachedDropRegion_) {
        continue;
      }
      // Out of the grown region the loop ends, and the search below may find another target in the
      // same call.
      if (!TargetContains(target, worldProxy, releaseXY, releaseDepth)) break;
      cachedDropInReleaseBand_ = !TargetContains(target, worldProxy, 0.0F, 0.0F);
      // The held target wins here even if the point is already strictly inside a neighbouring one.
      return cachedDropKey_;
    }
  }
  // Last first: insertion targets before slots, the return to the list before the origin.
  const auto list = Targets();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!TargetContains(*it, worldProxy, 0.0F, 0.0F)) continue;
    cachedDropSource_ = sourceKey;
    if (hasIdentity) {
      cachedDropIdentity_ = dropIdentityScratch_;
    } else {
      cachedDropIdentity_.reset();
    }
    cachedDropKey_ = it->key;
    cachedDropSurface_ = it->surface->rect;
    cachedDropRegion_ = it->region;
    cachedDropInReleaseBand_ = false;
    return it->key;
  }
  ClearDropCache();
  return std::nullopt;
}

// ---- Drag presentation ------------------------------------------------------------------------------

void OxuDragAndDropFeature::TintGrabSource(const std::string& sourceKey, float progress) {
  // A completed grab ends the list's scrolling outright; one still closing only brakes it.
  if (progress >= 1.0F) {
    view_.CancelBackgroundScroll("drag-grab-completed", true);
  } else {
    view_.BrakeBackgroundScroll(engine::Time::realtimeSinceStartupAsDouble());
  }
  // Colours are reset first, so a source tinted by an earlier call does not stay tinted when the
  // hand moves to another.
  view_.ResetSurfaceColors();
  if (const SurfacePtr source = view_.SurfaceForSource(sourceKey); source && source->image) {
    const engine::Color& base = source->baseColor;
    // The blend runs from 0.25 to 0.80, so the tint shows from the first contact and never fully
    // hides the base colour; progress 0.5 gives 0.525. It starts from baseColor, not the current
    // colour, so repeated calls do not add up.
    const float t = Mathf::Clamp01(0.25F + 0.55F * Mathf::Clamp01(progress));
    source->image->set_color(engine::Color(base.r + (kSourceTint.r - base.r) * t, base.g + (kSourceTint.g - base.g) * t,
                                           base.b + (kSourceTint.b - base.b) * t, base.a + (kSourceTint.a - base.a) * t));
  }
}

void OxuDragAndDropFeature::HideGrabPresentation() {
  ClearDropCache();
  HideHeldCue();
  for (const SurfacePtr& panel : {view_.dragPanel, view_.targetOverlay}) {
    if (panel && panel->rect) panel->rect->gameObject()->SetActive(false);
  }
  HideSingleZones();
}

void OxuDragAndDropFeature::TakeHeldCard(const std::string& sourceKey, const Vector3& point) {
  returnProxyTargetValid_ = false;
  StopEdgeScroll();
  view_.background.ClearReturnHighlight();
  // Applied while attachSource_ still points to the previous card; after the next line that card
  // could no longer be reached.
  ScaleAttachSource(SourceScale(attachSource_));
  attachSource_ = view_.SurfaceForSource(sourceKey);
  attachElapsed_ = 0.0F;
  heldVisualSettled_ = false;
  // Decided once, when the card is taken, by the side of the view the hand is on; exactly in the
  // middle counts as right.
  heldSide_ = view_.transform()->InverseTransformPoint(point).x < 0.0F ? -1.0F : 1.0F;
  // The held card starts from the pose and size of its source. A source without a surface starts
  // at the hand, with the view's rotation and the standard held size.
  if (attachSource_ && attachSource_->rect) {
    attachStart_ = attachSource_->rect->position();
    attachRotation_ = attachSource_->rect->rotation();
    attachStartSize_ = attachSource_->rect->sizeDelta();
  } else {
    attachStart_ = point;
    attachRotation_ = view_.transform()->rotation();
    attachStartSize_ = view_.geometry.heldCardSize;
  }
  if (view_.dragPanel && view_.dragPanel->rect) {
    view_.dragPanel->rect->set_position(attachStart_);
    view_.dragPanel->rect->set_rotation(attachRotation_);
    view_.dragPanel->rect->set_sizeDelta(attachStartSize_);
    view_.dragPanel->rect->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  }
  // A return flight left from an earlier cancel must end here, since it was started for the same
  // card panel.
  if (feedbackRoutine_) view_.StopCoroutine(feedbackRoutine_);
  feedbackRoutine_ = {};
}

void OxuDragAndDropFeature::ShowHeldTargets(std::string_view sourceKey) {
  ShowTargets(highlighted_, sourceKey);
  RenderHeldCue();
  if (edgeDirection_ != 0.0F) {
    // The dwell is never shorter than 0.35 s, as in EdgeScrolling and TickHeldEdge; the three must
    // agree or the display and the scrolling drift apart. With a dwell of 0.5 s, 0.2 s at the edge
    // shows 0.4.
    const double dwell = std::max<double>(view_.geometry.backgroundEdgeDwellSeconds, 0.35);
    ShowEdgePreparation(static_cast<float>(std::clamp((edgeObservedAt_ - edgeEnteredAt_) / dwell, 0.0, 1.0)));
  }
}

// Called repeatedly while the palm closes. Below a progress of 1 it only tints the source and
// hides the held card; from 1 on the card is held, moved and given a drop target on each call.
void OxuDragAndDropFeature::SetDrag(const std::string& sourceKey, const Vector3& worldProxy, float progress) {
  if (!view_.initialized || !trackingAvailable_) return;
  TintGrabSource(sourceKey, progress);
  // The palm route takes the drag over from the ray, so Commit no longer demands a current ray
  // hit.
  rayDragActive_ = false;
  rayHasCurrentHit_ = false;
  if (progress < 1.0F) {
    HideGrabPresentation();
    return;
  }
  // Only the first full call for a key takes the card and sends the attach event; later calls just
  // move it. source_ must be compared before it is overwritten.
  const bool newDrag = source_ != sourceKey;
  source_ = sourceKey;
  if (view_.dragPanel && view_.dragPanel->title) view_.AssignText(view_.dragPanel->title, DisplayName(sourceKey));
  if (view_.dragPanel && view_.dragPanel->rect) view_.dragPanel->rect->gameObject()->SetActive(true);
  attachTarget_ = worldProxy;
  if (newDrag) {
    ClearDropCache();
    // Records the start pose that the following render works from, so it has to run first.
    TakeHeldCard(sourceKey, worldProxy);
    RenderAttach(0.0F);
    view_.Emit("attach:" + sourceKey);
    view_.UpdateStatus("已吸附 " + DisplayName(sourceKey) + " · 握拳提交高亮目标", kModeText);
  } else {
    RenderAttach(0.0F);
  }
  // Worked out after the card has been taken, because taking a new card clears the cache that this
  // call fills.
  highlighted_ = DropTarget(worldProxy, sourceKey);
  if (view_.dragPanel && view_.dragPanel->detail) {
    view_.AssignText(view_.dragPanel->detail, highlighted_ ? "绿环为落点\n完整握拳放下" : "移至绿色目标\n完整握拳放下");
  }
  ShowHeldTargets(sourceKey);
}

void OxuDragAndDropFeature::SetTrackingAvailable(bool available) {
  // Only a repeated "available" is skipped; a repeated loss clears everything again. source_ is
  // kept, so the drag outlives a short loss, while SetDrag and DropTarget do nothing useful until
  // tracking is back.
  if (available && trackingAvailable_) return;
  if (!available) view_.CancelBackgroundScroll("tracking-lost", true);
  trackingAvailable_ = available;
  ClearDropCache();
  rayHasCurrentHit_ = false;
  StopEdgeScroll();
  highlighted_.reset();
  HideHeldCue();
  HideSingleZones();
  if (view_.insertionLine && view_.insertionLine->rect) view_.insertionLine->rect->gameObject()->SetActive(false);
  if (view_.targetOverlay && view_.targetOverlay->rect) view_.targetOverlay->rect->gameObject()->SetActive(false);
}

// ---- Ending a drag --------------------------------------------------------------------------------

bool OxuDragAndDropFeature::Commit(const std::string& sourceKey, const std::string& targetKey) {
  if (rayDragActive_) {
    // A ray drop holds only for the surfaces it was found on. If the revision has moved on, or the
    // hit, source, page identity or target differs from the cached one, the drag is cancelled
    // instead of landing somewhere the user did not see highlighted.
    const bool current = view_.RaySurfaceRevision() == rayDropLeaseRevision_;
    if (!trackingAvailable_ || !rayHasCurrentHit_ || !current || cachedDropSource_ != sourceKey ||
        cachedDropIdentity_ != view_.SourceIdentity(sourceKey) || cachedDropKey_ != targetKey) {
      CancelDrag("射线落点已失效 · 已回源");
      return false;
    }
  }
  // The refusals in this method go through CancelDrag, which sends the card home and clears the
  // drag state, so the caller has nothing left to tidy.
  if (!CanGrab(sourceKey) || targetKey.empty()) {
    CancelDrag("无效落点 · 已回源");
    return false;
  }
  // Insertions change only the list order, so they leave before the slot rules below.
  if (IsInsertionKey(targetKey)) return view_.CommitBackgroundOrder(sourceKey, targetKey);
  if (Keys::StartsWith(sourceKey, "slot:")) {
    if (targetKey == kSlotOrigin) {
      // Putting a page back where it was ends through the cancel path but reports success.
      CancelDrag("放回原位");
      return true;
    }
    if (targetKey != kBackgroundReturn) {
      CancelDrag("跨槽交换本版未启用 · 已回源");
      return false;
    }
    const InstancePtr page = view_.InstanceForSource(sourceKey);
    if (!page) {
      CancelDrag("来源已改变 · 已取消");
      return false;
    }
    view_.LocateBackgroundEntry(page->appId);
    // The visual starts while the slot still holds the page, since the source's surface is looked
    // up by its slot key. Retaining the page and changing the slots come after it.
    BeginCommitVisual(sourceKey, nullptr, page, view_.SurfaceForSource(sourceKey));
    view_.Retain(page);
    // The remaining page becomes the single page, starting from where it stood.
    if (page != view_.lower) {
      // With A above and B below, returning A moves B up, and returning B leaves A in place; a
      // single page leaves the upper slot empty. The pose is copied first, so the layout animation
      // begins where B was standing.
      if (view_.lower) view_.CopyPose(view_.lowerPanel, view_.upperPanel);
      view_.upper = view_.lower;
    }
    view_.lower = nullptr;
    // true leaves the held card visible; hiding it here would cut off the commit visual just
    // begun.
    ClearDrag(true);
    view_.UpdateContent();
    view_.ApplyLayout(true);
    view_.UpdateStatus("已收回后台 · 本地内容保留", kModeText);
    view_.Emit("return:" + page->appId);
    return true;
  }
  const std::string appId = Keys::AppIdOf(sourceKey);
  // This application cannot be placed straight from its card: a page has to be chosen first, as
  // the message says.
  if (appId == "safari") {
    CancelDrag("Safari 须先打开选页并明确选择");
    return false;
  }
  // An application may stand in only one slot, so one already open above or below is refused.
  if ((view_.upper && view_.upper->appId == appId) || (view_.lower && view_.lower->appId == appId)) {
    CancelDrag("这个本地应用已在工作区 · 不复制同一实例");
    return false;
  }
  // Checked before a retained page is taken, so a refused drop leaves the retained pages alone.
  if (!view_.ValidPlacementTarget(targetKey)) {
    CancelDrag("目标与当前布局不符 · 已回源");
    return false;
  }
  // A retained page comes back with its content; a new one is made only when there is none.
  InstancePtr page = view_.TakeRetained(appId);
  if (!page) page = view_.NewInstance(appId);
  view_.PlacePreparedInstance(sourceKey, targetKey, page);
  return true;
}

// Shared by CancelDrag and ClearDrag. It neither hides the held card nor stops its coroutine, so
// each caller decides what becomes of the card.
void OxuDragAndDropFeature::ClearDragState() {
  source_.clear();
  highlighted_.reset();
  rayDragActive_ = false;
  rayHasCurrentHit_ = false;
  // rayDragActive_ is already false here, so this clears only the cache fields; the cues are
  // hidden by the lines below.
  ClearDropCache();
  StopEdgeScroll();
  HideHeldCue();
  if (view_.insertionLine && view_.insertionLine->rect) view_.insertionLine->rect->gameObject()->SetActive(false);
  // The source's scale is put right before the pointer to it is dropped.
  ScaleAttachSource(SourceScale(attachSource_));
  attachSource_ = nullptr;
  if (view_.targetOverlay && view_.targetOverlay->rect) view_.targetOverlay->rect->gameObject()->SetActive(false);
  HideSingleZones();
  view_.ResetSurfaceColors();
}

void OxuDragAndDropFeature::CancelDrag(std::string_view reason) {
  if (view_.layoutAnimating) view_.ApplyLayout(false);
  returnProxyTargetValid_ = false;
  // Copied because ClearDragState empties source_, while the event at the end still needs it.
  const std::string source = source_;
  const bool cardShown = view_.dragPanel && view_.dragPanel->rect && view_.dragPanel->rect->gameObject()->activeSelf();
  if (source.empty() || !cardShown) {
    if (view_.dragPanel && view_.dragPanel->rect) view_.dragPanel->rect->gameObject()->SetActive(false);
  } else {
    SurfacePtr surface = view_.SurfaceForSource(source);
    if (Keys::StartsWith(source, Keys::AppPrefix)) {
      const std::string appId = Keys::AppIdOf(source);
      // The card's row may have scrolled out of view during the drag. The list is brought to it
      // and the surface looked up again, so the flight home ends at a visible card.
      if (!view_.VisibleEntry(appId)) {
        view_.LocateBackgroundEntry(appId);
        surface = view_.SurfaceForSource(source);
      }
    }
    if (surface && surface->rect) {
      // The position is taken now and handed to the coroutine, which runs on after the drag state
      // has been cleared.
      returnProxyTarget_ = surface->rect->position();
      returnProxyTargetValid_ = true;
    }
    if (feedbackRoutine_) view_.StopCoroutine(feedbackRoutine_);
    feedbackRoutine_ = {};
    // A view being torn down (its object inactive) runs no routine: the card just hides.
    if (returnProxyTargetValid_ && view_.gameObject()->activeInHierarchy() && !view_.gameObject()->isBeingDestroyed()) {
      feedbackRoutine_ = view_.StartCoroutine(ReturnProxy(returnProxyTarget_));
    } else if (view_.dragPanel && view_.dragPanel->rect) {
      view_.dragPanel->rect->gameObject()->SetActive(false);
    }
  }
  // Comes after the flight has started, which is possible because clearing the state does not
  // touch feedbackRoutine_.
  ClearDragState();
  view_.UpdateStatus(reason, kModeText);
  // Sent last, when listeners already find the drag ended, and only if something was being
  // dragged.
  if (!source.empty()) view_.Emit("cancel:" + source);
}

// Ends a drag silently, without the flight home, status text or event of CancelDrag; it also stops
// a flight already under way.
void OxuDragAndDropFeature::ClearDrag(bool preserveProxy) {
  if (feedbackRoutine_) view_.StopCoroutine(feedbackRoutine_);
  feedbackRoutine_ = {};
  ClearDragState();
  if (!preserveProxy && view_.dragPanel && view_.dragPanel->rect) view_.dragPanel->rect->gameObject()->SetActive(false);
}

void OxuDragAndDropFeature::ClearDropCache() {
  cachedDropSource_.reset();
  cachedDropIdentity_.reset();
  cachedDropKey_.reset();
  cachedDropSurface_ = nullptr;
  cachedDropRegion_ = Rect();
  cachedDropInReleaseBand_ = false;
  // Zero means that no ray drop is held; RaySurfacesChanged tests for it.
  rayDropLeaseRevision_ = 0;
  // In a ray drag the highlight stands for the cached target, so both go together and Commit finds
  // no current hit. In a palm drag highlighted_ is left to the caller, which sets it from
  // DropTarget.
  if (rayDragActive_) {
    highlighted_.reset();
    rayHasCurrentHit_ = false;
    HideHeldCue();
    if (view_.targetOverlay && view_.targetOverlay->rect) view_.targetOverlay->rect->gameObject()->SetActive(false);
    if (view_.insertionLine && view_.insertionLine->rect) view_.insertionLine->rect->gameObject()->SetActive(false);
  }
}

// ---- Drag exemptions ------------------------------------------------------------------------------

// A drag runs and the key names a filled slot whose page is not the dragged one (a dragged
// application card has no page, so every filled slot counts).
bool OxuDragAndDropFeature::OtherContentDuringDrag(std::string_view key) const {
  if (source_.empty()) return false;
  const InstancePtr page = view_.InstanceForSource(key);
  // A dragged application card gives null on the right-hand side, so any page found for the key
  // differs from it.
  return page != nullptr && page != view_.InstanceForSource(source_);
}

bool OxuDragAndDropFeature::OtherScrollContentDuringDrag(std::string_view logicalSource) const {
  if (source_.empty() || !Keys::StartsWith(logicalSource, "content:")) return false;
  // Scroll sources name a page by identity, not by slot: "content:abc" stands for the open page
  // whose identity is "abc". An identity found in neither slot gives false.
  const std::string_view identity = logicalSource.substr(std::string_view("content:").size());
  const InstancePtr dragged = view_.InstanceForSource(source_);
  for (const InstancePtr& page : {view_.upper, view_.lower}) {
    if (page && page->identity == identity) return page != dragged;
  }
  return false;
}

bool OxuDragAndDropFeature::OtherRayContent(std::string_view key) const {
  return !source_.empty() && rayDragActive_ && OtherContentDuringDrag(key);
}

// ---- Edge scrolling of the list while a card is held ---------------------------------------------------

bool OxuDragAndDropFeature::EdgeScrolling() const {
  // Measured between stored observations, not against the clock, so the answer changes only when
  // TickHeldEdge records a new one.
  return edgeDirection_ != 0.0F &&
         edgeObservedAt_ - edgeEnteredAt_ >= std::max<double>(view_.geometry.backgroundEdgeDwellSeconds, 0.35);
}

// A direction of zero means no edge is active. The times are cleared too, so the next edge contact
// waits the full dwell again.
void OxuDragAndDropFeature::StopEdgeScroll() {
  edgeDirection_ = 0.0F;
  edgeSource_.reset();
  edgeEnteredAt_ = 0.0;
  edgeObservedAt_ = 0.0;
}

void OxuDragAndDropFeature::UpdateHeldDrag(const Vector3& rawProxy, const std::string& sourceKey, double now) {
  const bool proceed = view_.initialized && view_.calibrated && !view_.layoutAnimating && trackingAvailable_ &&
                       source_ == sourceKey && CanGrab(sourceKey) && std::isfinite(now) && view_.backgroundRoot &&
                       OxuSurfaceGeometry::Contains(view_.backgroundRoot, rawProxy, DropTargetRegion::BackgroundDepthMetres);
  // A single failed condition resets the dwell rather than pausing it. backgroundRoot is checked
  // above because TickHeldEdge uses it without a test of its own.
  if (!proceed) {
    StopEdgeScroll();
    return;
  }
  TickHeldEdge(rawProxy, sourceKey, now, true);
}

void OxuDragAndDropFeature::TickHeldEdge(const Vector3& point, const std::string& sourceKey, double now, bool palmPath) {
  if (!OxuSurfaceGeometry::Finite(point) || !std::isfinite(now)) {
    StopEdgeScroll();
    return;
  }
  const float y = view_.backgroundRoot->InverseTransformPoint(point).y;
  const float scaleY = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.00001F);
  // The band is set in metres and turned into list units: 0.03 m at a scale of 0.001 is 30 units.
  const float band = std::max(view_.geometry.backgroundEdgeBandMetres, 0.0F) / scaleY;
  const Rect root = view_.backgroundRoot->rect();
  float direction = 0.0F;
  if (y >= root.yMax() - band) {
    // At the top edge the offset falls towards 0, so at 0 there is nothing left to scroll. Written
    // as a negation, the test also stops on a NaN offset.
    if (!(view_.background.PixelOffset() > 0.0F)) {
      StopEdgeScroll();
      return;
    }
    direction = -1.0F;
  } else if (y <= root.yMin() + band) {
    // The same at the bottom edge, where the offset rises towards its maximum.
    if (!(view_.background.PixelOffset() < view_.BackgroundMaximumOffset())) {
      StopEdgeScroll();
      return;
    }
    direction = 1.0F;
  } else {
    StopEdgeScroll();
    return;
  }
  const double gap = now - edgeObservedAt_;
  // The dwell goes on only for the same edge and source, with observations at most 0.15 s apart. A
  // longer gap or a clock that runs backwards starts it over, so a stall cannot turn into one big
  // jump.
  if (direction == edgeDirection_ && edgeSource_ == sourceKey && gap >= 0.0 && gap <= 0.15) {
    const double previous = edgeObservedAt_;
    edgeObservedAt_ = now;
    const double dwellEnd = edgeEnteredAt_ + std::max<double>(view_.geometry.backgroundEdgeDwellSeconds, 0.35);
    if (now <= dwellEnd) {
      ShowEdgePreparation(static_cast<float>(std::clamp((now - edgeEnteredAt_) / (dwellEnd - edgeEnteredAt_), 0.0, 1.0)));
      return;
    }
    // Only time after the dwell moves the list. If the dwell ends at 10.00, the last tick was at
    // 9.98 and now is 10.02, the step is 0.02 s, not 0.04.
    const double step = now - std::max(previous, dwellEnd);
    const double acceleration =
        std::clamp((now - dwellEnd) / std::max<double>(view_.geometry.backgroundEdgeAccelerationSeconds, 0.01), 0.0, 1.0);
    const double initial = view_.geometry.backgroundEdgeInitialRowsPerSecond;
    // Speed rises in a straight line from the initial to the maximum rate. With 1 and 5 rows per
    // second, halfway gives 3; a step of 0.02 s and a spacing of 100 then move the list 6 units.
    const double rowsPerSecond = std::max(0.0, initial + (view_.geometry.backgroundEdgeMaxRowsPerSecond - initial) * acceleration);
    // Ended first, so a button's scroll animation does not work on the same offset as this step.
    view_.background.StopButtonAnimation();
    view_.SetBackgroundPixelOffset(
        view_.background.PixelOffset() + view_.geometry.backgroundRowSpacing * direction * static_cast<float>(step * rowsPerSecond), true);
    if ((direction < 0.0F && view_.background.PixelOffset() <= 0.0F) ||
        (direction > 0.0F && view_.background.PixelOffset() >= view_.BackgroundMaximumOffset())) {
      StopEdgeScroll();
    }
    if (palmPath) {
      // The list has moved under a hand that may be still, so the target is looked up again at the
      // same point.
      highlighted_ = DropTarget(point, sourceKey);
    } else if (view_.RaySurfaceRevision() != rayDropLeaseRevision_) {
      // On the ray route a changed revision means the hit surfaces are out of date; the target is
      // dropped until a new hit is recorded.
      ClearDropCache();
      highlighted_.reset();
      rayHasCurrentHit_ = false;
    }
    ShowTargets(highlighted_, sourceKey);
    RenderHeldCue();
    ShowEdgePreparation(1.0F);
    return;
  }
  // First contact, or a restart: the dwell begins and nothing scrolls on this tick. Both times are
  // equal, so EdgeScrolling stays false.
  edgeDirection_ = direction;
  edgeSource_ = sourceKey;
  edgeEnteredAt_ = edgeObservedAt_ = now;
  ShowEdgePreparation(0.0F);
}

}  // namespace oxu

namespace oxu {

// ---- The ray route ------------------------------------------------------------------------------

void OxuDragAndDropFeature::RaySurfacesChanged() {
  // With no drop held and no ray drag running, a palm drag keeps its cache and highlight.
  if (rayDropLeaseRevision_ == 0 && !rayDragActive_) return;
  ClearDropCache();
  // ClearDropCache resets these only during a ray drag; repeating it here covers a held revision
  // without one.
  rayHasCurrentHit_ = false;
  highlighted_.reset();
  HideHeldCue();
}

}  // namespace oxu
