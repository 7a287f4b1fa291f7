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
#include "view/calibration_text.h"
#include "view/mock_workspace_view.h"
#include "view/surface_geometry.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using Keys = InteractionKeys;

constexpr float kTakeOffSeconds = 0.2F;
constexpr float kReturnSeconds = 0.24F;
const Color kCueTargeted(0.35F, 1.0F, 0.76F, 0.98F);
const Color kCueFree(0.49F, 0.72F, 0.80F, 0.88F);

// Accepts a missing surface or rectangle, so callers can hide optional parts without testing them
// first.
void SetShown(const SurfacePtr& surface, bool shown) {
  if (surface && surface->rect) surface->rect->gameObject()->SetActive(shown);
}

bool Shown(const SurfacePtr& surface) { return surface && OxuSurfaceGeometry::IsShown(surface->rect); }

// Eases in and out with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives
// exactly 1, so a flight ends on its goal.
float Smooth(float t) { return t * t * (3.0F - 2.0F * t); }

// Covers a surface's region a little in front of it, with its rotation and the region's size.
void Cover(const SurfacePtr& overlay, const engine::RectTransform& surface, const Rect& region, float frontUnits) {
  // Negative local z is the side facing the user. The offset is in the surface's own units, so at
  // a scale of 0.001 a value of 3 lies 3 mm in front.
  const Vector3 centre(region.center().x, region.center().y, -frontUnits);
  overlay->rect->set_position(surface.TransformPoint(centre));
  overlay->rect->set_rotation(surface.rotation());
  overlay->rect->set_sizeDelta(Vector2(region.width(), region.height()));
  // The world scale is written as a local one, so the sizes match only while the overlay's parent
  // is itself unscaled.
  overlay->rect->set_localScale(surface.lossyScale());
}

}  // namespace

// The resting scale that the pulse multiplies. A direct child of the background root inherits its
// parent's scale and rests at one; any other source carries 0.001 itself, one unit to the
// millimetre.
Vector3 OxuMockWorkspaceView::SourceScale(const SurfacePtr& source) const {
  if (source && source->rect && backgroundRoot && source->rect->transform()->parent() == backgroundRoot->transform()) {
    return Vector3::one;
  }
  return Vector3(0.001F, 0.001F, 0.001F);
}

std::string OxuMockWorkspaceView::DisplayName(std::string_view key) const {
  if (Keys::StartsWith(key, Keys::AppPrefix)) {
    if (const App* app = FindApp(Keys::AppIdOf(key))) return app->name;
  }
  if (const InstancePtr page = InstanceForSource(key)) {
    if (const App* app = FindApp(page->appId)) return app->name;
  }
  return "应用";
}

bool OxuMockWorkspaceView::HeldCardVisible() const { return Shown(dragPanel); }

// Without a card it falls back to the view's own position, so a caller such as ReturnProxy still
// gets a usable start point.
Vector3 OxuMockWorkspaceView::HeldCardWorldPoint() const {
  return dragPanel && dragPanel->rect ? dragPanel->rect->position() : transform()->position();
}

bool OxuMockWorkspaceView::HeldDropCueVisible() const { return Shown(rawDropMarker); }

