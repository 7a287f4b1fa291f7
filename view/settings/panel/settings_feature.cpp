// The settings panel's state: loading and saving the layout record, opening and closing, and the
// one slider adjustment whose previews move the live layout.
#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/settings/layout_settings_store.h"
#include "view/settings/panel/settings_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Keys = InteractionKeys;
using engine::Vector3;

// A previewed value this close to the shown one is the same step.
constexpr float kSameValue = 0.00001F;
// A fingertip starting an adjustment must be this near the slider's plane.
constexpr float kStartDepthMetres = 0.025F;
// Open hands this text to CancelDrag, and Close compares the status label with it to tell whether
// a newer message has replaced it. Both must use the same string, or the earlier status would not
// come back.
constexpr std::string_view kOpeningStatus = "打开设置 · 未提交拖拽已取消";

// Owners are 0 or 1. The idle value of ownerSide_, -1, fails this test, so it can't start an
// adjustment.
bool IsOwnerSide(int side) { return side == 0 || side == 1; }

}  // namespace

OxuSettingsFeature::OxuSettingsFeature(OxuMockWorkspaceView& view) : view_(view) {}
// Defined here because the header only forward-declares the store, and unique_ptr needs the
// complete type to delete it.
OxuSettingsFeature::~OxuSettingsFeature() = default;

std::int32_t OxuSettingsFeature::SaveCount() const { return store_ ? store_->SaveCount() : 0; }

bool OxuSettingsFeature::PanelOpen() const { return view_.settingsOpen; }

// ---- Store ------------------------------------------------------------------------------------

void OxuSettingsFeature::ConfigurePersistence(std::optional<std::string> preferenceKey) {
  // Load builds the store from this key, so a key set after it would not reach the store already
  // in use.
  if (view_.initialized) {
    throw engine::InvalidOperationException("Configure layout settings persistence before Initialize.");
  }
  preferenceKey_ = std::move(preferenceKey);
}

// Committed and preview records start out equal. The values go into the view's geometry only: no
// layout is applied here and the revision stays as it was.
void OxuSettingsFeature::Load() {
  store_ = std::make_unique<OxuWorkspaceLayoutSettingsStore>(preferenceKey_);
  std::string failure;
  committed_ = store_->Load(failure);
  // An empty message means the load succeeded, and is kept as nullopt so that LoadFailure() has a
  // value only after a failure.
  loadFailure_ = failure.empty() ? std::nullopt : std::optional<std::string>(failure);
  preview_ = committed_;
  ApplyGeometry(preview_);
}

void OxuSettingsFeature::ApplyGeometry(const OxuWorkspaceLayoutSettings& settings) {
  GeometryParameters& g = view_.geometry;
  g.rightYawDegrees = settings.rightInsetDegrees;
  // Insets are stored per side with the same sense, while yaw is signed: an inset of 17 on both
  // sides gives a right yaw of 17 and a left yaw of -17.
  g.leftYawDegrees = -settings.leftInsetDegrees;
  g.leftProjectedGapMetres = settings.leftGapMetres;
  g.rightProjectedGapMetres = settings.rightGapMetres;
  g.dualAirGapMetres = settings.dualGapMetres;
  g.notificationPetGapMetres = settings.notificationPetGapMetres;
  g.notificationDepthOffsetMetres = settings.notificationDepthOffsetMetres;
  g.workspaceDepthOffsetMetres = settings.workspaceDepthOffsetMetres;
  g.backgroundDepthOffsetMetres = settings.backgroundDepthOffsetMetres;
}

// Lays the view out from preview_, so callers must set that record first. The revision rises with
// each call, even if the values are the same as before.
void OxuSettingsFeature::ApplyPreviewLayout() {
  ApplyGeometry(preview_);
  view_.ApplyLayout(false);
  ++revision_;
}

// ---- Panel ------------------------------------------------------------------------------------

