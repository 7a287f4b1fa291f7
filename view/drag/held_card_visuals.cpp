// What the user sees while a card or page is carried: the held card flying to the hand and
// following it, the source's pulse, the raw drop marker with its link to the card, the target
// overlay, the insertion line, the single-layout zones, the edge countdown and the return flight.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/calibration/calibration_text.h"
#include "view/drag/drag_and_drop_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using RectRef = engine::Ref<engine::RectTransform>;
using Keys = InteractionKeys;

// Draws a carried card from the grab to its landing. Advance adds frame time to attachElapsed_ and
// RenderAttach turns that into the card's pose, first as a timed take-off from attachStart_ and
// then as a smoothed follow of attachTarget_, ending with the marker and link in RenderHeldCue.
// ShowTargets draws where a release would land and rebuilds the shared target list to do so.
// BeginCommitVisual and ReturnProxy cover the two endings, a commit and a flight back. The panels
// belong to the view, so their presence is tested before use.
constexpr float kTakeOffSeconds = 0.2F;
constexpr float kReturnSeconds = 0.24F;
const Color kCueTargeted(0.35F, 1.0F, 0.76F, 0.98F);
const Color kCueFree(0.49F, 0.72F, 0.80F, 0.88F);

// Does nothing for a missing surface or rect, so callers can pass optional view parts without
// testing them first.
void SetShown(const SurfacePtr& surface, bool shown) {
  if (surface && surface->rect) surface->rect->gameObject()->SetActive(shown);
}

bool Shown(const SurfacePtr& surface) { return surface && OxuSurfaceGeometry::IsShown(surface->rect); }

// Eases in and out with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5 and 1 gives
// exactly 1. It does not clamp, so t must already lie in 0 to 1.
float Smooth(float t) { return t * t * (3.0F - 2.0F * t); }

// Covers a surface's region a little in front of it, with its rotation and the region's size.
void Cover(const SurfacePtr& overlay, const engine::RectTransform& surface, const Rect& region, float frontUnits) {
  // Local minus z is the side the viewer sees, so frontUnits lifts the overlay off the surface.
  // The offset is in the surface's local units and goes through TransformPoint, so it scales with
  // the surface.
  const Vector3 centre(region.center().x, region.center().y, -frontUnits);
  overlay->rect->set_position(surface.TransformPoint(centre));
  overlay->rect->set_rotation(surface.rotation());
  overlay->rect->set_sizeDelta(Vector2(region.width(), region.height()));
  // World position and rotation are copied, but this is the surface's lossy scale written as a
  // local one. The overlay covers the region exactly only while its own parents add no scale.
  overlay->rect->set_localScale(surface.lossyScale());
}

}  // namespace

Vector3 OxuDragAndDropFeature::SourceScale(const SurfacePtr& source) const {
  // A card directly under the list root inherits the root's scale, so its own resting scale is
  // one. Other sources carry the 0.001 scale themselves. RenderAttach multiplies this value by its
  // pulse, so a wrong resting scale would resize the source for as long as it is held.
  if (source && source->rect && view_.backgroundRoot &&
      source->rect->transform()->parent() == view_.backgroundRoot->transform()) {
    return Vector3::one;
  }
  return Vector3(0.001F, 0.001F, 0.001F);
}

std::string OxuDragAndDropFeature::DisplayName(std::string_view key) const {
  if (Keys::StartsWith(key, Keys::AppPrefix)) {
    if (const App* app = view_.FindApp(Keys::AppIdOf(key))) return app->name;
  }
  // Also reached when the key is an app key whose app was not found. If no page answers to it
  // either, the generic word for an app is returned, so the status text is never left without a
  // name.
  if (const InstancePtr page = view_.InstanceForSource(key)) {
    if (const App* app = view_.FindApp(page->appId)) return app->name;
  }
  return "应用";
}

void OxuDragAndDropFeature::ScaleAttachSource(const Vector3& scale) {
  // RenderAttach calls this each time it draws the card. Once the pulse is over the scale stays
  // the same, and without this comparison a still source would report changed ray surfaces on
  // every such call.
  if (!attachSource_ || !attachSource_->rect || attachSource_->rect->localScale().Equals(scale)) return;
  attachSource_->rect->set_localScale(scale);
  view_.MarkRaySurfacesChanged();
}

