// The modal near-field routes: the settings panel's sliders (while it is open nothing else is
// touchable) and the Safari tab picker's transactions, opened for a target and cancelled.
#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/runtime_math.h"
#include "runtime/touch/settings_slider_reach.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
// Seconds. The settings row and the picker row share this interval, and each hand keeps its own
// deadline for each kind of row.
constexpr double kObservationInterval = 0.1;
constexpr float kTouchDepthMetres = OxuSettingsSliderReach::TouchDepthMetres;
// A picker key pressed this far through its card still counts; deeper, the press is suppressed.
constexpr float kPressThroughMetres = 0.08F;

// Index 0 is the left hand and every other value reads as the right, so callers must pass a valid
// hand index.
std::string_view HandName(int index) { return index == 0 ? "Left" : "Right"; }

// The names go into the contact row's phase and the settings row's phase, so renaming one changes
// the reported text as well as the code.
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
  // Reached only by a value outside the cases above. With no default label, a compiler can still
  // warn when an enumerator is added without a name here.
  return "None";
}

// The size test comes first, so a text shorter than the prefix fails at once. A text equal to the
// prefix passes, which means a key with nothing after its prefix still counts as that kind of key.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// ---- Settings panel -----------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::ProcessSettingsHand(int index, const Sample& sample, double now) {
  if (!view_) return;
  const auto slot = static_cast<std::size_t>(index);
  OxuSettingsFeature& settings = view_->settings;
  // A system gesture makes the hand unobserved even when its index finger is tracked well.
  // Contact, geometry and the outside test below all depend on this flag, so an unobserved frame
  // has no contact and cannot count as a release.
  const bool observed = sample.reliable && sample.indexReliable && sample.fingerGeometryValid[1] && !sample.systemGesture;
  const engine::Vector3 tip = sample.indexTip;
  // This frame's contact, copied out of the panel (a result may close it) into kept storage.
  std::optional<std::string>& contact = settingsContacts_.at(slot);
  runtime_math::AssignTextOrNone(contact, observed ? settings.ContactSource(tip, kTouchDepthMetres) : std::nullopt);

  const auto ownerBefore = settingsSlider_.Owner();
  const bool ownsBefore = ownerBefore && static_cast<int>(*ownerBefore) == index;
  // A hand that already owns the slider keeps working on the held key, even if its fingertip has
  // drifted onto another control or off the panel. Only a hand without a slider takes its key from
  // what it touches now. The key below is a view into one of these two strings, so it is used only
  // before the slider's update, which may change the held one.
  const std::optional<std::string>& keySource = ownsBefore ? settingsSlider_.Key() : contact;
  std::optional<std::string_view> key;
  if (keySource) key = *keySource;
  engine::Ref<engine::RectTransform> frame;
  bool isSlider = false;
  if (key && !settings.TryGetControl(*key, frame, isSlider)) frame = nullptr;
  if (isSlider && !ownsBefore && settings.IsAdjusting() && settings.OwnerSide() != index) {
    // Another hand is dragging a slider: this hand touches no control.
    frame = nullptr;
    isSlider = false;
    key.reset();
  }
  // Stays at its defaults unless a slider's frame was found, the hand is observed and the view is
  // calibrated. The fields below copy it either way, so an unmeasured frame carries the defaults
  // and not the previous frame's values.
  OxuSettingsSliderReach geometry;
  if (isSlider && frame && observed && view_->IsCalibrated()) {
    geometry = OxuSettingsSliderReach::Measure(frame, tip, ownsBefore);
  }
  // Having no contact is not enough to be outside: the fingertip must also be clear of what the
  // panel occludes. Lost tracking gives false here, so it is not mistaken for a hand that moved
  // away.
  const bool reliablyOutside = observed && !contact && !settings.IsOccluding(tip);

  // The frame's fields, frame and result are kept per hand, every member set again, for their texts' storage.
  SettingsSliderFrame::Fields& fields = settingsFields_.at(slot);
  fields.Hand = static_cast<GestureHand>(index);
  fields.Sequence = ++settingsSequences_.at(slot);
  fields.Time = now;
  // A system gesture is told apart from plain tracking loss, so the slider can answer the two
  // differently. Reliable wins only when every condition of the observed flag holds.
  fields.Reliability = observed ? HandTrackingReliability::Reliable
                                : (sample.systemGesture ? HandTrackingReliability::SystemGesture
                                                        : HandTrackingReliability::NotTracked);
  runtime_math::AssignTextOrNone(fields.SliderKey, isSlider ? key : std::nullopt);
  fields.ControlObserved = geometry.controlObserved;
  fields.ReliableFrontRelease = geometry.frontRelease;
  fields.ReliablyOutside = reliablyOutside;
  fields.NormalizedValue = geometry.normalized;
  fields.Session = settingsSession_;
  std::optional<SettingsSliderFrame>& sliderFrame = settingsFrames_.at(slot);
  if (sliderFrame) {
    sliderFrame->Assign(fields);
  } else {
    sliderFrame.emplace(fields);
  }
  SettingsSliderResult& result = settingsResults_.at(slot);
  settingsSlider_.Update(*sliderFrame, now, result);
  // Cleared before the result is handled, because the handler sets it when the panel refuses a
  // step. The settings row below prefers this text over the result's own reason, and a leftover
  // would blame this frame for an earlier failure.
  lastSettingsFailure_.clear();
  HandleSettingsSliderResult(index, result);

  // Taps on the panel's buttons; a hand on a slider never taps.
  const auto ownerAfter = settingsSlider_.Owner();
  const bool ownsAfter = ownerAfter && static_cast<int>(*ownerAfter) == index;
  // Ownership is checked both before and after the update. In the frame where a drag ends,
  // ownsAfter can already be false while ownsBefore is true, and without the second test the
  // lifting finger could tap the button beneath it. Touching a slider without having acquired it
  // blocks taps too.
  if (ownsAfter || ownsBefore || (contact && StartsWith(*contact, "settings:slider:"))) {
    BlockSettingsTouch(index);
  } else {
    TouchContent(index, sample, contact, !observed, now);
  }

  // The contact row and marker.
  report::ContactStatus& row = report_.contacts.at(slot);
  row.seconds = now - started_;
  // The key names the held slider first and falls back to the touched control, while tapKey below
  // names only what the finger touches now. The two differ when a drag has moved off its slider.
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
    // The deadline moves on events as well as on timed rows. An event at 5.00 s therefore holds
    // back plain and preview rows until 5.10 s, while another event at 5.03 s is still written at
    // once.
    nextSettingsObservation_.at(slot) = now + kObservationInterval;
    report::SettingsStatus status;
    status.seconds = now - started_;
    status.hand = std::string(HandName(index));
    status.key.assign(result.Key ? std::string_view(*result.Key)
                      : contact  ? std::string_view(*contact)
                                 : std::string_view());
    status.phase = std::string(SliderEventName(result.Kind));
    status.reason = lastSettingsFailure_.empty() ? result.Reason : lastSettingsFailure_;
    status.reliable = observed;
    status.rawTip = tip;
    status.controlObserved = geometry.controlObserved;
    status.normalizedValue = result.Value;
    status.frontReleased = geometry.frontRelease;
    report_.AddSettingsObservation(std::move(status));
  }
}