bool OxuSettingsFeature::Open(std::string& failure) {
  failure.clear();
  if (!view_.initialized || !view_.calibrated) {
    failure = "SETTINGS_NOT_READY";
    return false;
  }
  // Opening an open panel succeeds without events, and leaves a running adjustment and the saved
  // status alone.
  if (view_.settingsOpen) return true;
  view_.CancelBackgroundScroll("SETTINGS_OPENED", true);
  view_.Emit("settings-opening");
  statusBeforeOpen_.reset();
  // Must be read before CancelDrag below receives the opening text. Nothing is saved while a drag
  // is running, so Close then has no earlier status to restore.
  if (!view_.IsDragging() && view_.statusLabel && view_.modeLabel) {
    statusBeforeOpen_ = {view_.statusLabel->text(), view_.modeLabel->text()};
  }
  view_.CancelDrag(kOpeningStatus);
  view_.CancelSafariPicker("打开设置 · 未提交选页已取消");
  view_.picker.HideAtOnce();
  view_.StopEdgeScroll();
  view_.ClearContactFeedback();
  preview_ = committed_;
  view_.settingsOpen = true;
  if (view_.settingsPanel) view_.settingsPanel->rect->gameObject()->SetActive(true);
  RefreshControls();
  view_.Emit("settings-opened");
  return true;
}

void OxuSettingsFeature::Close(std::string_view reason) {
  if (!view_.settingsOpen) return;
  view_.Emit("settings-closing");
  // An adjustment still running is dropped, not saved: the layout returns to the record it started
  // from.
  CancelAdjustment(reason);
  view_.settingsOpen = false;
  if (view_.settingsPanel) view_.settingsPanel->rect->gameObject()->SetActive(false);
  view_.ClearContactFeedback();
  // If another message has replaced the opening text in the meantime, it is left standing.
  if (statusBeforeOpen_ && view_.statusLabel && view_.statusLabel->text() == kOpeningStatus) {
    view_.UpdateStatus((*statusBeforeOpen_)[0], (*statusBeforeOpen_)[1]);
  }
  statusBeforeOpen_.reset();
  view_.Emit("settings-closed");
}

bool OxuSettingsFeature::RestoreDefaults(std::string& failure) {
  failure.clear();
  if (!view_.settingsOpen) {
    failure = "SETTINGS_CLOSED";
    return false;
  }
  view_.Emit("settings-resetting");
  // Ends a running adjustment first, so no owner is left holding a slider whose start record the
  // defaults are about to replace.
  CancelAdjustment("settings-defaults");
  const OxuWorkspaceLayoutSettings defaults = OxuWorkspaceLayoutSettings::Defaults();
  if (!defaults.TryValidate(failure)) return false;
  // The save comes before the records change, so a refused save leaves committed_ as it was.
  // Nothing is written when the defaults are already committed, and without a store the change
  // lives in memory only.
  if (defaults.DiffersFrom(committed_) && store_ && !store_->Save(defaults, failure)) return false;
  committed_ = defaults;
  preview_ = defaults;
  ApplyPreviewLayout();
  RefreshControls();
  view_.Emit("settings-defaults");
  return true;
}

// ---- Adjustment -------------------------------------------------------------------------------

bool OxuSettingsFeature::BeginAdjustment(std::string_view key, int owner, std::string& failure) {
  failure.clear();
  if (!view_.settingsOpen || !view_.calibrated || !IsOwnerSide(owner) || SliderFor(key) == nullptr ||
      adjustmentKey_) {
    failure = "SETTINGS_INVALID_START";
    return false;
  }
  adjustmentStart_ = committed_;
  preview_ = committed_;
  ownerSide_ = owner;
  adjustmentKey_ = std::string(key);
  view_.Emit("settings-adjustment-start:" + std::string(key) + ":" + std::to_string(owner));
  return true;
}