bool OxuDragAndDropFeature::HeldCardVisible() const { return Shown(view_.dragPanel); }

Vector3 OxuDragAndDropFeature::HeldCardWorldPoint() const {
  // Without a held card the view's own position stands in, so ReturnProxy still gets a starting
  // point.
  return view_.dragPanel && view_.dragPanel->rect ? view_.dragPanel->rect->position() : view_.transform()->position();
}

bool OxuDragAndDropFeature::HeldDropCueVisible() const { return Shown(view_.rawDropMarker); }

void OxuDragAndDropFeature::Advance(float deltaSeconds) {
  // Time is not added while tracking is lost, so a take-off interrupted halfway goes on from the
  // same point when tracking returns instead of jumping to its end.
  if (source_.empty() || !trackingAvailable_ || !view_.dragPanel || !view_.dragPanel->rect) return;
  attachElapsed_ += deltaSeconds;
  RenderAttach(deltaSeconds);
}

void OxuDragAndDropFeature::RenderAttach(float deltaSeconds) {
  if (!trackingAvailable_) {
    HideHeldCue();
    return;
  }
  if (!view_.dragPanel || !view_.dragPanel->rect) return;
  // Clamping keeps t at 1 for the rest of the drag, so rotation and size below stay at their final
  // values. After 0.1 s of the 0.2 s take-off, t and s are both 0.5.
  const float t = Mathf::Clamp01(attachElapsed_ / kTakeOffSeconds);
  const float s = Smooth(t);
  const Quaternion viewRotation = view_.transform()->rotation();
  const Vector3& offset = view_.geometry.heldCardOffsetMetres;
  // The configured x offset loses its sign here, so heldSide_ alone decides on which side of the
  // point the card hangs. The offset turns with the view, not with the hand.
  const Vector3 goal = attachTarget_ + viewRotation * Vector3(std::fabs(offset.x) * heldSide_, offset.y, offset.z);
  const auto& rect = view_.dragPanel->rect;
  // The settled flag gives the take-off one last frame with s at 1, which puts the card exactly on
  // the goal even if a long frame skipped the end of the flight. Following starts on the call
  // after that.
  if (t < 1.0F || !heldVisualSettled_) {
    rect->set_position(Vector3::LerpUnclamped(attachStart_, goal, s));
    if (t >= 1.0F) heldVisualSettled_ = true;
  } else if (deltaSeconds > 0.0F) {
    // The exponential makes the follow independent of frame rate: for a still goal, two short
    // frames close the same gap as one long frame. A step as long as heldFollowSeconds closes
    // about 63 percent of it. The lower bound of 0.001 keeps a zero setting from dividing by zero.
    const float follow =
        Mathf::Clamp01(1.0F - std::exp(-deltaSeconds / std::max(view_.geometry.heldFollowSeconds, 0.001F)));
    rect->set_position(Vector3::LerpUnclamped(rect->position(), goal, follow));
  }
  rect->set_rotation(Quaternion::Slerp(attachRotation_, viewRotation, s));
  rect->set_sizeDelta(attachStartSize_ + (view_.geometry.heldCardSize - attachStartSize_) * s);
  // A half sine over the take-off: the source swells to 1.045 times its resting scale at t 0.5 and
  // is back at rest when t reaches 1.
  ScaleAttachSource(SourceScale(attachSource_) * (1.0F + 0.045F * std::sin(Mathf::PI * t)));
  RenderHeldCue();
}

void OxuDragAndDropFeature::HideHeldCue() {
  SetShown(view_.rawDropMarker, false);
  SetShown(view_.heldProxyLink, false);
}