void OxuMockWorkspaceView::RenderAttach(float deltaSeconds) {
  // When tracking is lost the card stays where it was last drawn; only the marker and link go,
  // because they would point at an outdated position.
  if (!dragTrackingAvailable) {
    HideHeldCue();
    return;
  }
  if (!dragPanel || !dragPanel->rect) return;
  const float t = Mathf::Clamp01(attachElapsed / kTakeOffSeconds);
  const float s = Smooth(t);
  const Quaternion viewRotation = transform()->rotation();
  const Vector3& offset = geometry.heldCardOffsetMetres;
  // The configured x offset loses its sign, so heldSide alone decides on which side of the hand
  // the card hangs.
  const Vector3 goal = attachTarget + viewRotation * Vector3(std::fabs(offset.x) * heldSide, offset.y, offset.z);
  const auto& rect = dragPanel->rect;
  // The settled flag forces one placement exactly on the goal. If a long frame jumps from 0.15 s
  // past 0.2 s, the card still lands there first, and only later frames use the softer following.
  if (t < 1.0F || !heldVisualSettled) {
    rect->set_position(Vector3::LerpUnclamped(attachStart, goal, s));
    if (t >= 1.0F) heldVisualSettled = true;
  } else if (deltaSeconds > 0.0F) {
    // Exponential following behaves the same at any frame rate: a frame as long as
    // heldFollowSeconds closes about 63% of the gap. The lower bound of 0.001 prevents a division
    // by zero.
    const float follow = Mathf::Clamp01(1.0F - std::exp(-deltaSeconds / std::max(geometry.heldFollowSeconds, 0.001F)));
    rect->set_position(Vector3::LerpUnclamped(rect->position(), goal, follow));
  }
  rect->set_rotation(Quaternion::Slerp(attachRotation, viewRotation, s));
  rect->set_sizeDelta(attachStartSize + (geometry.heldCardSize - attachStartSize) * s);
  if (attachSource && attachSource->rect) {
    // The pulse is a half sine over the take-off: the source grows to 1.045 times its resting
    // scale at 0.1 s and is back at that scale by 0.2 s, where t stays clamped.
    attachSource->rect->set_localScale(SourceScale(attachSource) * (1.0F + 0.045F * std::sin(Mathf::PI * t)));
  }
  RenderHeldCue();
}

void OxuMockWorkspaceView::HideHeldCue() {
  SetShown(rawDropMarker, false);
  SetShown(heldProxyLink, false);
}

void OxuMockWorkspaceView::RenderHeldCue() {
  if (!rawDropMarker || !heldProxyLink || !rawDropMarker->rect || !heldProxyLink->rect) return;
  if (!IsDragging() || !dragTrackingAvailable || !calibrated || layoutAnimating || !Shown(dragPanel)) {
    HideHeldCue();
    return;
  }
  // A ray drag that hits nothing has no current point to mark, so both parts of the cue are
  // hidden; a drag without a ray always has one.
  const bool marker = !rayDragActive || rayHasCurrentHit;
  SetShown(rawDropMarker, marker);
  if (!marker) {
    SetShown(heldProxyLink, false);
    return;
  }
  const Color colour = highlighted ? kCueTargeted : kCueFree;
  const Quaternion viewRotation = transform()->rotation();
  if (rawDropMarker->image) rawDropMarker->image->set_color(colour);
  rawDropMarker->rect->set_position(attachTarget);
  rawDropMarker->rect->set_rotation(viewRotation);

  // The link joins the raw point to the nearest point of the held card's outline.
  const auto& card = dragPanel->rect;
  const Rect r = card->rect();
  Vector3 local = card->InverseTransformPoint(attachTarget);
  // Clamping in the card's local space gives the nearest outline point: on a centred card 200
  // units wide, x = 260 becomes 100. A point over the card keeps its x and y and is only brought
  // onto the card's plane.
  local.x = Mathf::Clamp(local.x, r.xMin(), r.xMax());
  local.y = Mathf::Clamp(local.y, r.yMin(), r.yMax());
  local.z = 0.0F;
  const Vector3 nearest = card->TransformPoint(local);
  const Vector3 along = attachTarget - nearest;
  const float length = along.magnitude();
  // Links of 8 mm or less are not drawn, which also protects the division below from a zero
  // length. Written as a negation, the test catches NaN too.
  if (!(length > 0.008F)) {
    SetShown(heldProxyLink, false);
    return;
  }
  const Vector3 direction = along / length;
  Vector3 face = Vector3::ProjectOnPlane(viewRotation * Vector3::forward, direction);
  // When the link runs within about 6 degrees of the viewing direction, the projected forward
  // vector is too short to give a stable facing, so the view's up vector is projected instead.
  if (face.sqrMagnitude() < 0.01F) face = Vector3::ProjectOnPlane(viewRotation * Vector3::up, direction);
  face = Vector3::Normalize(face);
  const auto& link = heldProxyLink->rect;
  link->set_position((nearest + attachTarget) * 0.5F);
  // With the facing as forward and this cross product as up, the link's local x axis runs along
  // the direction, which is why its length goes into the width.
  link->set_rotation(Quaternion::LookRotation(face, Vector3::Cross(face, direction)));
  // Turns metres into units of 0.001, so a gap of 0.05 m becomes a width of 50.
  link->set_sizeDelta(Vector2(length / 0.001F, 1.4F));
  if (heldProxyLink->image) heldProxyLink->image->set_color(Color(colour.r, colour.g, colour.b, 0.62F));
  SetShown(heldProxyLink, true);
}

