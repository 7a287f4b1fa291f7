// The runtime's commands from the view (Button, LocalEvent), the headset's focus handlers,
// Interrupt and Fail, and the input resets they share.
#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/base/saturating.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

// A text equal to the prefix counts as a match, and a text shorter than the prefix never does.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Takes a fresh Now(), while Button and LocalEvent work from the stored frameNow_.
void OxuGestureWorkspaceRuntime::Interrupt() { Interrupt(Now()); }

// Cancels the palm attachment before the touches are reset, then leaves every tracker blocked. A
// calibration candidate is dropped and calibration is suspended rather than restarted. The report
// is saved only once the runtime is ready.
void OxuGestureWorkspaceRuntime::Interrupt(double now) {
  InterruptPet();
  InterruptPalmAttach(GestureCancellationReason::FocusLost, now);
  ResetTouches(true);
  calibrationCandidate_ = false;
  SuspendCalibration("INPUT_INTERRUPTED");
  if (ready_) Save();
}

// Failure and state are set before Save, so the saved report already carries them. Unlike
// Interrupt, this saves without asking for ready_, because a start can fail before that flag is
// set.
void OxuGestureWorkspaceRuntime::Fail(std::string_view reason) {
  report_.failure = std::string(reason);
  report_.state = "initialization-failed";
  Save();
  engine::Log::Error(std::string(LogPrefix) + std::string(reason));
}

void OxuGestureWorkspaceRuntime::FocusLost() {
  focused_ = false;
  Interrupt(Now());
}

// Blocks the trackers a second time, so a contact that began while focus was away does not act as
// a new press on return.
void OxuGestureWorkspaceRuntime::FocusAcquired() {
  focused_ = true;
  ResetTouches(true);
}

// The result of the cancellation goes through Handle instead of being dropped. Without a gesture
// object the call does nothing.
void OxuGestureWorkspaceRuntime::InterruptPalmAttach(GestureCancellationReason reason, double now) {
  if (gestures_) Handle(gestures_->Interrupt(reason, now));
}

// The epoch moves on every call, the revision only on request: from revision 4 and epoch 9, false
// gives 4 and 10, true gives 5 and 10. AttachmentFeedbackCurrent compares both numbers, so either
// kind of advance makes earlier feedback leases stale.
void OxuGestureWorkspaceRuntime::AdvanceContext(bool advanceRevision, double now) {
  if (advanceRevision) ++revision_;
  ++epoch_;
  if (gestures_) gestures_->SetContext(revision_, epoch_, now);
}

void OxuGestureWorkspaceRuntime::ResetTouches(bool requireExit) {
  const bool pickerShown = view_ && view_->picker.IsOpen();
  for (auto* trackers : {&touch_, &recoveryTouch_}) {
    for (Touch& tracker : *trackers) {
      // Read before Reset and put back after it, so a reset with requireExit false cannot release
      // a tracker that was already blocked. An open picker blocks them as well.
      const bool wasBlocked = tracker.blocked;
      tracker.Reset();
      tracker.blocked = requireExit || pickerShown || wasBlocked;
    }
  }
  ClearSurfaceInput();
}

