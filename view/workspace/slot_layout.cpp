// Slot layout: where the page panels, the empty-workspace and calibration panels and the two wings
// go for the current slots, and the 0.32 s layout animation with its commit flights.
#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/services/guid.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Turns the current upper and lower pages into target poses for the panels and wings, then snaps
// to them or animates. ApplyLayout stops a running animation, captures start and end values with
// PreparePose, and hands the list to AnimateLayout, which draws it through RenderLayoutPoses.
// PlacePreparedInstance changes the slots first and then calls ApplyLayout, because the flights
// compare the incoming page with the slots. Poses work in local space and flights in world space.
// FinishCommitFlights ends both ways and clears the shared flight state.
const Vector3 kPanelScale(0.001F, 0.001F, 0.001F);

Quaternion Pitch(float degrees) { return Quaternion::Euler(degrees, 0.0F, 0.0F); }

void SetShown(const SurfacePtr& surface, bool shown) {
  if (surface && surface->rect) surface->rect->gameObject()->SetActive(shown);
}

// Dereferences rect without a test, so callers check it first.
Vector2 SizeOf(const OxuMockWorkspaceView::RectRef& rect) { return rect->sizeDelta(); }

// TryCurrent may give null when no engine is running, which counts as not playing.
bool IsPlaying() {
  const engine::Engine* current = engine::Engine::TryCurrent();
  return current != nullptr && current->isPlaying();
}

}  // namespace

// The upper slot decides first: without an upper page the state is EMPTY, whatever lower holds.
std::string OxuMockWorkspaceView::LayoutState() const {
  if (!upper) return "EMPTY";
  return lower ? "DUAL" : "SINGLE";
}

// The centres sit g above and below the midpoint. With a page height of 1000 units h is 0.5 m; a
// 60 degree pitch and a 0.05 m gap give g = (0.05 + 0.5 * 1.5) / 2 = 0.4. The 0.8 m between
// centres is then 0.5 for the upper half, 0.25 for the foreshortened lower half and 0.05 of air.
void OxuMockWorkspaceView::CalculateDualCenters(Vector3& upperPosition, Vector3& lowerPosition) const {
  const float h = geometry.dualWindowSize.y * 0.001F * 0.5F;
  const float a = geometry.dualLowerPitchDegrees * Mathf::Deg2Rad;
  const float g = (geometry.dualAirGapMetres + h * (Mathf::Cos(a) + 1.0F)) * 0.5F;
  const float depth = geometry.dualUpperDepthMetres + geometry.workspaceDepthOffsetMetres;
  // The pitched lower page keeps the air gap below the upper page and its top edge at its depth.
  upperPosition = Vector3(0.0F, geometry.dualMidpointYMetres + g, depth);
  lowerPosition = Vector3(0.0F, geometry.dualMidpointYMetres - g, depth - h * Mathf::Sin(a));
}

// Start values are read from the rect at the moment of the call, so call this before anything
// moves the rect to its new place. A null rect yields a pose with end values only, which the
// render and finish steps skip.
std::shared_ptr<OxuMockWorkspaceView::Pose> OxuMockWorkspaceView::PreparePose(const RectRef& rect,
                                                                              const Vector3& endPosition,
                                                                              const Quaternion& endRotation,
                                                                              const Vector2& endSize) const {
  auto pose = std::make_shared<Pose>();
  pose->rect = rect;
  pose->endPosition = endPosition;
  pose->endRotation = endRotation;
  pose->endSize = endSize;
  pose->endScale = kPanelScale;
  if (!rect) return pose;
  pose->startPosition = rect->localPosition();
  pose->startRotation = rect->localRotation();
  pose->startScale = rect->localScale();
  pose->startSize = SizeOf(rect);
  // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
  // keeps rounding from pushing acos out of its domain.
  const float dot = Mathf::Min(std::fabs(Quaternion::Dot(pose->startRotation, endRotation)), 1.0F);
  // A dot product above 0.999999 counts as not turned, which is a rotation of up to about 0.16
  // degrees.
  const bool turned = dot <= 0.999999F && 2.0F * std::acos(dot) * Mathf::Rad2Deg > 0.1F;
  // The limits are on squared lengths: 1e-6 means 1 mm of travel and 0.01 means 0.1 canvas units
  // of size. The flag only gates the scale pulse; an unchanged pose is still interpolated.
  pose->changed = (pose->startPosition - endPosition).sqrMagnitude() > 1e-6F || turned ||
                  (pose->startSize - endSize).sqrMagnitude() > 0.01F;
  return pose;
}