void OxuMockWorkspaceView::HideSingleZones() {
  for (const auto& zone : singleZones) SetShown(zone, false);
}

void OxuMockWorkspaceView::ShowTargets(const std::optional<std::string>& targetKey, std::string_view sourceKey) {
  SetShown(insertionLine, false);
  // The zones appear only when a single window is open and an app card is carried; a carried page
  // does not bring them up.
  const bool zones = upper && !lower && Keys::StartsWith(sourceKey, Keys::AppPrefix) && upperPanel && upperPanel->rect;
  if (zones) {
    // The view's shared target list is rebuilt here and again below, so nothing read from it
    // earlier may be kept across this call.
    ClearTargets();
    BuildSlotTargets();
    for (std::size_t i = 0; i < singleZones.size() && i < targetCount; ++i) {
      if (!singleZones[i] || !singleZones[i]->rect) continue;
      Cover(singleZones[i], *upperPanel->rect, targets[i].region, 3.0F);
      SetShown(singleZones[i], true);
    }
  } else {
    HideSingleZones();
  }
  if (!targetOverlay || !targetOverlay->rect) return;
  SetShown(targetOverlay, targetKey.has_value());
  if (!targetKey) return;
  const std::string& key = *targetKey;
  const auto title = [&](const char* text) {
    if (targetOverlay->title) AssignText(targetOverlay->title, text);
  };
  // A place between background cards is shown by the line and not by the overlay. The targets are
  // built again to find its height from the current layout; if the key is no longer among them,
  // the line stays hidden.
  if (Keys::StartsWith(key, "background:before:") || Keys::StartsWith(key, "background:after:")) {
    SetShown(targetOverlay, false);
    if (!insertionLine || !insertionLine->rect || !backgroundRoot) return;
    ClearTargets();
    BuildBackgroundInsertionTargets();
    for (const auto& target : Targets()) {
      if (target.key != key) continue;
      insertionLine->rect->set_position(backgroundRoot->TransformPoint(Vector3(0.0F, target.region.center().y, -4.0F)));
      insertionLine->rect->set_rotation(backgroundRoot->rotation());
      // 20 units narrower than a card, which leaves 10 free at each end.
      insertionLine->rect->set_sizeDelta(Vector2(geometry.backgroundCardSize.x - 20.0F, 3.0F));
      insertionLine->rect->set_localScale(backgroundRoot->lossyScale());
      SetShown(insertionLine, true);
    }
    return;
  }
  if (key == "background:return" || key == "slot:origin") {
    const SurfacePtr source = SurfaceForSource(sourceKey);
    // These two keys cover a whole surface and not a target's region: the background root, or the
    // place the carried source came from.
    const RectRef surface = key == "background:return" ? backgroundRoot : (source ? source->rect : RectRef{});
    if (!surface || !OxuSurfaceGeometry::IsShown(surface)) return;
    const Rect r = surface->rect();
    // This offset is in world metres, unlike the local units Cover takes; at a scale of 0.001 both
    // come to 4 mm.
    targetOverlay->rect->set_position(surface->TransformPoint(Vector3(r.center().x, r.center().y, 0.0F)) -
                                      surface->transform()->forward() * 0.004F);
    targetOverlay->rect->set_rotation(surface->rotation());
    targetOverlay->rect->set_sizeDelta(Vector2(r.width(), r.height()));
    targetOverlay->rect->set_localScale(surface->lossyScale());
    title(key == "background:return" ? "收回后台" : "放回原位");
    return;
  }
  ClearTargets();
  BuildSlotTargets();
  for (const auto& target : Targets()) {
    if (target.key != key || !target.surface || !target.surface->rect) continue;
    Cover(targetOverlay, *target.surface->rect, target.region, 4.0F);
  }
  if (key == "slot:empty") title("放入中央");
  if (key == "slot:add-upper") title("新增上窗");
  if (key == "slot:add-lower") title("新增下窗");
  if (key == "slot:replace") title("替换当前窗口");
  if (key == "slot:upper") title("只替换上窗");
  if (key == "slot:lower") title("只替换下窗");
}