// Starts the adjustment and previews the same point at once, so the slider takes the touched value
// without waiting for a move. The depth limit applies to this first point only; later previews use
// just the point's x along the slider.
bool OxuSettingsFeature::BeginAdjustment(int side, std::string_view key, const Vector3& point, std::string& failure) {
  const SettingSlider* slider = SliderFor(key);
  if (slider == nullptr || !OxuSurfaceGeometry::Contains(slider->contact->rect, point, kStartDepthMetres)) {
    failure = "SETTINGS_INVALID_CONTACT";
    return false;
  }
  return BeginAdjustment(key, side, failure) && PreviewAdjustment(side, point, failure);
}

bool OxuSettingsFeature::PreviewAdjustment(int side, const Vector3& point, std::string& failure) {
  const SettingSlider* slider = adjustmentKey_ ? SliderFor(*adjustmentKey_) : nullptr;
  if (!view_.settingsOpen || slider == nullptr || side != ownerSide_) {
    failure = "SETTINGS_OWNER_MISMATCH";
    return false;
  }
  const auto& rect = slider->contact->rect;
  const engine::Rect local = rect->rect();
  const float x = rect->transform()->InverseTransformPoint(point).x;
  const float width = local.xMax() - local.xMin();
  // On a rectangle from -100 to 100, a local x of 50 gives 0.75. Points past an end hold that end,
  // and a zero width gives 0 instead of a division by zero.
  const float normalized = width == 0.0F ? 0.0F : std::clamp((x - local.xMin()) / width, 0.0F, 1.0F);
  // A copy, so the view passed on stays valid even if adjustmentKey_ is reset during the call.
  const std::string key = *adjustmentKey_;
  return PreviewAdjustment(key, side, normalized, failure);
}

// Both preview paths end here. The value is snapped, checked as part of a whole record, then laid
// out; nothing is saved until commit. Non-finite input is refused up front because clamp would let
// NaN through.
bool OxuSettingsFeature::PreviewAdjustment(std::string_view key, int owner, float normalized, std::string& failure) {
  failure.clear();
  const SettingSlider* slider = SliderFor(key);
  if (!view_.settingsOpen || !adjustmentKey_ || *adjustmentKey_ != key || owner != ownerSide_ || slider == nullptr ||
      !std::isfinite(normalized)) {
    failure = "SETTINGS_OWNER_MISMATCH";
    return false;
  }
  const float raw = slider->min + (slider->max - slider->min) * std::clamp(normalized, 0.0F, 1.0F);
  // Whole steps divided by steps per unit, so a stepped value is the float nearest its decimal
  // (18 gap steps are 0.18, not 18 x 0.01F).
  const double stepsPerUnit = RoundHalfEven(1.0 / static_cast<double>(slider->step));
  // With a step of 0.01, a raw value of 0.183 is 18.3 steps, rounds to 18 and becomes 0.18. Steps
  // are counted from zero, not from the slider's minimum, and the step must be a whole fraction of
  // a unit, such as 1 or 0.01.
  const double steps = RoundHalfEven(static_cast<double>(raw) * stepsPerUnit);
  const auto snapped = static_cast<float>(steps / stepsPerUnit);
  // Rounding can cross a limit that is off the step grid: with a maximum of 0.126, 13 steps give
  // 0.13, which is brought back to 0.126.
  const float value = std::clamp(snapped, slider->min, slider->max);
  // Movement within one step succeeds without a new layout, revision or event.
  if (std::fabs(value - Value(preview_, key)) < kSameValue) return true;
  // The change is tried on a copy, so a record that fails validation leaves preview_ and the live
  // layout untouched.
  OxuWorkspaceLayoutSettings next = preview_;
  SetValue(next, key, value);
  if (!next.TryValidate(failure)) return false;
  preview_ = next;
  ApplyPreviewLayout();
  RefreshControls();
  view_.Emit("settings-preview:" + std::string(key));
  return true;
}

// Adds a check that the caller still means the slider being adjusted, with its own failure code,
// then leaves the owner check and the save to the other overload.
bool OxuSettingsFeature::CommitAdjustment(std::string_view key, int owner, std::string& failure) {
  if (!adjustmentKey_ || *adjustmentKey_ != key) {
    failure = "SETTINGS_CONTROL_CHANGED";
    return false;
  }
  return CommitAdjustment(owner, failure);
}