void OxuDragAndDropFeature::RenderHeldCue() {
  if (!view_.rawDropMarker || !view_.heldProxyLink || !view_.rawDropMarker->rect || !view_.heldProxyLink->rect) return;
  // The cue is tied to a visible held card. It goes away during a layout animation or without
  // calibration even though the drag itself goes on.
  if (!IsDragging() || !trackingAvailable_ || !view_.calibrated || view_.layoutAnimating || !Shown(view_.dragPanel)) {
    HideHeldCue();
    return;
  }
  // The palm route has a raw point throughout, so its marker stays on. A ray that hits nothing has
  // no landing point to mark, so marker and link are both hidden.
  const bool marker = !rayDragActive_ || rayHasCurrentHit_;
  SetShown(view_.rawDropMarker, marker);
  if (!marker) {
    SetShown(view_.heldProxyLink, false);
    return;
  }
  const Color colour = highlighted_ ? kCueTargeted : kCueFree;
  const Quaternion viewRotation = view_.transform()->rotation();
  if (view_.rawDropMarker->image) view_.rawDropMarker->image->set_color(colour);
  view_.rawDropMarker->rect->set_position(attachTarget_);
  view_.rawDropMarker->rect->set_rotation(viewRotation);

  // The link joins the raw point to the nearest point of the held card's outline.
  const auto& card = view_.dragPanel->rect;
  const Rect r = card->rect();
  // Clamping in the card's local frame finds the nearest outline point however the card is turned.
  // With x from -50 to 50, a local x of 80 becomes 50 while a y inside the range is kept. A point
  // in front of the card clamps to the spot right behind it.
  Vector3 local = card->InverseTransformPoint(attachTarget_);
  local.x = Mathf::Clamp(local.x, r.xMin(), r.xMax());
  local.y = Mathf::Clamp(local.y, r.yMin(), r.yMax());
  local.z = 0.0F;
  const Vector3 nearest = card->TransformPoint(local);
  const Vector3 along = attachTarget_ - nearest;
  const float length = along.magnitude();
  // Links of 8 mm or less are not drawn, which also keeps the division below away from zero.
  // Written as a negated test, it rejects a length that is not a number as well.
  if (!(length > 0.008F)) {
    SetShown(view_.heldProxyLink, false);
    return;
  }
  const Vector3 direction = along / length;
  // The link should face the viewer yet stay perpendicular to its own direction. If it runs within
  // about 6 degrees of the view's forward axis, the projection nearly vanishes and could not be
  // normalized reliably, so the up axis is projected instead.
  Vector3 face = Vector3::ProjectOnPlane(viewRotation * Vector3::forward, direction);
  if (face.sqrMagnitude() < 0.01F) face = Vector3::ProjectOnPlane(viewRotation * Vector3::up, direction);
  face = Vector3::Normalize(face);
  const auto& link = view_.heldProxyLink->rect;
  link->set_position((nearest + attachTarget_) * 0.5F);
  // With forward on face and up perpendicular to both face and direction, the rect's x axis falls
  // on the link line. That is why the length goes into the width of sizeDelta: 0.05 m becomes 50
  // units at a scale of 0.001.
  link->set_rotation(Quaternion::LookRotation(face, Vector3::Cross(face, direction)));
  link->set_sizeDelta(Vector2(length / 0.001F, 1.4F));
  if (view_.heldProxyLink->image) view_.heldProxyLink->image->set_color(Color(colour.r, colour.g, colour.b, 0.62F));
  SetShown(view_.heldProxyLink, true);
}

void OxuDragAndDropFeature::HideSingleZones() {
  for (const auto& zone : view_.singleZones) SetShown(zone, false);
}