void OxuMockWorkspaceView::FinishPose(const Pose& pose) {
  if (!pose.rect) return;
  pose.rect->set_localPosition(pose.endPosition);
  pose.rect->set_localRotation(pose.endRotation);
  pose.rect->set_localScale(pose.endScale);
  pose.rect->set_sizeDelta(pose.endSize);
}

// Draws one frame for a linear progress, which may run past 1 on the last frame and is clamped
// here.
void OxuMockWorkspaceView::RenderLayoutPoses(const std::vector<std::shared_ptr<Pose>>& poses, float progress) {
  MarkRaySurfacesChanged();
  const float p = Mathf::Clamp01(progress);
  // Smoothstep easing: p = 0.25 gives 0.0625 * 2.5 = 0.156, so motion starts and ends slowly.
  const float e = Mathf::Clamp01(p * p * (3.0F - 2.0F * p));
  const float wave = Mathf::Sin(Mathf::PI * p);
  for (const auto& pose : poses) {
    if (!pose || !pose->rect) continue;
    // The pulse follows linear time, peaks at 1.025 when p = 0.5 and returns to 1 at the end, so
    // it leaves no lasting scale.
    const float k = pose->changed && pose->pulse ? 1.0F + 0.025F * wave : 1.0F;
    pose->rect->set_localPosition(Vector3::LerpUnclamped(pose->startPosition, pose->endPosition, e));
    pose->rect->set_localRotation(Quaternion::Slerp(pose->startRotation, pose->endRotation, e));
    pose->rect->set_localScale(Vector3::LerpUnclamped(pose->startScale, pose->endScale, e) * k);
    pose->rect->set_sizeDelta(Vector2::LerpUnclamped(pose->startSize, pose->endSize, e));
  }
  // Runs after the loop because the panel sizes have just changed.
  UpdateContentGeometry();
  RenderFlight(incomingFlight, e);
  RenderFlight(outgoingFlight, e);
  ApplyCalibrationPreparationVisibility();
}

// Takes the list by value so that the coroutine frame owns it across yields; a reference to the
// caller's local would dangle after the first one.
engine::Routine OxuMockWorkspaceView::AnimateLayout(std::vector<std::shared_ptr<Pose>> poses) {
  float elapsed = 0.0F;
  layoutAnimating = true;
  for (;;) {
    if (elapsed >= LayoutAnimationSeconds) break;
    // Unscaled time keeps the layout moving when game time is slowed or paused. With 0.1 s frames
    // the progress runs 0.31, 0.63, 0.94, 1.25, and the last is clamped.
    elapsed += engine::Time::unscaledDeltaTime();
    RenderLayoutPoses(poses, elapsed / LayoutAnimationSeconds);
    co_yield nullptr;
  }
  // Writes the exact end values once more, so no easing or pulse remainder stays in the
  // transforms.
  for (const auto& pose : poses) {
    if (pose) FinishPose(*pose);
  }
  UpdateContentGeometry();
  // Comes after the poses are final, so the destination page reappears already in its place.
  FinishCommitFlights();
  layoutAnimating = false;
  // Dropping the handle tells the next ApplyLayout that there is no routine left to stop.
  layoutRoutine = {};
  ApplyCalibrationPreparationVisibility();
}