bool OxuSettingsFeature::CommitAdjustment(int side, std::string& failure) {
  failure.clear();
  if (!view_.settingsOpen || !adjustmentKey_ || side != ownerSide_) {
    failure = "SETTINGS_OWNER_MISMATCH";
    return false;
  }
  if (!preview_.TryValidate(failure)) return false;
  // An unchanged record skips the write but still commits. If the save fails, the adjustment is
  // cancelled, the layout rolls back and the caller gets the store's message.
  if (preview_.DiffersFrom(committed_) && store_ && !store_->Save(preview_, failure)) {
    const std::string code = failure;
    CancelAdjustment(code);
    failure = code;
    return false;
  }
  // Copied before ReleaseOwner clears it, since the event below still needs the key.
  const std::string key = *adjustmentKey_;
  // No new layout is needed, as the last accepted preview already applied these values.
  committed_ = preview_;
  ReleaseOwner();
  RefreshControls();
  view_.Emit("settings-committed:" + key);
  return true;
}

void OxuSettingsFeature::CancelAdjustment(std::string_view /*reason*/) {
  if (!adjustmentKey_) return;
  const OxuWorkspaceLayoutSettings start = adjustmentStart_.value_or(committed_);
  // Must be compared before preview_ is overwritten. A touch that moved nothing then ends without
  // another layout or revision.
  const bool changed = preview_.DiffersFrom(start);
  preview_ = start;
  ReleaseOwner();
  if (changed) ApplyPreviewLayout();
  RefreshControls();
  view_.Emit("settings-cancelled");
}

// Clears the three adjustment fields together, leaving both records alone; callers settle preview_
// and committed_ first.
void OxuSettingsFeature::ReleaseOwner() {
  adjustmentKey_.reset();
  ownerSide_ = -1;
  adjustmentStart_.reset();
}

// ---- Values -----------------------------------------------------------------------------------

namespace {

// Strips the slider prefix and finds the id by exact match: "settings:slider:left-gap" becomes
// "left-gap" and yields leftGapMetres. A key without the prefix or with an unlisted id throws, so
// a new slider needs an entry here before its value can be read.
float OxuWorkspaceLayoutSettings::*FieldOf(std::string_view key) {
  using S = OxuWorkspaceLayoutSettings;
  struct Entry {
    std::string_view id;
    float S::*field;
  };
  static constexpr Entry kFields[] = {
      {"left-angle", &S::leftInsetDegrees},
      {"right-angle", &S::rightInsetDegrees},
      {"left-gap", &S::leftGapMetres},
      {"right-gap", &S::rightGapMetres},
      {"dual-gap", &S::dualGapMetres},
      {"pet-gap", &S::notificationPetGapMetres},
      {"notification-depth", &S::notificationDepthOffsetMetres},
      {"workspace-depth", &S::workspaceDepthOffsetMetres},
      {"background-depth", &S::backgroundDepthOffsetMetres},
  };
  if (Keys::StartsWith(key, Keys::SettingsSliderPrefix)) {
    const std::string_view id = key.substr(Keys::SettingsSliderPrefix.size());
    for (const Entry& entry : kFields) {
      if (entry.id == id) return entry.field;
    }
  }
  throw engine::ArgumentException("Unknown settings control: " + std::string(key));
}

}  // namespace

float OxuSettingsFeature::Value(const OxuWorkspaceLayoutSettings& settings, std::string_view key) {
  return settings.*FieldOf(key);
}

// Goes through the same lookup as Value, so reading and writing a key reach the same field. No
// range check is made here; PreviewAdjustment clamps and validates.
void OxuSettingsFeature::SetValue(OxuWorkspaceLayoutSettings& settings, std::string_view key, float value) {
  settings.*FieldOf(key) = value;
}

}  // namespace oxu