void OxuGestureWorkspaceRuntime::Button(const std::string& key) {
  // Handlers are subscribed before the recognisers exist; a start that failed in between leaves
  // them with nothing to drive.
  if (!ready_) return;
  const double now = frameNow_;
  // Picker keys end here, so none of the mode, recenter or end handling below runs for them.
  if (StartsWith(key, "button:safari-tabs:")) {
    BeginPicker(key);
    return;
  }
  if (key == "button:fixed" || key == "button:follow") ResetTouches(true);
  if (key == "button:fixed") {
    following_ = false;
    movementController_.Reset("manual fixed selected");
    SuspendWorkspaceFollowing("fixed");
  }
  if (key == "button:follow") {
    following_ = true;
    movementController_.Reset("follow selected");
    SuspendWorkspaceFollowing("mode changed");
    // Without a usable head the suspension stays in place, and StepWorkspaceFollowing resumes on
    // the first frame that passes its checks.
    if (CanUseCurrentHeadPose()) ResumeWorkspaceFollowing();
  }
  if (key == "button:recenter" || key == "button:recalibrate") {
    // The recovery this completes gives up its owner first, so the input reset below does not
    // count it as cancelled.
    notificationRecoveryOwner_ = -1;
    // The attachment is cancelled while its own epoch is still current. Only then does the epoch
    // advance and the touches reset.
    InterruptPalmAttach(GestureCancellationReason::CalibrationChanged, now);
    AdvanceContext(false, now);
    ResetTouches(true);
    calibrationCandidate_ = false;
    calibrationObserved_ = calibrationStarted_ = now;
    Recenter();
    // Recenter leaves pendingRecenter_ set when it had no usable head. In that case nothing was
    // placed, so the origin recovery stays open and the view is told below that it is still
    // pending.
    if (!pendingRecenter_ && CanUseCurrentHeadPose() && originRecovery_.RequiresManualRecovery()) {
      originRecovery_.ResolveManual(true, originRecovery_.Generation());
    }
    if (view_) view_->SetNotificationRecoveryPending(originRecovery_.RequiresManualRecovery());
    CancelNotificationRecoveryInput("application recovery completed");
    if (key == "button:recalibrate") {
      calibrated_ = false;
      report_.state = "calibrating";
      report_.calibrated = false;
      calibrationController_.Reset("USER_RECALIBRATION");
      calibrationRootVelocity_ = engine::Vector3::zero;
      calibrationRootObserved_ = kNaN;
      PresentCalibration(calibrationController_.Snapshot(), CanUseCurrentHeadPose());
    } else if (!calibrated_) {
      // Before the first calibration a plain recenter restarts the calibration controller too.
      // Once calibrated, a recenter leaves the calibration alone, and only the recalibrate key
      // clears it.
      calibrationController_.Reset("USER_RECENTER_BEFORE_CALIBRATION");
      calibrationRootObserved_ = kNaN;
      PresentCalibration(calibrationController_.Snapshot(), CanUseCurrentHeadPose());
    }
  }
  if (key == "button:end") {
    if (view_) view_->ExitDemoMode("检查已结束 · 原工作台已恢复");
    InterruptPalmAttach(GestureCancellationReason::Explicit, now);
    ResetTouches(true);
    InterruptPet();
    ended_ = true;
    report_.state = "finished";
    // Only marks the final save as due; no Save is made in this call.
    terminalSavePending_ = true;
    if (view_) view_->UpdateStatus("检查已结束 · 可退出应用", "本地 Mock 内容");
  }
}

void OxuGestureWorkspaceRuntime::LocalEvent(const std::string& value) {
  if (!ready_) return;
  const double now = frameNow_;
  // Set ahead of the throttle below, so a suppressed scroll event still marks the surfaces dirty.
  visualSurfacesDirty_ = true;
  if (StartsWith(value, "local-scroll:") || StartsWith(value, "background-scroll:")) {
    // Both scroll kinds share one limit of an event per 0.25 s. An event at 10.00 moves the limit
    // to 10.25, one at 10.10 is counted and dropped, and one at exactly 10.25 passes.
    if (now < nextContinuousViewEvent_) {
      engine::SaturatingIncrement(report_.diagnostics.continuousViewEventsSuppressed);
      return;
    }
    nextContinuousViewEvent_ = now + 0.25;
  }
  if (value == "demo-opening" || value == "demo-closing") {
    InterruptPalmAttach(GestureCancellationReason::Explicit, now);
    // Entering or leaving the demo advances the revision as well as the epoch; the settings and
    // layout events below advance the epoch alone.
    AdvanceContext(true, now);
    ResetTouches(true);
  } else if (value == "demo-entered") {
    engine::SaturatingIncrement(report_.demoEntries);
  } else if (value == "demo-exited") {
    engine::SaturatingIncrement(report_.demoExits);
  } else if (value == "settings-opening" || value == "settings-closing" || value == "settings-resetting") {
    InterruptPalmAttach(GestureCancellationReason::Explicit, now);
    ++settingsSession_;
    AdvanceContext(false, now);
    ResetTouches(true);
  } else if (value == "settings-opened") {
    engine::SaturatingIncrement(report_.settingsOpened);
  } else if (StartsWith(value, "settings-preview:") || value == "settings-defaults" || value == "settings-cancelled") {
    // These events change geometry while the panel is in use, so the touch trackers are not reset.
    // Only natural scrolling and a Safari opening gesture are interrupted.
    AdvanceContext(false, now);
    InterruptNaturalScroll("SETTINGS_GEOMETRY_CHANGED");
    InterruptSafariOpen("SETTINGS_GEOMETRY_CHANGED");
  }
  if (value == "layout-changing:button:upright" || value == "layout-changing:button:tilted") {
    InterruptPalmAttach(GestureCancellationReason::Explicit, now);
    AdvanceContext(false, now);
    ResetTouches(true);
  }
  // Reached by every event that was not throttled, known or not, and after its effects have been
  // applied.
  EntryEvent("local-view", value);
}

}  // namespace oxu