// Carries the slider recogniser's result over to the settings panel, which keeps its own
// adjustment state. When the panel refuses to begin or preview, both sides are cancelled together,
// so the recogniser does not go on dragging a slider the panel has let go of. Kinds without a case
// need no work on the panel.
void OxuGestureWorkspaceRuntime::HandleSettingsSliderResult(int index, const SettingsSliderResult& result) {
  if (!view_) return;
  OxuSettingsFeature& settings = view_->settings;
  std::string failure;
  const std::string_view key = result.Key ? std::string_view(*result.Key) : std::string_view();
  switch (result.Kind) {
    case SettingsSliderEvent::Acquired:
      // The order matters: the adjustment has to begin before a preview can belong to it. The
      // short circuit skips the preview when the beginning fails, so the failure text is the one
      // from the step that failed first.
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
      // The commit is given no value, so the panel saves what it already holds from its adjustment
      // and the result's Value is not applied here. If it fails, the adjustment is cancelled and
      // counted as a failed save, not as a cancellation.
      if (settings.CommitAdjustment(key, index, failure)) {
        engine::SaturatingIncrement(report_.settingsCommitted);
      } else {
        lastSettingsFailure_ = failure;
        engine::SaturatingIncrement(report_.settingsSaveFailed);
        settings.CancelAdjustment("设置保存失败 · " + failure);
      }
      // Blocks the hand's touch after a successful commit and a failed one alike, since the finger
      // may still be near the panel's buttons when the drag ends.
      BlockSettingsTouch(index);
      break;
    case SettingsSliderEvent::Cancelled:
      engine::SaturatingIncrement(report_.settingsCancelled);
      settings.CancelAdjustment("设置已回退 · " + result.Reason);
      BlockSettingsTouch(index);
      break;
    default:
      break;
  }
}

