// The modal near-field routes: the settings panel's sliders (while it is open nothing else is
// touchable) and the Safari tab picker's transactions, opened for a target and cancelled.
#include <cmath>
#include <string>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "runtime/gesture_workspace_runtime.h"
#include "runtime/settings_slider_reach.h"
#include "view/mock_workspace_view.h"

namespace oxu {
namespace {

// A hand's fingertip is looked up against the settings panel and packed into a frame for
// settingsSlider_, whose result begins, previews, commits or cancels an adjustment in the view's
// settings. That result also decides whether the hand may tap and fills the report rows, so the
// slider update has to come first. Both hands share the one slider and its single owner, while
// sequence numbers and observation times are kept per hand. The picker functions work apart from
// this: they number transactions, open or cancel them through the view, and mark the visual
// surfaces dirty when the picker changes.
constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
constexpr double kObservationInterval = 0.1;
// Taken from the slider reach instead of repeated as a number, so the contact lookup follows any
// change made there.
constexpr float kTouchDepthMetres = OxuSettingsSliderReach::TouchDepthMetres;

std::string_view HandName(int index) { return index == 0 ? "Left" : "Right"; }

std::string_view SliderEventName(SettingsSliderEvent kind) {
  switch (kind) {
    case SettingsSliderEvent::None: return "None";
    case SettingsSliderEvent::Acquired: return "Acquired";
    case SettingsSliderEvent::Preview: return "Preview";
    case SettingsSliderEvent::Committed: return "Committed";
    case SettingsSliderEvent::Cancelled: return "Cancelled";
    case SettingsSliderEvent::Rearmed: return "Rearmed";
    case SettingsSliderEvent::Rejected: return "Rejected";
  }
  // Reached just for a value outside the enumerators; with no default case above, compilers can
  // warn when a new event lacks a name.
  return "None";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// ---- Settings panel -----------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::ProcessSettingsHand(int index, const Sample& sample, double now) {
  // Returning here leaves the hand's sequence number and report rows as they were.
  if (!view_) return;
  const auto slot = static_cast<std::size_t>(index);
  OxuSettingsFeature& settings = view_->settings;
  // One flag stands for a usable fingertip. When it is false there is no contact lookup, no slider
  // measurement and no claim of being outside.
  const bool observed = sample.reliable && sample.indexReliable && sample.fingerGeometryValid[1] && !sample.systemGesture;
  const engine::Vector3 tip = sample.indexTip;
  std::optional<std::string> contact;
  if (observed) contact = settings.ContactSource(tip, kTouchDepthMetres);

  const auto ownerBefore = settingsSlider_.Owner();
  const bool ownsBefore = ownerBefore && static_cast<int>(*ownerBefore) == index;
  // An owning hand stays bound to the slider it holds even when the tip drifts off it or onto
  // another control; a hand that owns nothing follows its current contact.
  std::optional<std::string> key = ownsBefore ? settingsSlider_.Key() : contact;
  engine::Ref<engine::RectTransform> frame;
  bool isSlider = false;
  if (key && !settings.TryGetControl(*key, frame, isSlider)) frame = nullptr;
  if (isSlider && !ownsBefore && settings.IsAdjusting() && settings.OwnerSide() != index) {
    // Another hand is dragging a slider: this hand touches no control.
    frame = nullptr;
    isSlider = false;
    key.reset();
  }
  OxuSettingsSliderReach geometry;
  if (isSlider && frame && observed && view_->IsCalibrated()) {
    geometry = OxuSettingsSliderReach::Measure(frame, tip, ownsBefore);
  }
  // Lost tracking must not pass for a withdrawn finger, so this needs an observed tip that touches
  // nothing and does not occlude the panel.
  const bool reliablyOutside = observed && !contact && !settings.IsOccluding(tip);

  SettingsSliderFrame::Fields fields;
  fields.Hand = static_cast<GestureHand>(index);
  fields.Sequence = ++settingsSequences_.at(slot);
  fields.Time = now;
  // A system gesture is reported ahead of plain loss. NotTracked also covers a hand that is
  // tracked but whose index finger or its geometry is unreliable.
  fields.Reliability = observed ? HandTrackingReliability::Reliable
                                : (sample.systemGesture ? HandTrackingReliability::SystemGesture
                                                        : HandTrackingReliability::NotTracked);
  if (isSlider) fields.SliderKey = key;
  fields.ControlObserved = geometry.controlObserved;
  fields.ReliableFrontRelease = geometry.frontRelease;
  fields.ReliablyOutside = reliablyOutside;
  fields.NormalizedValue = geometry.normalized;
  fields.Session = settingsSession_;
  const SettingsSliderResult result = settingsSlider_.Update(SettingsSliderFrame(fields), now);
  // Cleared before the result is handled, so the row written below can carry just a failure raised
  // by this call.
  lastSettingsFailure_.clear();
  HandleSettingsSliderResult(index, result);

  // Taps on the panel's buttons; a hand on a slider never taps.
  const auto ownerAfter = settingsSlider_.Owner();
  const bool ownsAfter = ownerAfter && static_cast<int>(*ownerAfter) == index;
  // Including ownsBefore keeps the call in which a drag ends from turning into a tap on whatever
  // lies under the finger. The prefix test also stops a hand that touches a slider it could not
  // acquire.
  if (ownsAfter || ownsBefore || (contact && StartsWith(*contact, "settings:slider:"))) {
    BlockSettingsTouch(index);
  } else {
    TouchContent(index, sample, contact, !observed, now);
  }

  // The contact row and marker.
  report::ContactStatus& row = report_.contacts.at(slot);
  row.seconds = now - started_;
  // The fallback string is a temporary that lives until this statement ends, so the view must go
  // straight into assign and not be kept in a variable.
  row.key.assign(ownsAfter && settingsSlider_.Key() ? std::string_view(*settingsSlider_.Key())
                                                    : std::string_view(contact ? *contact : std::string()));
  row.tapKey.assign(contact ? std::string_view(*contact) : std::string_view());
  row.surfaceContact = ownsAfter || (contact && StartsWith(*contact, "settings:slider:"));
  row.eligibility.assign("SETTINGS_MODAL");
  row.phase.assign(SliderEventName(result.Kind));
  if (contact) {
    view_->SetContactFeedback(index, *contact, tip);
  } else {
    view_->ClearContactFeedback(index);
  }

  // The settings row: every event, otherwise at most every 0.1 s.
  const bool event = result.Kind != SettingsSliderEvent::None && result.Kind != SettingsSliderEvent::Preview;
  if (event || now >= nextSettingsObservation_.at(slot)) {
    // Events push the limit back too: after a commit at 2.00 s, a preview at 2.05 s is skipped and
    // one at 2.12 s is recorded.
    nextSettingsObservation_.at(slot) = now + kObservationInterval;
    report::SettingsStatus status;
    status.seconds = now - started_;
    status.hand = std::string(HandName(index));
    status.key = result.Key.value_or(contact.value_or(std::string()));
    status.phase = std::string(SliderEventName(result.Kind));
    // A refusal by the settings explains more than the slider's own reason, so it wins when there
    // is one.
    status.reason = lastSettingsFailure_.empty() ? result.Reason : lastSettingsFailure_;
    status.reliable = observed;
    status.rawTip = tip;
    status.controlObserved = geometry.controlObserved;
    status.normalizedValue = result.Value;
    status.frontReleased = geometry.frontRelease;
    report_.AddSettingsObservation(std::move(status));
  }
}

// Carries a slider event over to the settings' adjustment. If beginning or previewing is refused,
// the slider is interrupted as well, so the two do not disagree about a running drag.
void OxuGestureWorkspaceRuntime::HandleSettingsSliderResult(int index, const SettingsSliderResult& result) {
  if (!view_) return;
  OxuSettingsFeature& settings = view_->settings;
  std::string failure;
  const std::string key = result.Key.value_or(std::string());
  switch (result.Kind) {
    case SettingsSliderEvent::Acquired:
      // The first value is previewed in the same call that acquires the slider; the short-circuit
      // skips it when the adjustment could not begin.
      if (!settings.BeginAdjustment(key, index, failure) ||
          !settings.PreviewAdjustment(key, index, static_cast<float>(result.Value), failure)) {
        lastSettingsFailure_ = failure;
        CancelSettingsInput("设置接触未建立 · " + failure);
      }
      break;
    case SettingsSliderEvent::Preview:
      if (!settings.PreviewAdjustment(key, index, static_cast<float>(result.Value), failure)) {
        lastSettingsFailure_ = failure;
        CancelSettingsInput("设置预览取消 · " + failure);
      }
      break;
    case SettingsSliderEvent::Committed:
      if (settings.CommitAdjustment(key, index, failure)) {
        engine::SaturatingIncrement(report_.settingsCommitted);
      } else {
        lastSettingsFailure_ = failure;
        engine::SaturatingIncrement(report_.settingsSaveFailed);
        // A failed save rolls the adjustment back and counts as a save failure, not as a
        // cancellation.
        settings.CancelAdjustment("设置保存失败 · " + failure);
      }
      BlockSettingsTouch(index);
      break;
    case SettingsSliderEvent::Cancelled:
      engine::SaturatingIncrement(report_.settingsCancelled);
      settings.CancelAdjustment("设置已回退 · " + result.Reason);
      BlockSettingsTouch(index);
      break;
    // None, Rearmed and Rejected leave the settings unchanged; the caller still records the last
    // two as events.
    default:
      break;
  }
}

// Ends the drag from outside the slider's normal update. The interrupt's result is counted here
// and not passed to HandleSettingsSliderResult, and the settings are told to cancel even if the
// slider held nothing.
void OxuGestureWorkspaceRuntime::CancelSettingsInput(std::string_view status) {
  const SettingsSliderResult result = settingsSlider_.Interrupt(status);
  if (result.Kind == SettingsSliderEvent::Cancelled) engine::SaturatingIncrement(report_.settingsCancelled);
  if (view_) view_->settings.CancelAdjustment(status);
}

// ---- Safari tab picker ----------------------------------------------------------------------------

std::string OxuGestureWorkspaceRuntime::NextPickerTransactionId() {
  // Advanced before use, so a refused request uses up a number too. With the counter at 4 and no
  // run id, the result is "local-component/picker/5".
  ++pickerRequestSequence_;
  const std::string run = report_.runId.empty() ? std::string("local-component") : report_.runId;
  return run + "/picker/" + std::to_string(pickerRequestSequence_);
}

bool OxuGestureWorkspaceRuntime::BeginPicker(const std::string& key, int slideDirection) {
  if (!view_) return false;
  std::string target = key;
  int direction = slideDirection;
  if (StartsWith(key, "button:safari-tabs:")) {
    // A tabs button asks for the picker of the page it sits on.
    const std::string slot = "slot:" + key.substr(std::string_view("button:safari-tabs:").size());
    std::string identity;
    // Failing either lookup returns before touches are reset or a rejection is counted, so such a
    // press leaves no trace here.
    if (!view_->picker.TryGetInstanceIdentity(slot, identity) ||
        !view_->picker.TryGetRequest(key, identity, target, direction)) {
      return false;
    }
  }
  // Current touches are dropped before the picker is asked, and stay dropped if it refuses.
  ResetTouches(true);
  const std::string transaction = NextPickerTransactionId();
  std::string failure;
  if (view_->picker.Begin(transaction, target, revision_, epoch_, direction, failure)) {
    engine::SaturatingIncrement(report_.pickerOpened);
    visualSurfacesDirty_ = true;
    EntryEvent("PickerOpened", transaction, "app:safari", target);
    return true;
  }
  engine::SaturatingIncrement(report_.pickerInputRejected);
  view_->CancelDrag("选页未开启 · 原内容保留");
  EntryEvent("PickerRejected", failure, {}, target);
  return false;
}

void OxuGestureWorkspaceRuntime::CancelPicker(std::string_view status) {
  if (!view_) return;
  const SafariPickerSnapshot* snapshot = view_->picker.Snapshot();
  // With no open transaction there is nothing to count or report, so repeated cancels do not
  // inflate the counter.
  if (snapshot == nullptr) return;
  engine::SaturatingIncrement(report_.pickerCancelled);
  // Copied while the snapshot is still current, since Cancel below may change what the pointer
  // refers to.
  const std::string transaction = snapshot->transactionId;
  const std::string target = snapshot->targetKey;
  EntryEvent("PickerCancelled", status, transaction, target);
  view_->picker.Cancel(status);
  visualSurfacesDirty_ = true;
}

}  // namespace oxu