// Call after upper, lower and the panel contents are up to date, since the target poses and
// visibility are derived from the slots as they stand now.
void OxuMockWorkspaceView::ApplyLayout(bool animated) {
  MarkRaySurfacesChanged();
  CancelBackgroundScroll("layout-applied", true);
  background.StopButtonAnimation();
  scrollGeometryEpoch += 1;

  ClearDropCache();
  StopEdgeScroll();
  drag.HideHeldCue();
  ClearContactFeedback();
  SetShown(insertionLine, false);

  // The old routine must stop before the new poses are captured, or both would write the same
  // rects. A layout that interrupts another starts from wherever the panels are at that moment.
  if (layoutRoutine) StopCoroutine(layoutRoutine);
  layoutRoutine = {};
  layoutAnimating = false;

  SetShown(upperPanel, upper != nullptr);
  SetShown(lowerPanel, lower != nullptr);
  // Before calibration the empty panel stays hidden even with no page open.
  SetShown(emptyPanel, calibrated && upper == nullptr);

  const bool dual = upper != nullptr && lower != nullptr;
  const bool single = upper != nullptr && lower == nullptr;
  Vector3 upperCentre;
  Vector3 lowerCentre;
  // Computed for a single page too, because the lower panel gets its dual pose even while it is
  // hidden.
  CalculateDualCenters(upperCentre, lowerCentre);
  const Vector3 centre(0.0F, 0.0F, geometry.workspaceDepthOffsetMetres);

  std::vector<std::shared_ptr<Pose>> poses;
  if (upperPanel && upperPanel->rect) {
    // Three cases: two pages put this panel upright at the upper centre, a single page puts it in
    // the middle, and tiltedSingle adds the tilt only in the single case.
    poses.push_back(PreparePose(upperPanel->rect, dual ? upperCentre : centre,
                                single && tiltedSingle ? Pitch(geometry.singleTiltDegrees) : Quaternion::identity,
                                dual ? geometry.dualWindowSize : geometry.singleWindowSize));
  }
  if (lowerPanel && lowerPanel->rect) {
    poses.push_back(PreparePose(lowerPanel->rect, lowerCentre, Pitch(geometry.dualLowerPitchDegrees), geometry.dualWindowSize));
  }
  if (emptyPanel && emptyPanel->rect) {
    auto pose = PreparePose(emptyPanel->rect, centre, Quaternion::identity, geometry.singleWindowSize);
    pose->pulse = false;
    poses.push_back(std::move(pose));
  }
  if (calibrationPanel && calibrationPanel->rect) {
    // Sits 25 mm nearer to the user than the empty panel, which shares its centre, so the two
    // planes do not coincide.
    auto pose = PreparePose(calibrationPanel->rect, centre + Vector3(0.0F, 0.0F, -0.025F), Quaternion::identity,
                            geometry.singleWindowSize);
    pose->pulse = false;
    poses.push_back(std::move(pose));
  }
  const float width = dual ? geometry.dualWindowSize.x : geometry.singleWindowSize.x;
  AddWingPoses(poses, leftWingRects, false, width);
  AddWingPoses(poses, rightWingRects, true, width);

  // Copies the pointers before the list is moved into the coroutine; both lists refer to the same
  // Pose objects.
  currentLayoutPoses = poses;
  UpdateContentGeometry();

  if (animated) {
    // Needs the finished pose list, and must run before that list is moved away below.
    PrepareCommitFlights(poses);
    layoutAnimating = true;
    if (IsPlaying() && gameObject() && gameObject()->activeInHierarchy()) {
      layoutRoutine = StartCoroutine(AnimateLayout(std::move(poses)));
    }
  } else {
    // Without animation the same steps run at once: final poses, content geometry, then the flight
    // clean-up.
    for (const auto& pose : poses) FinishPose(*pose);
    UpdateContentGeometry();
    FinishCommitFlights();
  }
  ApplyCalibrationPreparationVisibility();
}

// Records the start in world space, unlike PreparePose, so the end position and rotation must be
// world values too. Size and scale stay local. Without a surface the start values are not filled
// in, and RenderFlight ignores such a flight.
std::shared_ptr<OxuMockWorkspaceView::Flight> OxuMockWorkspaceView::NewFlight(const SurfacePtr& surface,
                                                                              const Vector3& end,
                                                                              const Quaternion& endRotation,
                                                                              const Vector2& endSize,
                                                                              const Vector3& endScale) {
  auto flight = std::make_shared<Flight>();
  flight->surface = surface;
  flight->endPosition = end;
  flight->endRotation = endRotation;
  flight->endSize = endSize;
  flight->endScale = endScale;
  if (surface && surface->rect) {
    flight->startPosition = surface->rect->position();
    flight->startRotation = surface->rect->rotation();
    flight->startSize = SizeOf(surface->rect);
    flight->startScale = surface->rect->localScale();
  }
  return flight;
}

void OxuMockWorkspaceView::RenderFlight(const std::shared_ptr<Flight>& flight, float t) {
  if (!flight || !flight->surface || !flight->surface->rect) return;
  const auto& rect = flight->surface->rect;
  const float c = Mathf::Clamp01(t);
  rect->set_position(Vector3::LerpUnclamped(flight->startPosition, flight->endPosition, c));
  rect->set_rotation(Quaternion::Slerp(flight->startRotation, flight->endRotation, c));
  rect->set_sizeDelta(Vector2::LerpUnclamped(flight->startSize, flight->endSize, c));
  rect->set_localScale(Vector3::LerpUnclamped(flight->startScale, flight->endScale, c) *
                       (1.0F + 0.03F * Mathf::Sin(Mathf::PI * t)));
}