// Ends a slider drag from outside the recogniser's own update. The interrupt's result does not
// pass through HandleSettingsSliderResult, so the cancellation is counted here, and only if the
// interrupt reports one. The panel's adjustment is cancelled regardless, which covers a drag the
// panel had begun but could not preview.
void OxuGestureWorkspaceRuntime::CancelSettingsInput(std::string_view status) {
  const SettingsSliderResult result = settingsSlider_.Interrupt(status);
  if (result.Kind == SettingsSliderEvent::Cancelled) engine::SaturatingIncrement(report_.settingsCancelled);
  if (view_) view_->settings.CancelAdjustment(status);
}

// ---- Safari tab picker ----------------------------------------------------------------------------

std::string OxuGestureWorkspaceRuntime::NextPickerTransactionId() {
  // The number is used up even if the picker then refuses to open, so an id is not handed out
  // again while the counter runs on. With the counter at 4 and an empty run id, the next id is
  // "local-component/picker/5".
  ++pickerRequestSequence_;
  const std::string run = report_.runId.empty() ? std::string("local-component") : report_.runId;
  return run + "/picker/" + std::to_string(pickerRequestSequence_);
}

// Opens the picker for a slot, given directly or through a tabs button. Returns true only when the
// picker accepted the transaction. A tabs button that cannot be resolved returns false early, with
// the touches untouched and nothing counted, whereas a refusal by the picker itself comes after
// the touch reset and is counted and reported.
bool OxuGestureWorkspaceRuntime::BeginPicker(const std::string& key, int slideDirection) {
  if (!view_) return false;
  std::string target = key;
  int direction = slideDirection;
  if (StartsWith(key, "button:safari-tabs:")) {
    // A tabs button asks for the picker of the page it sits on.
    const std::string slot = "slot:" + key.substr(std::string_view("button:safari-tabs:").size());
    std::string identity;
    if (!view_->picker.TryGetInstanceIdentity(slot, identity) ||
        !view_->picker.TryGetRequest(key, identity, target, direction)) {
      return false;
    }
  }
  // Touches made on the content must not carry over into the picker, so they are reset before it
  // opens. The target was copied into a local first, so nothing below reads the caller's key,
  // which may live in the state being reset.
  ResetTouches(true);
  const std::string transaction = NextPickerTransactionId();
  std::string failure;
  // The picker is opened against the current revision and epoch. ActivatePickerKey passes the then
  // current pair again, which lets the picker compare the two.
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
  if (snapshot == nullptr) return;
  engine::SaturatingIncrement(report_.pickerCancelled);
  // Copied because the snapshot pointer belongs to the picker and need not outlive the cancel
  // below. The event is written before the cancel for the same transaction.
  const std::string transaction = snapshot->transactionId;
  const std::string target = snapshot->targetKey;
  EntryEvent("PickerCancelled", status, transaction, target);
  view_->picker.Cancel(status);
  visualSurfacesDirty_ = true;
}

