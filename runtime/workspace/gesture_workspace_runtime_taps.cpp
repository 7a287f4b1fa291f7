// Fingertip taps: the content tap of each hand and the recovery buttons, which stay tappable
// where content is not (out of range, while other input is blocked).
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "platform/engine/base/saturating.h"
#include "view/surfaces/interaction_keys.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

// Content and recovery taps both go through this one call, each with its own Touch, so a finger's
// progress on one kind is kept apart from its progress on the other.
std::optional<std::string> OxuGestureWorkspaceRuntime::ReleasedTap(Touch& touch, const Sample& sample,
                                                                   const std::optional<std::string>& contact,
                                                                   bool suppressed, double now) {
  return touch.Observe(sample, contact, suppressed, now);
}

// The caller resolves the contact and decides on suppression. A released tap counts as a local
// click only if the view accepts the key.
void OxuGestureWorkspaceRuntime::TouchContent(int index, const Sample& sample, const std::optional<std::string>& contact,
                                              bool suppressed, double now) {
  const auto tapped = ReleasedTap(touch_.at(static_cast<std::size_t>(index)), sample, contact, suppressed, now);
  if (tapped && view_ && view_->Activate(*tapped)) engine::SaturatingIncrement(report_.localClicks);
}

void OxuGestureWorkspaceRuntime::TouchRecovery(int index, const Sample& sample, double now) {
  Touch& touch = recoveryTouch_.at(static_cast<std::size_t>(index));
  std::optional<std::string> contact;
  // An unreliable hand or index tip leaves the contact empty, yet the touch still observes the
  // sample below.
  if (view_ && sample.reliable && sample.indexReliable) contact = view_->RecoveryContactSource(sample.indexTip, ContactDepth);
  const auto isSettings = [](const std::optional<std::string>& key) {
    return key && *key == InteractionKeys::Settings;
  };
  // The held key counts too: a finger that pressed settings and has just lost contact is still
  // handled as a settings touch, with its pose and range rules.
  const bool settings = isSettings(contact) || isSettings(touch.held);
  if (WorkspaceOutsideInteractionRange() && settings) {
    touch.ResetBlocked();
    return;
  }
  // With no gesture object there is no owner, so nothing is suppressed on that ground. With owner
  // 1, only the touch of index 1 is.
  const auto attachOwner = gestures_ ? gestures_->Owner() : std::nullopt;
  const bool ownsAttach = attachOwner && static_cast<int>(*attachOwner) == index;
  // The settings button may be tapped with any hand pose.
  const bool suppressed = ownsAttach || (!settings && (sample.open || sample.fist));
  const auto tapped = ReleasedTap(touch, sample, contact, suppressed, now);
  if (tapped && view_ && view_->Activate(*tapped)) engine::SaturatingIncrement(report_.localClicks);
}

// Both touches of the hand are reset, because resetting one would leave the other's state in
// place.
void OxuGestureWorkspaceRuntime::BlockSettingsTouch(int index) {
  touch_.at(static_cast<std::size_t>(index)).ResetBlocked();
  recoveryTouch_.at(static_cast<std::size_t>(index)).ResetBlocked();
}

}  // namespace oxu