void OxuMockWorkspaceView::PrepareCommitFlights(const std::vector<std::shared_ptr<Pose>>& poses) {
  if (visualIncoming) {
    // Works only once the new page is in its slot; any page other than upper is taken to be the
    // lower one.
    const bool toUpper = visualIncoming == upper;
    incomingDestination = toUpper ? upperPanel : lowerPanel;
    if (incomingDestination && incomingDestination->rect) {
      // Hides the real page while the card flies to it. FinishCommitFlights turns the canvas on
      // again, so incomingDestination must survive until then.
      if (auto canvas = incomingDestination->rect->GetComponent<engine::Canvas>()) canvas->set_enabled(false);
      std::shared_ptr<Pose> destination;
      // The panel itself has not arrived yet, so the landing point comes from its pose rather than
      // from its transform.
      for (const auto& pose : poses) {
        if (pose && pose->rect == incomingDestination->rect) destination = pose;
      }
      if (destination) {
        const Quaternion viewRotation = transform()->rotation();
        // Pose ends are local to the view; flights need them in world space.
        const Vector3 worldEnd = transform()->TransformPoint(destination->endPosition);
        const Vector3 forward = viewRotation * (destination->endRotation * Vector3::forward);
        // The card lands 5 mm in front of the page.
        incomingFlight = NewFlight(dragPanel, worldEnd - forward * 0.005F, viewRotation * destination->endRotation,
                                   destination->endSize, kPanelScale);
      }
    }
  } else {
    SetShown(dragPanel, false);
  }
  if (visualOutgoing) {
    // A replaced page flies to its app's background entry. If that entry is not visible, it is
    // located and looked up once more before giving up with an exception.
    SurfacePtr entry = VisibleEntry(visualOutgoing->appId);
    if (!entry) {
      LocateBackgroundEntry(visualOutgoing->appId);
      entry = VisibleEntry(visualOutgoing->appId);
    }
    if (!entry) {
      throw engine::InvalidOperationException("Outgoing application has no current background entry: " +
                                              visualOutgoing->appId);
    }
    const Vector3 forward = entry->rect->transform()->forward();
    // The floor of 1 keeps a missing or zero-width panel from causing a division by zero.
    const float width = std::max(outgoingPanel && outgoingPanel->rect ? outgoingPanel->rect->sizeDelta().x : 1.0F, 1.0F);
    // The page keeps its size and shrinks by scale alone. A 300 unit card and a 1000 unit page
    // give 0.3 * 0.001 * 0.9 = 0.00027, so the page ends 0.27 m wide, 90 percent of the card.
    const float s = geometry.backgroundCardSize.x / width * 0.001F * 0.9F;
    const Vector2 size = outgoingPanel && outgoingPanel->rect ? outgoingPanel->rect->sizeDelta() : Vector2();
    outgoingFlight = NewFlight(outgoingPanel, FutureBackgroundEntryPosition(entry) - forward * 0.005F,
                               entry->rect->rotation(), size, Vector3(s, s, s));
  }
}

// Also runs when nothing was in flight, as after an unanimated layout. The canvas has to be
// enabled before incomingDestination is cleared.
void OxuMockWorkspaceView::FinishCommitFlights() {
  if (incomingDestination && incomingDestination->rect) {
    if (auto canvas = incomingDestination->rect->GetComponent<engine::Canvas>()) canvas->set_enabled(true);
  }
  SetShown(dragPanel, false);
  SetShown(outgoingPanel, false);
  incomingDestination = nullptr;
  visualIncoming = nullptr;
  visualOutgoing = nullptr;
  incomingFlight = nullptr;
  outgoingFlight = nullptr;
}

// ---- Placing a page into a slot (a drop or a picked tab) -----------------------------------------

namespace {

constexpr std::string_view kSlotEmpty = "slot:empty";
constexpr std::string_view kSlotReplace = "slot:replace";
constexpr std::string_view kSlotAddUpper = "slot:add-upper";
constexpr std::string_view kSlotAddLower = "slot:add-lower";
using Keys = InteractionKeys;

}  // namespace