// ---- Picker keys --------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::ProcessPickerHand(int index, const Sample& sample, bool suppressScroll, double now) {
  if (!view_) return;
  OxuSafariPickerFeature& picker = view_->picker;
  const SafariPickerSnapshot* open = picker.Snapshot();
  if (open == nullptr) return;
  const auto slot = static_cast<std::size_t>(index);
  const auto hand = static_cast<GestureHand>(index);
  // Kept per hand between frames (as are the frame, the result and the contact below) so that
  // their key strings keep their storage; every field is written again before it is read.
  pickerTouches_.Snapshot(hand, pickerTouchSnapshots_.at(slot));
  const PickerTouchSnapshot& touch = pickerTouchSnapshots_.at(slot);

  // The tapping finger: the locked one, else the first in preference order that is on a key.
  int finger = touch.Active && touch.CurrentFinger >= 0 && touch.CurrentFinger < 5 ? touch.CurrentFinger : 1;
  // The key under the fingertip: a picker surface's key or the held one, copied into this hand's
  // kept contact once settled.
  const std::string* contactKey = nullptr;
  const auto usable = [&sample](int f) {
    return sample.fingerReliable[static_cast<std::size_t>(f)] && sample.fingerGeometryValid[static_cast<std::size_t>(f)];
  };
  if (!touch.Active && sample.reliable) {
    for (const int candidate : PickerFingerPreference) {
      if (!usable(candidate)) continue;
      contactKey = picker.ContactKey(sample.tips[static_cast<std::size_t>(candidate)], kTouchDepthMetres);
      if (contactKey != nullptr) {
        finger = candidate;
        break;
      }
    }
  }
  const bool poseValid = sample.reliable && usable(finger);
  const engine::Vector3 tip = sample.tips[static_cast<std::size_t>(finger)];
  if (touch.Active && poseValid) contactKey = picker.ContactKey(tip, kTouchDepthMetres);

  // The fingertip in the frame of the key it holds or touches, in metres.
  engine::Ref<engine::RectTransform> frame;
  // An active touch is measured in the frame of the key it holds, even when the tip is now over a
  // different key. That keeps the local points of one press comparable from frame to frame.
  const std::string* frameKey = touch.Active ? (touch.ContactKey ? &*touch.ContactKey : nullptr) : contactKey;
  if (frameKey == nullptr || !view_->TryGetSurface(*frameKey, frame)) frame = nullptr;
  engine::Vector3 local;
  if (frame) {
    const auto transform = frame->transform();
    const engine::Vector3 point = transform->InverseTransformPoint(tip);
    const engine::Vector3 scale = transform->lossyScale();
    // The inverse transform removes the surface's scale, and multiplying it back gives metres
    // along the surface's own axes. On a surface scaled by 0.001, a tip 10 units behind the plane
    // becomes 0.01 m. Without this, the depth limits below would depend on the scale.
    local = engine::Vector3(point.x * scale.x, point.y * scale.y, point.z * scale.z);
  }

  // Pressing through the card keeps the key up to a depth; deeper, the press no longer counts.
  bool deep = false;
  if (touch.Active && poseValid && frame && contactKey == nullptr) {
    const engine::Rect rect = frame->rect();
    const engine::Vector3 point = frame->transform()->InverseTransformPoint(tip);
    // The rectangle is in unscaled local units, so this test uses the raw local point and only the
    // depth test uses metres. The minimum edges are inside and the maximum edges outside, so a
    // point on the border of two adjoining rectangles belongs to just one.
    const bool inside = point.x >= rect.xMin() && point.x < rect.xMax() && point.y >= rect.yMin() && point.y < rect.yMax();
    if (inside && local.z >= -kTouchDepthMetres) {
      // Larger z is deeper. At 0.05 m behind the plane the held key is kept as the contact; at
      // 0.09 m the contact stays empty and the press is suppressed. A tip farther in front than
      // the touch depth gets neither, and reads as having left the key.
      if (local.z <= kPressThroughMetres) {
        contactKey = frameKey;  // the held key
      } else {
        deep = true;
      }
    }
  }
  std::optional<std::string>& contact = pickerContacts_.at(slot);
  runtime_math::AssignTextOrNone(contact, contactKey ? std::optional<std::string_view>(*contactKey) : std::nullopt);

  const bool observed = poseValid && view_->IsCalibrated() && !view_->IsAnimating();
  RecordContact(index, sample, nullptr, contact, observed, now);
  if (poseValid && contact) {
    view_->SetContactFeedback(index, *contact, tip);
    picker.Hover(*contact);
  } else {
    view_->ClearContactFeedback(index);
  }

  const GestureAttachSnapshot attach = gestures_ ? gestures_->Snapshot() : GestureAttachSnapshot{};
  // Scrolling runs before the touch update because its SuppressTap goes into this frame's
  // Suppressed field. In the reverse order, a finger that had begun to scroll could still release
  // a key in the same frame.
  const ScrollOutcome scroll = ProcessScroll(index, sample, attach, contact, now, suppressScroll);

  PickerTouchFrame::Fields& fields = pickerTouchFields_.at(slot);
  fields.Hand = hand;
  fields.Sequence = ++pickerSequences_.at(slot);
  fields.Time = now;
  fields.Reliability = SampleReliability(sample);
  fields.Finger = finger;
  fields.ContactKey = contact;
  fields.PoseValid = poseValid;
  fields.Suppressed = suppressScroll || deep || view_->IsAnimating() || !view_->IsCalibrated() || scroll.SuppressTap;
  fields.Point = GesturePoint{local.x, local.y, local.z};
  fields.ContextToken = PickerContextToken();
  pickerTouchFrames_.at(slot).Assign(fields);
  pickerTouches_.Update(pickerTouchFrames_.at(slot), now, pickerTouchResults_.at(slot));
  const PickerTouchResult& result = pickerTouchResults_.at(slot);

  // The picker row: on every change of reason, otherwise at most every 0.1 s per hand.
  if (result.Reason != lastPickerReason_.at(slot) || now >= nextPickerObservation_.at(slot)) {
    lastPickerReason_.at(slot) = result.Reason;
    nextPickerObservation_.at(slot) = now + kObservationInterval;
    report::PickerStatus row;
    row.seconds = now - started_;
    row.hand = std::string(HandName(index));
    row.transaction = open->transactionId;
    row.target = open->targetKey;
    row.contact = contact.value_or(std::string());
    row.lockedKey = result.Snapshot.ContactKey.value_or(std::string());
    row.reason = result.Reason;
    row.context = fields.ContextToken.value_or(std::string());
    row.finger = finger;
    row.reliable = sample.fingerGeometryValid[static_cast<std::size_t>(finger)];
    row.hasLocalFrame = frame != nullptr;
    row.deep = deep;
    row.suppressed = fields.Suppressed;
    row.candidate = result.HasCandidate();
    row.requiresExit = result.Snapshot.RequiresExit;
    row.sliding = result.IsSliding();
    row.rawTip = tip;
    row.localPointMetres = local;
    report_.AddPickerObservation(std::move(row));
  }
  // This comes last because an activation can close the picker that the open pointer reads from.
  // The row above needs its transaction and target, so it has to be written first.
  if (result.ReleasedKey) {
    const std::string released = *result.ReleasedKey;  // the activation resets the touches
    (void)ActivatePickerKey(index, released, now);
  }
}