void OxuMockWorkspaceView::ShowEdgePreparation(float progress) {
  if (!dragPanel || !dragPanel->detail) return;
  // Below 1 the edge wait is still running and its percentage is shown; from exactly 1 on, the
  // text switches to scrolling.
  if (progress < 1.0F) {
    AssignText(dragPanel->detail, "边缘停留 " + std::to_string(OxuCalibrationText::Percent(progress)) + "%\n准备滚动");
  } else {
    AssignText(dragPanel->detail, "边缘滚动中\n移出边缘即停");
  }
}

// The endpoint is taken by value because the coroutine goes on after the caller's statement has
// ended, when a reference to a temporary would dangle.
engine::Routine OxuMockWorkspaceView::ReturnProxy(Vector3 endpoint) {
  const Vector3 start = HeldCardWorldPoint();
  float elapsed = 0.0F;
  for (;;) {
    if (elapsed >= kReturnSeconds) break;
    // Unscaled time keeps the flight running while game time is paused. It is added before the
    // card moves, so the last step is clamped to 1 and lands on the endpoint whatever the frame
    // length.
    elapsed += engine::Time::unscaledDeltaTime();
    const float a = Mathf::Clamp01(elapsed / kReturnSeconds);
    if (dragPanel && dragPanel->rect) {
      dragPanel->rect->set_position(Vector3::LerpUnclamped(start, endpoint, Smooth(a)));
      // The card shrinks from 0.001 to 0.0008 on the way, that is by a fifth.
      const float scale = 0.001F * (1.0F - 0.2F * a);
      dragPanel->rect->set_localScale(Vector3(scale, scale, scale));
    }
    co_yield nullptr;
  }
  SetShown(dragPanel, false);
  feedbackRoutine = {};
}

void OxuMockWorkspaceView::BeginCommitVisual(std::string_view sourceKey, const InstancePtr& incoming,
                                             const InstancePtr& outgoing, const SurfacePtr& outgoingSource) {
  visualIncoming = incoming;
  visualOutgoing = outgoing;
  if (incoming && dragPanel && dragPanel->rect) {
    // A card already in view keeps its pose, so the commit carries on from the hand. Otherwise it
    // starts at the source, or at the view itself if the source has no surface.
    if (!Shown(dragPanel)) {
      const SurfacePtr source = SurfaceForSource(sourceKey);
      const auto& from = source && source->rect ? source->rect->transform() : transform();
      dragPanel->rect->set_position(from->position());
      dragPanel->rect->set_rotation(from->rotation());
      dragPanel->rect->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
      dragPanel->rect->set_sizeDelta(geometry.heldCardSize);
    }
    const App* app = FindApp(incoming->appId);
    const std::string name = app ? app->name : incoming->appId;
    if (dragPanel->title) AssignText(dragPanel->title, demo.Active() ? name : name + " · 本地 Mock");
    if (dragPanel->detail) AssignText(dragPanel->detail, "放入工作区");
    SetShown(dragPanel, true);
  }
  // The outgoing panel takes over the pose, size and texts of the window it stands for, so that
  // the exchange starts without a visible jump.
  if (outgoing && outgoingSource && outgoingSource->rect && outgoingPanel && outgoingPanel->rect) {
    const auto& from = outgoingSource->rect;
    outgoingPanel->rect->set_position(from->position());
    outgoingPanel->rect->set_rotation(from->rotation());
    outgoingPanel->rect->set_localScale(from->localScale());
    outgoingPanel->rect->set_sizeDelta(from->sizeDelta());
    if (outgoingPanel->title && outgoingSource->title) AssignText(outgoingPanel->title, outgoingSource->title->text());
    if (outgoingPanel->detail && outgoingSource->detail) AssignText(outgoingPanel->detail, outgoingSource->detail->text());
    if (outgoingPanel->footer && outgoingSource->footer) AssignText(outgoingPanel->footer, outgoingSource->footer->text());
    // Whether the half-height layout applies is read from the source's height, within 0.01 units
    // of the dual window's, and not from the current slots.
    const bool dual = std::fabs(from->sizeDelta().y - geometry.dualWindowSize.y) <= 0.01F;
    SetContentRects(outgoingPanel, dual, outgoing);
    SetShown(outgoingPanel, true);
  }
}

}  // namespace oxu