// The accepted keys depend on how many slots are filled. With one page open, slot:add-lower passes
// but Keys::SlotUpper does not; with two it is the other way round.
bool OxuMockWorkspaceView::ValidPlacementTarget(std::string_view key) const {
  if (!upper) return key == kSlotEmpty;
  if (!lower) return key == kSlotReplace || key == kSlotAddUpper || key == kSlotAddLower;
  return key == Keys::SlotUpper || key == Keys::SlotLower;
}

// Expects a non-null page and a targetKey that ValidPlacementTarget accepts, because the final
// else branches treat any remaining key as the lower slot.
void OxuMockWorkspaceView::PlacePreparedInstance(const std::string& sourceKey, const std::string& targetKey,
                                                 const InstancePtr& next) {
  InstancePtr outgoing;
  SurfacePtr outgoingSurface;
  if (targetKey == kSlotReplace || targetKey == Keys::SlotUpper) {
    outgoing = upper;
    outgoingSurface = upperPanel;
  } else if (targetKey == Keys::SlotLower) {
    outgoing = lower;
    outgoingSurface = lowerPanel;
  }
  // Must precede the slot changes below, while outgoing and its panel still describe what is on
  // show.
  drag.BeginCommitVisual(sourceKey, next, outgoing, outgoingSurface);
  if (!upper) {
    upper = next;
  } else if (!lower) {
    if (targetKey == kSlotReplace) {
      // The replaced page is kept, so TakeRetained can bring the same instance back later.
      Retain(upper);
      upper = next;
    } else if (targetKey == kSlotAddUpper) {
      // The open page moves to the lower panel. Giving that panel the upper one's pose makes its
      // animation start where the page was last seen.
      CopyPose(upperPanel, lowerPanel);
      lower = upper;
      upper = next;
    } else {
      lower = next;
    }
  } else if (targetKey == Keys::SlotUpper) {
    Retain(upper);
    upper = next;
  } else {
    Retain(lower);
    lower = next;
  }
  ClearDrag(true);
  // Content is refreshed for the new slots before the layout starts to animate the panels.
  UpdateContent();
  ApplyLayout(true);
  const App* app = FindApp(next->appId);
  UpdateStatus("已放入 " + (app ? app->name : next->appId) + " · 仅本地状态", ModeText);
  Emit("place:" + next->appId + ":" + targetKey);
}

// Duplicates are judged by pointer, so two different pages of one app can both be retained.
void OxuMockWorkspaceView::Retain(const InstancePtr& page) {
  if (!page || std::find(retainedInstances.begin(), retainedInstances.end(), page) != retainedInstances.end()) return;
  retainedInstances.push_back(page);
}

// Searches from the back, so the most recently retained page of the app wins. The page leaves the
// list, and null means that none was held.
OxuMockWorkspaceView::InstancePtr OxuMockWorkspaceView::TakeRetained(std::string_view appId) {
  for (auto it = retainedInstances.rbegin(); it != retainedInstances.rend(); ++it) {
    if ((*it)->appId != appId) continue;
    InstancePtr page = *it;
    // A reverse iterator's base points one element further on; stepping once before taking it
    // makes erase hit the matched element.
    retainedInstances.erase(std::next(it).base());
    return page;
  }
  return nullptr;
}

// The GUID tells apart several pages of one app, and the prefix records whether the demo was
// active at creation.
OxuMockWorkspaceView::InstancePtr OxuMockWorkspaceView::NewInstance(std::string_view appId) const {
  auto page = std::make_shared<MockInstance>();
  page->appId = std::string(appId);
  page->identity = std::string(demo.Active() ? Keys::DemoPagePrefix : Keys::LocalPagePrefix) +
                   engine::Guid::NewGuid().ToString();
  return page;
}

// Copies local values, so the two rects coincide only if their parents do.
void OxuMockWorkspaceView::CopyPose(const SurfacePtr& source, const SurfacePtr& destination) {
  if (!source || !destination || !source->rect || !destination->rect) return;
  destination->rect->transform()->set_localPosition(source->rect->localPosition());
  destination->rect->transform()->set_localRotation(source->rect->transform()->localRotation());
  destination->rect->set_localScale(source->rect->localScale());
  destination->rect->set_sizeDelta(source->rect->sizeDelta());
}

}  // namespace oxu