void OxuDragAndDropFeature::ShowTargets(const std::optional<std::string>& targetKey, std::string_view sourceKey) {
  // Hidden first on every call, so that a change from an insertion target to another kind, or to
  // none, leaves no old line behind.
  SetShown(view_.insertionLine, false);
  // Zones belong to an app dragged over a workspace with an upper window and no lower one. Zone i
  // is laid over slot target i, so the build order of BuildSlotTargets decides which panel covers
  // which region.
  const bool zones = view_.upper && !view_.lower && Keys::StartsWith(sourceKey, Keys::AppPrefix) && view_.upperPanel &&
                     view_.upperPanel->rect;
  if (zones) {
    // This overwrites the list behind Targets(), so a span taken before ShowTargets no longer
    // describes the same targets.
    ClearTargets();
    BuildSlotTargets();
    for (std::size_t i = 0; i < view_.singleZones.size() && i < targetCount_; ++i) {
      if (!view_.singleZones[i] || !view_.singleZones[i]->rect) continue;
      Cover(view_.singleZones[i], *view_.upperPanel->rect, targets_[i].region, 3.0F);
      SetShown(view_.singleZones[i], true);
    }
  } else {
    HideSingleZones();
  }
  if (!view_.targetOverlay || !view_.targetOverlay->rect) return;
  SetShown(view_.targetOverlay, targetKey.has_value());
  if (!targetKey) return;
  const std::string& key = *targetKey;
  const auto title = [&](const char* text) {
    if (view_.targetOverlay->title) view_.AssignText(view_.targetOverlay->title, text);
  };
  // An insertion falls between cards, so a line at the height of the target's region replaces the
  // covering overlay. If the rebuilt list no longer holds the key, the line stays hidden.
  if (Keys::StartsWith(key, "background:before:") || Keys::StartsWith(key, "background:after:")) {
    SetShown(view_.targetOverlay, false);
    if (!view_.insertionLine || !view_.insertionLine->rect || !view_.backgroundRoot) return;
    ClearTargets();
    BuildBackgroundInsertionTargets();
    for (const auto& target : Targets()) {
      if (target.key != key) continue;
      view_.insertionLine->rect->set_position(
          view_.backgroundRoot->TransformPoint(Vector3(0.0F, target.region.center().y, -4.0F)));
      view_.insertionLine->rect->set_rotation(view_.backgroundRoot->rotation());
      view_.insertionLine->rect->set_sizeDelta(Vector2(view_.geometry.backgroundCardSize.x - 20.0F, 3.0F));
      view_.insertionLine->rect->set_localScale(view_.backgroundRoot->lossyScale());
      SetShown(view_.insertionLine, true);
    }
    return;
  }
  if (key == "background:return" || key == "slot:origin") {
    const SurfacePtr source = view_.SurfaceForSource(sourceKey);
    // A return covers the whole list and an origin drop covers the source's own surface. Both use
    // the surface's full rect, so no target list is built for them.
    const RectRef surface = key == "background:return" ? view_.backgroundRoot : (source ? source->rect : RectRef{});
    if (!surface || !OxuSurfaceGeometry::IsShown(surface)) return;
    const Rect r = surface->rect();
    view_.targetOverlay->rect->set_position(surface->TransformPoint(Vector3(r.center().x, r.center().y, 0.0F)) -
                                      surface->transform()->forward() * 0.004F);
    view_.targetOverlay->rect->set_rotation(surface->rotation());
    view_.targetOverlay->rect->set_sizeDelta(Vector2(r.width(), r.height()));
    view_.targetOverlay->rect->set_localScale(surface->lossyScale());
    title(key == "background:return" ? "收回后台" : "放回原位");
    return;
  }
  ClearTargets();
  BuildSlotTargets();
  for (const auto& target : Targets()) {
    if (target.key != key || !target.surface || !target.surface->rect) continue;
    Cover(view_.targetOverlay, *target.surface->rect, target.region, 4.0F);
  }
  // The title is changed for the keys named here; any other key leaves the text that was there.
  if (key == "slot:empty") title("放入中央");
  if (key == "slot:add-upper") title("新增上窗");
  if (key == "slot:add-lower") title("新增下窗");
  if (key == "slot:replace") title("替换当前窗口");
  if (key == "slot:upper") title("只替换上窗");
  if (key == "slot:lower") title("只替换下窗");
}

void OxuDragAndDropFeature::ShowEdgePreparation(float progress) {
  if (!view_.dragPanel || !view_.dragPanel->detail) return;
  // Anything below 1 is still the dwell and shows its percentage; from 1 on the text says the list
  // is scrolling and that leaving the edge stops it.
  if (progress < 1.0F) {
    view_.AssignText(view_.dragPanel->detail,
                     "边缘停留 " + std::to_string(OxuCalibrationText::Percent(progress)) + "%\n准备滚动");
  } else {
    view_.AssignText(view_.dragPanel->detail, "边缘滚动中\n移出边缘即停");
  }
}

