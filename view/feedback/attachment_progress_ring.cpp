/*
 * Runs the attach-progress ring as a small state machine over operations named by their key.
 * Present takes a frame through the cancelled check, the pose and clock, validation and identity,
 * and only then changes phase_, progress_ and alpha_, which Render copies to the canvas and the
 * annulus. UpdatePose moves the ring and ages the success pulse between frames. ClearAll is the
 * common way to cancel: it keeps the identity but marks it cancelled, so later frames with that
 * key are refused. Times passed in must not run backwards.
 */
#include "view/feedback/attachment_progress_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

namespace {

// Timing never shows a closed ring: only the held card does.
constexpr double kTimingFillLimit = 0.9999;

// Empty text counts as blank, since all_of holds for no characters.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

// ---- Set-up and visual -------------------------------------------------------------------------

void OxuAttachmentProgressRing::Initialize(const std::optional<AttachmentProgressRingOptions>& options) {
  if (options) {
    options_ = *options;
    hasOptions_ = true;
  } else if (!hasOptions_) {
    options_ = AttachmentProgressRingOptions();
    hasOptions_ = true;
  }
  if (!visualRoot_) CreateVisual();
  const float diameter = options_.DiameterMetres();
  visualRoot_->set_sizeDelta(engine::Vector2(diameter, diameter));
  ringCanvas_->set_sortingOrder(options_.SortingOrder());
  // The options were held to 32..256 segments and a positive line width when built, so Configure's
  // own range checks pass.
  annulus_->Configure(options_.Segments(), options_.LineWidthMetres(), options_.RingColor());
  annulus_->SetProgress(progress_);
  // New options may change the distance, but before the first accepted pose there is nowhere to
  // place the ring.
  if (hasPose_) ApplyPose();
  if (reason_ == "NOT_INITIALIZED") reason_ = "READY";
}

void OxuAttachmentProgressRing::CreateVisual() {
  // A root of its own, so that the workspace's pose never moves it; it lives in the ring's scene.
  visualRoot_ = engine::RectTransform::Create("AttachmentProgressRingVisual");
  const auto visual = visualRoot_->gameObject();
  const engine::Scene scene = gameObject()->scene();
  // Only a ring in the persistent scene takes its visual there, so that both outlive a scene load.
  if (scene.IsValid() && scene.isLoaded() && !(scene == visual->scene()) && scene == engine::Scene::Persistent()) {
    engine::Object::DontDestroyOnLoad(visual);
  }
  ringCanvas_ = visual->AddComponent<engine::Canvas>();
  ringCanvas_->set_renderMode(engine::RenderMode::WorldSpace);
  ringCanvas_->set_overrideSorting(true);
  visibility_ = visual->AddComponent<engine::CanvasGroup>();
  visibility_->set_interactable(false);
  visibility_->set_blocksRaycasts(false);
  visibility_->set_ignoreParentGroups(true);
  annulus_ = visual->AddComponent<OxuAttachmentProgressAnnulusGraphic>();
  annulus_->set_raycastTarget(false);
  visualRoot_->set_pivot(engine::Vector2(0.5F, 0.5F));
  visualRoot_->set_localScale(engine::Vector3::one);  // one canvas unit is one metre
  Hide();
}

void OxuAttachmentProgressRing::OnDestroy() {
  // As a root, the visual is not destroyed along with the ring's own object.
  if (visualRoot_) engine::Object::Destroy(visualRoot_->gameObject());
  visualRoot_.Reset();
}

// ---- Frames ------------------------------------------------------------------------------------

bool OxuAttachmentProgressRing::IsCancelled(const AttachmentProgressRingFrame& frame) const {
  // Only the key is compared, and only two are remembered: the current one and one other.
  return (currentCancelled_ && identity_.OperationKey == frame.OperationKey) ||
         (hasLastCancelledIdentity_ && lastCancelledIdentity_.OperationKey == frame.OperationKey);
}

// Blocks a rejected operation that never became current. If A is current and a bad frame for B
// arrives, the caller has already cancelled A, so only B needs storing.
void OxuAttachmentProgressRing::RememberInvalid(const AttachmentProgressRingFrame& frame) {
  if (Blank(frame.OperationKey)) return;
  if (hasIdentity_ && identity_.OperationKey == frame.OperationKey) return;
  lastCancelledIdentity_ = frame;
  hasLastCancelledIdentity_ = true;
}

bool OxuAttachmentProgressRing::Present(const AttachmentProgressRingFrame& frame, const engine::Pose& headPose,
                                        double now) {
  // Checked before the pose, so that a late frame of a cancelled operation neither moves the ring
  // nor clears a newer one.
  if (IsCancelled(frame)) {
    reason_ = "CANCELLED_IDENTITY_IGNORED";
    return false;
  }
  if (!UpdatePose(headPose, now)) {
    RememberInvalid(frame);
    return false;
  }
  if (!ValidFrame(frame)) {
    ClearAll("INVALID_FRAME");
    RememberInvalid(frame);
    return false;
  }
  // A frame with neither flag needs no key, so this ends whichever operation is timing and cancels
  // it; the same key cannot resume straight after.
  if (!frame.IsTiming && !frame.IsHolding) {
    // A success pulse in progress plays on.
    if (phase_ == AttachmentProgressRingPhase::Timing) ClearAll("TIMING_ENDED");
    return true;
  }
  // The same key with another route, side or source contradicts itself, so the operation is
  // cancelled instead of being taken as a new one.
  if (hasIdentity_ && SameOperation(identity_, frame) && !SameIdentity(identity_, frame)) {
    ClearAll("IDENTITY_MISMATCH");
    return false;
  }
  if (!hasIdentity_ || !SameIdentity(identity_, frame)) {
    // The replaced operation goes into the cancelled memory, even if its pulse had finished, and
    // overwrites the key held there.
    if (hasIdentity_) {
      lastCancelledIdentity_ = identity_;
      hasLastCancelledIdentity_ = true;
    }
    identity_ = frame;
    hasIdentity_ = true;
    currentCancelled_ = false;
    successSeen_ = false;
    successStarted_ = 0.0;
    Hide();
  }

  if (frame.IsHolding) {
    // Only the first holding frame starts the pulse; if repeats reset successStarted_, it would
    // not end while they keep coming.
    if (!successSeen_) {
      reason_ = "ACTUAL_HOLDING";
      successSeen_ = true;
      progress_ = 1.0;
      successStarted_ = now;
      phase_ = AttachmentProgressRingPhase::SuccessHold;
      alpha_ = 1.0F;
    }
    AdvanceSuccessPulse(now);
  } else {
    // The pulse is left as it is and still plays on through UpdatePose.
    if (successSeen_) {
      reason_ = "TIMING_AFTER_HOLDING_IGNORED";
      return false;
    }
    // A progress of 1.0 is shown as 0.9999: with 128 segments, 127 whole quads and nearly all of
    // the last.
    progress_ = std::min(kTimingFillLimit, frame.Progress);
    phase_ = AttachmentProgressRingPhase::Timing;
    alpha_ = 1.0F;
    reason_ = "CONTROLLER_TIMING";
  }
  Render();
  return true;
}

bool OxuAttachmentProgressRing::UpdatePose(const engine::Pose& headPose, double now) {
  if (!visualRoot_) Initialize();
  if (!isActiveAndEnabled() || !focusAllowed_ || paused_) {
    ClearAll("PRESENTATION_UNAVAILABLE");
    return false;
  }
  // An equal time passes, so Present and a late-frame call may share one. clock_ starts at minus
  // infinity, so the first time only has to be finite and not negative.
  if (!Finite(now) || now < 0.0 || now < clock_) {
    ClearAll("INVALID_CLOCK");
    return false;
  }
  engine::Quaternion rotation;
  if (!ValidPose(headPose, rotation)) {
    ClearAll("INVALID_HEAD_POSE");
    return false;
  }
  clock_ = now;
  lastPose_ = engine::Pose(headPose.position, rotation);
  hasPose_ = true;
  ApplyPose();
  AdvanceSuccessPulse(now);
  Render();
  return true;
}

bool OxuAttachmentProgressRing::Clear(std::string_view expectedOperationKey, std::string_view clearReason) {
  if (!hasIdentity_ || expectedOperationKey.empty() || expectedOperationKey != identity_.OperationKey) return false;
  ClearAll(clearReason);
  return true;
}

void OxuAttachmentProgressRing::ClearAll(std::string_view clearReason) {
  // identity_ stays set so that IsCancelled can match late frames and Snapshot can still report
  // the operation.
  if (hasIdentity_) currentCancelled_ = true;
  Hide();
  reason_ = clearReason.empty() ? std::string_view("CLEARED") : clearReason;
}

// ---- Presentation ------------------------------------------------------------------------------

void OxuAttachmentProgressRing::ApplyPose() {
  if (!visualRoot_) return;
  const engine::Vector3 ahead = lastPose_.rotation * engine::Vector3::forward;
  visualRoot_->transform()->SetPositionAndRotation(lastPose_.position + ahead * options_.DistanceMetres(),
                                                    lastPose_.rotation);
}

// Derives phase and alpha from the elapsed time alone, so uneven calls do not matter. With hold
// 0.18, fade 0.12 and a start at 10.0, the ring is full at 10.10, at alpha 0.5 at 10.24 and hidden
// by 10.31.
void OxuAttachmentProgressRing::AdvanceSuccessPulse(double now) {
  if (!successSeen_ || currentCancelled_ || phase_ == AttachmentProgressRingPhase::Hidden) return;
  const double elapsed = now - successStarted_;
  const double hold = options_.SuccessHoldSeconds();
  const double fade = options_.SuccessFadeSeconds();
  if (elapsed < hold) {
    phase_ = AttachmentProgressRingPhase::SuccessHold;
    alpha_ = 1.0F;
  } else if (fade > 0.0 && elapsed < hold + fade) {
    phase_ = AttachmentProgressRingPhase::SuccessFade;
    alpha_ = static_cast<float>(1.0 - (elapsed - hold) / fade);
  } else {
    // The operation is not cancelled here; successSeen_ stays set and keeps further holding frames
    // from replaying the pulse.
    Hide();
    reason_ = "SUCCESS_PULSE_FINISHED";
  }
}

void OxuAttachmentProgressRing::Render() {
  if (!ringCanvas_) return;
  const bool shown = phase_ != AttachmentProgressRingPhase::Hidden && alpha_ > 0.0F;
  if (visibility_) visibility_->set_alpha(shown ? alpha_ : 0.0F);
  ringCanvas_->set_enabled(shown);
  if (annulus_) annulus_->SetProgress(progress_);
}

void OxuAttachmentProgressRing::Hide() {
  phase_ = AttachmentProgressRingPhase::Hidden;
  progress_ = 0.0;
  alpha_ = 0.0F;
  // The visual may already be gone when the app shuts down and disables the ring last.
  if (!ringCanvas_) return;
  ringCanvas_->set_enabled(false);
  if (visibility_) visibility_->set_alpha(0.0F);
  if (annulus_) annulus_->SetProgress(0.0);
}

// ---- Application hooks -------------------------------------------------------------------------

void OxuAttachmentProgressRing::OnDisable() { ClearAll("DISABLED"); }

void OxuAttachmentProgressRing::OnApplicationFocus(bool focused) {
  // Regaining focus only lifts the block in UpdatePose; the operation cancelled on the loss stays
  // cancelled.
  focusAllowed_ = focused;
  if (!focused) ClearAll("FOCUS_LOST");
}

void OxuAttachmentProgressRing::OnApplicationPause(bool paused) {
  paused_ = paused;
  if (paused) ClearAll("PAUSED");
}

// ---- Queries -----------------------------------------------------------------------------------

AttachmentProgressRingSnapshot OxuAttachmentProgressRing::Snapshot() const {
  AttachmentProgressRingSnapshot s;
  s.Phase = phase_;
  if (hasIdentity_) {
    s.Route = identity_.Route;
    s.Side = identity_.Side;
    s.Source = identity_.Source;
    s.OperationKey = identity_.OperationKey;
  }
  s.Reason = reason_;
  s.Progress = progress_;
  s.SuccessStarted = successStarted_;
  // Before the first accepted time clock_ is minus infinity, reported as 0.
  s.Now = std::isinf(clock_) ? 0.0 : clock_;
  s.Alpha = alpha_;
  s.Visible = IsVisible();
  s.SuccessSeen = successSeen_;
  s.Cancelled = currentCancelled_;
  return s;
}

bool OxuAttachmentProgressRing::IsVisible() const {
  return ringCanvas_ && ringCanvas_->enabled() && ringCanvas_->gameObject()->activeInHierarchy() && alpha_ > 0.0F;
}

bool OxuAttachmentProgressRing::SameOperation(const AttachmentProgressRingFrame& a, const AttachmentProgressRingFrame& b) {
  return a.OperationKey == b.OperationKey;
}

bool OxuAttachmentProgressRing::SameIdentity(const AttachmentProgressRingFrame& a, const AttachmentProgressRingFrame& b) {
  return a.Route == b.Route && a.Side == b.Side && a.Source == b.Source && a.OperationKey == b.OperationKey;
}

bool OxuAttachmentProgressRing::ValidFrame(const AttachmentProgressRingFrame& frame) {
  const bool routeDefined = frame.Route == AttachmentProgressRoute::Nearfield || frame.Route == AttachmentProgressRoute::Ray;
  if (!routeDefined || !IsDefined(frame.Side)) return false;
  // A frame with neither flag may leave both texts blank but still needs a valid progress.
  if (frame.IsTiming || frame.IsHolding) {
    if (Blank(frame.Source) || Blank(frame.OperationKey) || (frame.IsTiming && frame.IsHolding)) return false;
  }
  return Finite(frame.Progress) && frame.Progress >= 0.0 && frame.Progress <= 1.0;
}

bool OxuAttachmentProgressRing::ValidPose(const engine::Pose& pose, engine::Quaternion& normalizedRotation) {
  normalizedRotation = engine::Quaternion::identity;
  const auto& p = pose.position;
  const auto& q = pose.rotation;
  for (const float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
    if (!std::isfinite(v)) return false;
  }
  // Summed in double, as the squares of large floats would overflow a float. A rotation of (0, 0,
  // 0, 2) gives 4, so length 2, and comes out as (0, 0, 0, 1).
  const double squared = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                         static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
  if (!std::isfinite(squared) || squared < 1e-6) return false;
  const auto length = static_cast<float>(std::sqrt(squared));
  normalizedRotation = engine::Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
  return true;
}

bool OxuAttachmentProgressRing::Finite(double value) noexcept { return std::isfinite(value); }

}  // namespace oxu