// Builds a text that changes with the transaction, the revision or the epoch, for instance
// "local-component/picker/5/12/3", so a touch begun in one context can be told from one in the
// next. It is empty while no picker is open. The returned reference is to a member that the next
// call overwrites, so callers copy it.
const std::string& OxuGestureWorkspaceRuntime::PickerContextToken() {
  const SafariPickerSnapshot* open = view_ ? view_->picker.Snapshot() : nullptr;
  pickerContextToken_.clear();
  if (open != nullptr) {
    pickerContextToken_.append(open->transactionId)
        .append("/")
        .append(std::to_string(revision_))
        .append("/")
        .append(std::to_string(epoch_));
  }
  return pickerContextToken_;
}

// Hands a released key to the picker and settles what follows. The view must exist, which
// ProcessPickerHand has checked by then. Transaction and target are copied before the activation,
// as the events need them after the picker may have closed.
OxuGestureWorkspaceRuntime::PickerKeyOutcome OxuGestureWorkspaceRuntime::ActivatePickerKey(int index,
                                                                                         const std::string& key,
                                                                                         double now) {
  OxuSafariPickerFeature& picker = view_->picker;
  const SafariPickerSnapshot* open = picker.Snapshot();
  const std::string transaction = open ? open->transactionId : std::string();
  const std::string target = open ? open->targetKey : std::string();
  bool committed = false;
  std::string failure;
  if (!picker.Activate(key, revision_, epoch_, committed, failure)) {
    engine::SaturatingIncrement(report_.pickerInputRejected);
    EntryEvent("PickerInputRejected", failure, key, target, HandName(index));
    // A refusal can leave the picker open, and then the touches stay as they are so the hand can
    // go on. They are reset only when the refusal also closed it.
    if (!picker.IsOpen()) ResetTouches(true);
    return PickerKeyOutcome::Refused;
  }
  if (committed) {
    engine::SaturatingIncrement(report_.committed);
    engine::SaturatingIncrement(report_.safariPageCommitted);
    // A committed page changes the layout's revision, and the attach gestures are given the new
    // pair straight away so they do not keep working against the old one. Closing without a commit
    // leaves the revision alone and counts as a cancellation.
    ++revision_;
    if (gestures_) (void)gestures_->SetContext(revision_, epoch_, now);
    EntryEvent("SafariPageCommitted", transaction, key, target, HandName(index));
  } else {
    engine::SaturatingIncrement(report_.pickerCancelled);
    EntryEvent("PickerClosed", transaction, key, target, HandName(index));
  }
  ResetTouches(true);
  visualSurfacesDirty_ = true;
  return committed ? PickerKeyOutcome::Committed : PickerKeyOutcome::Closed;
}