// Flies the held card to endpoint over 0.24 s and then hides it. The endpoint is taken by value
// because the coroutine outlives the call that starts it, and a reference could dangle after the
// first yield.
engine::Routine OxuDragAndDropFeature::ReturnProxy(Vector3 endpoint) {
  const Vector3 start = HeldCardWorldPoint();
  float elapsed = 0.0F;
  for (;;) {
    if (elapsed >= kReturnSeconds) break;
    // Unscaled time keeps the flight running when game time is slowed or paused. Time is added
    // before the card is placed, and the clamp below makes the last step land exactly on the
    // endpoint.
    elapsed += engine::Time::unscaledDeltaTime();
    const float a = Mathf::Clamp01(elapsed / kReturnSeconds);
    if (view_.dragPanel && view_.dragPanel->rect) {
      view_.dragPanel->rect->set_position(Vector3::LerpUnclamped(start, endpoint, Smooth(a)));
      // Shrinks linearly from 0.001 to 0.0008 while the position is eased, so halfway through the
      // scale is 0.0009.
      const float scale = 0.001F * (1.0F - 0.2F * a);
      view_.dragPanel->rect->set_localScale(Vector3(scale, scale, scale));
    }
    co_yield nullptr;
  }
  SetShown(view_.dragPanel, false);
  // Cleared as the last step, so the member does not go on referring to a finished flight.
  feedbackRoutine_ = {};
}

void OxuDragAndDropFeature::BeginCommitVisual(std::string_view sourceKey, const InstancePtr& incoming,
                                             const InstancePtr& outgoing, const SurfacePtr& outgoingSource) {
  // Both are stored even when null, so a commit that moves just one page does not keep the other
  // page of the commit before.
  view_.visualIncoming = incoming;
  view_.visualOutgoing = outgoing;
  if (incoming && view_.dragPanel && view_.dragPanel->rect) {
    // A card already in the air keeps its pose and lands from there. If none is visible, it is
    // placed on the source, or on the view itself when the source has no surface.
    if (!Shown(view_.dragPanel)) {
      const SurfacePtr source = view_.SurfaceForSource(sourceKey);
      const auto& from = source && source->rect ? source->rect->transform() : view_.transform();
      view_.dragPanel->rect->set_position(from->position());
      view_.dragPanel->rect->set_rotation(from->rotation());
      view_.dragPanel->rect->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
      view_.dragPanel->rect->set_sizeDelta(view_.geometry.heldCardSize);
    }
    const App* app = view_.FindApp(incoming->appId);
    const std::string name = app ? app->name : incoming->appId;
    if (view_.dragPanel->title) {
      view_.AssignText(view_.dragPanel->title, view_.demo.Active() ? name : name + " · 本地 Mock");
    }
    if (view_.dragPanel->detail) view_.AssignText(view_.dragPanel->detail, "放入工作区");
    SetShown(view_.dragPanel, true);
  }
  // The outgoing panel takes the pose, size and texts of the surface the page is leaving, so it
  // can stand in for that page where it was.
  if (outgoing && outgoingSource && outgoingSource->rect && view_.outgoingPanel && view_.outgoingPanel->rect) {
    const auto& from = outgoingSource->rect;
    view_.outgoingPanel->rect->set_position(from->position());
    view_.outgoingPanel->rect->set_rotation(from->rotation());
    view_.outgoingPanel->rect->set_localScale(from->localScale());
    view_.outgoingPanel->rect->set_sizeDelta(from->sizeDelta());
    if (view_.outgoingPanel->title && outgoingSource->title) {
      view_.AssignText(view_.outgoingPanel->title, outgoingSource->title->text());
    }
    if (view_.outgoingPanel->detail && outgoingSource->detail) {
      view_.AssignText(view_.outgoingPanel->detail, outgoingSource->detail->text());
    }
    if (view_.outgoingPanel->footer && outgoingSource->footer) {
      view_.AssignText(view_.outgoingPanel->footer, outgoingSource->footer->text());
    }
    // The layout is read from the source's height: within 0.01 units of the dual window height it
    // counts as a dual window, and the content rects are set to match.
    const bool dual = std::fabs(from->sizeDelta().y - view_.geometry.dualWindowSize.y) <= 0.01F;
    view_.SetContentRects(view_.outgoingPanel, dual, outgoing);
    SetShown(view_.outgoingPanel, true);
  }
}

}  // namespace oxu