void OxuGestureWorkspaceRuntime::InterruptPickerTap() { pickerTouches_.Interrupt(); }

// ---- Safari open swipe ----------------------------------------------------------------------------

namespace {

// The head turned by more than this since the swipe's source was first touched makes its frames
// unstable: the page would seem to move under a still hand.
constexpr double kStableHeadTurnDegrees = 8.0;

}  // namespace

OxuGestureWorkspaceRuntime::SafariOutcome OxuGestureWorkspaceRuntime::ProcessSafariOpening(
    int index, const Sample& sample, const GestureAttachSnapshot& attach, const std::optional<std::string>& hitKey,
    const std::optional<std::string>& tapContact, double now) {
  SafariOutcome outcome;
  if (!view_) return outcome;
  const auto slot = static_cast<std::size_t>(index);
  OxuSafariPickerFeature& picker = view_->picker;

  // 1. Whether the touched page may start a swipe (the palm stands for the hand's contact point).
  std::optional<std::string> contactSource;
  std::string contactIdentity;
  int requiredDirection = 0;
  engine::Ref<engine::RectTransform> frame;
  // The palm must not be behind the picker, or a swipe could start on a page the picker covers. If
  // any test fails, contactSource stays empty and the frame below reports no contact.
  if (hitKey && !picker.Occludes(sample.palm) &&
      picker.TryGetGestureStart(*hitKey, sample.palm, contactIdentity, requiredDirection, frame)) {
    contactSource = hitKey;
  }
  // 2. The source: the owned swipe's, else the contact's.
  const SafariOpenGestureSnapshot before = safariOpens_.Snapshot();
  const bool owns = before.Owner && static_cast<int>(*before.Owner) == index;
  std::optional<std::string> source = contactSource;
  std::optional<std::string> currentIdentity;
  if (!contactIdentity.empty()) currentIdentity = contactIdentity;
  // Once a swipe is owned, its own source replaces whatever the palm is over now. The identity is
  // asked for again each frame, so a page swapped out under the same slot shows up as a different
  // identity, or as none if the slot no longer has one.
  if (owns && before.Source) {
    source = before.Source;
    if (!view_->TryGetSurface(*before.Source, frame)) frame = nullptr;
    std::string identity;
    currentIdentity = picker.TryGetInstanceIdentity(*before.Source, identity) ? std::optional<std::string>(identity)
                                                                               : std::nullopt;
  }
  // 3. The head and its reference for this source.
  const auto head = Head();
  const engine::Vector3 headPosition = head ? head->position() : engine::Vector3::zero;
  const engine::Quaternion headRotation = head ? head->rotation() : engine::Quaternion::identity;
  const std::string& sourceText = source ? *source : std::string();
  // The reference is retaken whenever the source changes, including a change to no source. Letting
  // go of a page and touching it again therefore measures head turn from the new touch, not from
  // the first one.
  if (sourceText != safariReferenceSource_.at(slot)) {
    safariReferenceSource_.at(slot) = sourceText;
    safariHeadReference_.at(slot) = headRotation;
  }
  // 4, 5. Blocks and validity.
  const bool holding = attach.Owner && attach.Phase != GestureAttachPhase::AttachTiming;
  const bool otherAttach = attach.Owner && static_cast<int>(*attach.Owner) != index;
  const bool otherBlock = holding || otherAttach || !view_->IsCalibrated() || view_->IsAnimating();
  const bool buttonContact = tapContact && StartsWith(*tapContact, "button:");
  const bool blocked = otherBlock || buttonContact;
  const bool calibrated = view_->IsCalibrated();
  // With no surface found, the workspace's transform supplies the origin and the up direction; the
  // fields below fall back to zero and world up if that is missing too.
  const engine::Ref<engine::Transform> surface = frame ? frame->transform() : workspace_;

  SafariOpenGestureFrame::Fields fields;
  fields.Hand = static_cast<GestureHand>(index);
  fields.Sequence = ++safariSequences_.at(slot);
  fields.Time = now;
  fields.Reliability = SampleReliability(sample);
  fields.ContactSource = contactSource;
  if (contactSource) fields.ContactInstanceIdentity = contactIdentity;
  fields.RequiredDirection = contactSource ? requiredDirection : 0;
  fields.CurrentSourceInstanceIdentity = currentIdentity;
  // The recogniser refuses non-finite points outright; an unusable wrist is reported by the flags.
  fields.RawWrist = Finite(sample.rawWrist) ? ToPoint(sample.rawWrist) : GesturePoint{};
  fields.HeadPosition = Finite(headPosition) ? ToPoint(headPosition) : GesturePoint{};
  fields.SurfaceOrigin = ToPoint(surface ? surface->position() : engine::Vector3::zero);
  fields.SurfaceUp = ToPoint(surface ? surface->up() : engine::Vector3::up);
  fields.OpenPalm = sample.open;
  fields.PoseObservationValid = PoseObservationValid(sample) && sample.rawWristValid;
  fields.ContactObservationValid = sample.reliable && sample.geometryComplete && sample.rawWristValid && calibrated;
  fields.Blocked = blocked;
  fields.IsHolding = holding;
  // Without a source there is nothing to be unstable against, so the frame counts as stable. With
  // one, a turn of 5 degrees passes, exactly 8 still passes, and 10 does not.
  fields.FrameStable = !source || runtime_math::HeadTurnDegrees(headRotation, safariHeadReference_.at(slot)) <= kStableHeadTurnDegrees;
  fields.Revision = revision_;
  fields.Epoch = epoch_;
  const SafariOpenGestureResult result = safariOpens_.Update(SafariOpenGestureFrame(fields), now);
  outcome.SuppressScroll = result.SuppressScroll;
  outcome.SuppressAttach = result.SuppressAttach;
  // True only when the button under the finger is the sole block. If the view is animating or the
  // other hand owns an attach, otherBlock is set and this stays false.
  outcome.ButtonContactOnly = buttonContact && !otherBlock && result.Reason == "INPUT_BLOCKED";
  // The field is not kept per hand, so the latest call decides what it shows. Phases other than
  // the three named read as "Idle".
  report_.safariGesturePhase = std::string(result.Snapshot.Phase == SafariOpenGesturePhase::Moving ? "Moving"
                                           : result.Snapshot.Phase == SafariOpenGesturePhase::ContactCandidate
                                               ? "ContactCandidate"
                                           : result.Snapshot.Phase == SafariOpenGesturePhase::Rearm ? "Rearm"
                                                                                                    : "Idle");

  const bool timing = attach.Owner && static_cast<int>(*attach.Owner) == index &&
                      attach.Phase == GestureAttachPhase::AttachTiming;
  // The movement has decided between the two gestures: this hand's pending attach is interrupted
  // so it cannot complete in the middle of the swipe.
  if (result.DidStartMoving() && timing && gestures_) {
    Handle(gestures_->Interrupt(GestureCancellationReason::Explicit, now));
    view_->UpdateStatus("开掌移动 · 准备 Safari 选页", kModeText);
  }
  if (result.DidOpen()) {
    outcome.DidOpen = true;
    // Taken afresh, because the interrupt above may already have ended the attach that the passed
    // snapshot still shows.
    const GestureAttachSnapshot current = gestures_ ? gestures_->Snapshot() : GestureAttachSnapshot{};
    if (gestures_ && current.Owner && static_cast<int>(*current.Owner) == index) {
      Handle(gestures_->Interrupt(GestureCancellationReason::Explicit, now));
    }
    const std::string opened = result.Snapshot.Source.value_or(std::string());
    // A swipe on the single page asks for the replace slot, while other sources are their own
    // target. The event keeps both names, so the report shows where the swipe began.
    const std::string target = opened == "slot:single" ? std::string("slot:replace") : opened;
    if (BeginPicker(target, result.Snapshot.RequiredDirection)) {
      engine::SaturatingIncrement(report_.safariGestureOpened);
      EntryEvent("SafariGestureOpened", result.Reason, opened, target, HandName(index));
    }
  }
  return outcome;
}

void OxuGestureWorkspaceRuntime::InterruptSafariOpen(std::string_view reason) { (void)safariOpens_.Interrupt(reason); }

// An owner alone is not enough: the swipe must also be active. UpdateSurfaceVisual relies on this
// to withhold the pet display from a hand that is swiping.
bool OxuGestureWorkspaceRuntime::OwnsSafariOpen(int index) const {
  const SafariOpenGestureSnapshot snapshot = safariOpens_.Snapshot();
  return snapshot.IsActive() && snapshot.Owner && static_cast<int>(*snapshot.Owner) == index;
}

}  // namespace oxu
