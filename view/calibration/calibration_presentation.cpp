/*
 * Switches the view between calibrating and normal use. What the callers report is recorded on the
 * shared view_, and ApplyCalibrationPreparationVisibility derives from it what is shown: while
 * uncalibrated it hides the view's other children and remembers their active flags, and
 * SetCalibration gives the flags back once calibration is ready. The status panel has a second
 * memory of its own, for the recovery state in which just its recenter button is left.
 */
#include "view/calibration/calibration_presentation.h"

#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/calibration/calibration_bounds_graphic.h"
#include "view/calibration/calibration_prompt.h"
#include "view/calibration/calibration_text.h"
#include "view/surfaces/surface_registry.h"

namespace oxu {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Null stands for a surface that has not been built, so SetShown passes over it.
GameObject* ObjectOf(const SurfacePtr& surface) {
  if (!surface || !surface->rect) return nullptr;
  return surface->rect->gameObject().get();
}

void SetShown(const SurfacePtr& surface, bool shown) {
  if (GameObject* object = ObjectOf(surface)) object->SetActive(shown);
}

// Visits the direct children of a transform as they stood when the walk began, so that showing and
// hiding cannot disturb it. The live list is read while the visits change nothing (`changes` tells
// whether visiting a child would); from the first child that does, the rest of the list is copied
// first. A walk that changes nothing, as in every steady frame, copies nothing.
template <class Changes, class Visit>
void ForEachChild(const engine::Transform& parent, const Changes& changes, const Visit& visit) {
  const int count = parent.childCount();
  for (int i = 0; i < count; ++i) {
    GameObject* child = &parent.ChildAt(i).gameObjectRaw();
    if (!changes(child)) {
      visit(child);
      continue;
    }
    // The children before i have been visited already. With five children and the first change at
    // index 2, the copy holds the last three.
    std::vector<GameObject*> rest;
    rest.reserve(static_cast<std::size_t>(count - i));
    for (int j = i; j < count; ++j) rest.push_back(&parent.ChildAt(j).gameObjectRaw());
    for (GameObject* later : rest) visit(later);
    return;
  }
}

// Gives every remembered object that still exists its remembered flag back and forgets them all.
// Objects are matched by address among the live children, so a destroyed child is never touched.
void Restore(std::map<const GameObject*, bool>& memory, const engine::Transform* parent) {
  if (memory.empty()) return;  // nothing to give back: every frame once calibrated
  if (parent != nullptr) {
    const auto changes = [&](const GameObject* child) {
      const auto remembered = memory.find(child);
      return remembered != memory.end() && child->activeSelf() != remembered->second;
    };
    ForEachChild(*parent, changes, [&](GameObject* child) {
      const auto remembered = memory.find(child);
      if (remembered != memory.end()) child->SetActive(remembered->second);
    });
  }
  // Also cleared without a parent, so flags from one hiding period cannot leak into the next.
  memory.clear();
}

}  // namespace

// During preparation the prompt needs explicit permission. The head pose counts only once one has
// been supplied; from then on an invalid pose hides the prompt until a valid one arrives.
bool OxuCalibrationPresentation::PromptAllowed() const {
  return !(view_.calibrationPreparing && !view_.calibrationPromptVisible) &&
         (!view_.calibrationPromptPoseSupplied || view_.calibrationPromptPoseValid);
}

// Accepts repeated calls with the same state, for instance to update the progress text. The
// heavier work, such as content, layout and the completion message, is tied to the change of state
// through wasCalibrated.
void OxuCalibrationPresentation::SetCalibration(bool ready, bool leftTracked, bool rightTracked, float progress) {
  bool wasCalibrated = view_.calibrated;
  if (ready) {
    if (view_.calibrationPreparing) {
      view_.calibrationPreparing = false;
      view_.calibrationPromptVisible = false;
      ApplyCalibrationPreparationVisibility();
    }
    view_.ClearDropCache();
    view_.StopEdgeScroll();
    wasCalibrated = view_.calibrated;
    view_.calibrated = true;
    // With calibrated now true, later visibility passes hide nothing more, so the flags given back
    // here last.
    RestoreCalibrationBusinessVisibility();
    if (view_.calibrationGuideRoot) view_.calibrationGuideRoot->gameObject()->SetActive(false);
  } else {
    // Ends whatever the user had under way before the view is marked uncalibrated: scrolling, the
    // settings panel, page picking, edge scrolling and the held cue.
    view_.CancelBackgroundScroll("calibration-changed", true);
    view_.CloseSettingsPanel();
    view_.CancelSafariPicker("重新校准 · 选页已取消");
    view_.ClearDropCache();
    view_.StopEdgeScroll();
    view_.drag.HideHeldCue();
    // Runs on the step out of the calibrated state, not on the repeated calls that follow while
    // calibration goes on.
    if (wasCalibrated) {
      if (view_.layoutAnimating) view_.ApplyLayout(false);
      OxuSurfaceRegistry(view_).ClearContactFeedback();
    }
    view_.calibrated = false;
  }
  SetShown(view_.calibrationPanel, !ready);
  if (view_.calibrationText) {
    OxuCalibrationText::WriteStepText(view_.calibrationTextDraft, leftTracked, rightTracked, progress);
    view_.calibrationText->set_text(view_.calibrationTextDraft);
  }
  if (view_.calibrationFooter) {
    view_.calibrationFooter->set_text(OxuCalibrationText::FooterText(view_.initialCalibrationCompleted));
  }
  if (ready && !wasCalibrated) {
    // Read before the flag is set, so the first completion shows the hint about dragging in an app
    // and later ones say that content and layout were kept.
    const bool completedBefore = view_.initialCalibrationCompleted;
    view_.initialCalibrationCompleted = true;
    view_.UpdateContent();
    view_.ApplyLayout(false);
    view_.UpdateStatus(completedBefore ? "重新校准完成 · 原有内容与布局保留" : "校准完成 · 从右侧张手 3 秒拖入应用",
                       View::ModeText);
  }
  // Set after the restore, whose remembered flag may be out of date: the empty panel belongs on
  // screen only when calibrated and without an upper window.
  SetShown(view_.emptyPanel, ready && view_.upper == nullptr);
  ApplyCalibrationPreparationVisibility();
}

void OxuCalibrationPresentation::SetCalibrationPreparation(bool preparing, bool promptVisible) {
  // Preparation and the calibrated state exclude each other, so the view leaves the latter first,
  // with all its clean-up, before the new flags are stored.
  if (preparing && view_.calibrated) SetCalibration(false, false, false, 0.0F);
  view_.calibrationPreparing = preparing;
  view_.calibrationPromptVisible = promptVisible;
  ApplyCalibrationPreparationVisibility();
}

void OxuCalibrationPresentation::SetCalibrationDiagnostics(std::string_view left, std::string_view right,
                                                           std::string_view preparation, float progress) {
  // Replaces the step text while calibrating; once calibrated, late diagnostics are ignored.
  if (view_.calibrated || !view_.calibrationText) return;
  const auto rect = view_.calibrationText->rectTransform();
  rect->set_sizeDelta(engine::Vector2(450.0F, 140.0F));
  rect->set_anchoredPosition(engine::Vector2(0.0F, -16.0F));  // (-225, -86, 450, 140) about the centre
  view_.calibrationText->set_fontSize(20);
  OxuCalibrationText::WriteDiagnosticText(view_.calibrationTextDraft, left, right, preparation, progress);
  view_.calibrationText->set_text(view_.calibrationTextDraft);
}

void OxuCalibrationPresentation::SetCalibrationPromptPose(const engine::Pose& currentHead) {
  view_.calibrationPromptPoseSupplied = true;
  const bool valid = OxuCalibrationPrompt::IsValidPose(currentHead.position, currentHead.rotation);
  // An invalid pose leaves the last good head pose in place and merely marks it invalid, which
  // hides the prompt through PromptAllowed.
  if (valid) view_.calibrationPromptHead = currentHead;
  view_.calibrationPromptPoseValid = valid;
  ApplyCalibrationPreparationVisibility();
}

// Builds the guide once, on first use. It is a child of the view like the surfaces that
// calibration hides, so the hiding pass has to exempt it. Sorting order 5 puts it above the
// background list, which uses 1.
void OxuCalibrationPresentation::EnsureGuide() {
  if (view_.calibrationGuideRoot) return;
  auto root = engine::RectTransform::Create("CalibrationChestBounds", view_.transform());
  root->set_localScale(Vector3::one);
  auto canvas = root->gameObject()->AddComponent<engine::Canvas>();
  canvas->set_renderMode(engine::RenderMode::WorldSpace);
  canvas->set_sortingOrder(5);
  auto graphic = root->gameObject()->AddComponent<OxuCalibrationBoundsGraphic>();
  // The guide is for looking at and must not catch pointer rays meant for something else.
  graphic->set_raycastTarget(false);
  graphic->set_color(engine::Color(0.28F, 0.88F, 0.68F, 0.34F));
  view_.calibrationGuideRoot = root;
  view_.calibrationGuideGraphic = graphic;
}

void OxuCalibrationPresentation::SetCalibrationGuide(const engine::Pose& headYawReference, const Vector3& minimum,
                                                     const Vector3& maximum) {
  const bool valid = OxuCalibrationPrompt::IsValidGuide(headYawReference, minimum, maximum);
  view_.calibrationGuideValid = valid;
  if (valid) {
    // Before initialization only the validity is kept; the box appears after a later call.
    if (!view_.initialized) return;
    EnsureGuide();
    // The root is put at the middle of the box and the bounds are made relative to it. A box from
    // (-0.2, -0.5, 0.2) to (0.2, -0.1, 0.4) has its centre at (0, -0.3, 0.3) and is drawn from
    // (-0.2, -0.2, -0.1) to (0.2, 0.2, 0.1).
    const Vector3 centre = (minimum + maximum) / 2.0F;
    view_.calibrationGuideRoot->set_position(headYawReference.position + headYawReference.rotation * centre);
    view_.calibrationGuideRoot->set_rotation(headYawReference.rotation);
    view_.calibrationGuideRoot->set_sizeDelta(engine::Vector2(maximum.x - minimum.x, maximum.y - minimum.y));
    if (view_.calibrationGuideGraphic) view_.calibrationGuideGraphic->SetBounds(minimum - centre, maximum - centre);
  }
  ApplyCalibrationPreparationVisibility();
}

void OxuCalibrationPresentation::SetNotificationRecoveryPending(bool pending) {
  view_.notificationRecoveryPending = pending;
  ApplyCalibrationPreparationVisibility();
}

// Can be called at any time and as often as needed. The order matters: the general hiding comes
// first, then panel and guide are set, and the recovery step follows because it may switch the
// status panel on again.
void OxuCalibrationPresentation::ApplyCalibrationPreparationVisibility() {
  const GameObject* panel = ObjectOf(view_.calibrationPanel);
  const GameObject* guide = view_.calibrationGuideRoot ? view_.calibrationGuideRoot->gameObject().get() : nullptr;
  const GameObject* status = ObjectOf(view_.statePanel);
  if (!view_.calibrated) {
    const bool recovery = view_.CalibrationNotificationRecoveryAllowed();
    const auto hides = [&](const GameObject* child) {
      // Has to agree with the visit below on which children get switched off, since ForEachChild
      // copies the list only when this reports a change.
      return child != panel && child != guide && !(recovery && child == status) && child->activeSelf();
    };
    ForEachChild(*view_.transform(), hides, [&](GameObject* child) {
      if (child == panel || child == guide) return;
      // Keeps the first flag seen. A child that was active is stored as true and then hidden; the
      // next pass finds it inactive, but the stored true stays and the restore shows it again.
      view_.calibrationHiddenChildren.try_emplace(child, child->activeSelf());
      if (recovery && child == status) return;
      if (child->activeSelf()) child->SetActive(false);
    });
  }
  SetShown(view_.calibrationPanel, !view_.calibrated && PromptAllowed());
  if (view_.calibrationGuideRoot) {
    view_.calibrationGuideRoot->gameObject()->SetActive(!view_.calibrated && view_.calibrationGuideValid &&
                                                        PromptAllowed());
  }
  ApplyCalibrationNotificationRecovery();
  ApplyCalibrationPromptPose();
}

void OxuCalibrationPresentation::RestoreCalibrationBusinessVisibility() {
  Restore(view_.calibrationHiddenChildren, view_.transform().get());
}

// Reduces the status panel to its recenter button while recovery is allowed, and undoes that
// afterwards. Without a recenter button the panel is left as it is.
void OxuCalibrationPresentation::ApplyCalibrationNotificationRecovery() {
  const SurfacePtr& status = view_.statePanel;
  if (!status || !status->rect) return;
  if (!view_.CalibrationNotificationRecoveryAllowed()) {
    // The captured flag guards the undo, so repeated calls outside recovery do not overwrite the
    // image's state.
    if (view_.calibrationRecoveryImageCaptured && status->image) {
      status->image->set_enabled(view_.calibrationRecoveryImageEnabled);
    }
    Restore(view_.calibrationRecoveryChildren, status->rect->transform().get());
    view_.calibrationRecoveryImageCaptured = false;
    return;
  }
  SurfacePtr recenter;
  for (const auto& button : view_.buttonSurfaces) {
    if (button->key == InteractionKeys::Recenter) {
      recenter = button;
      break;
    }
  }
  if (!recenter) return;
  // Captured once, before the image is disabled below; a second capture would record the disabled
  // state as the one to restore.
  if (!view_.calibrationRecoveryImageCaptured) {
    view_.calibrationRecoveryImageCaptured = true;
    view_.calibrationRecoveryImageEnabled = status->image && status->image->enabled();
  }
  status->rect->gameObject()->SetActive(true);
  if (status->image) status->image->set_enabled(false);
  const GameObject* button = ObjectOf(recenter);
  // The button is recognised among the panel's direct children, so it must be one of them to stay
  // visible.
  const auto changes = [&](const GameObject* child) { return child->activeSelf() != (child == button); };
  ForEachChild(*status->rect->transform(), changes, [&](GameObject* child) {
    view_.calibrationRecoveryChildren.try_emplace(child, child->activeSelf());
    child->SetActive(child == button);
  });
}

void OxuCalibrationPresentation::ApplyCalibrationPromptPose() {
  // Places the panel in front of and below the last valid head pose. Without a supplied pose the
  // panel keeps its position, and once calibrated it is no longer moved.
  if (view_.calibrated || !view_.calibrationPromptPoseSupplied || !view_.calibrationPromptPoseValid ||
      !view_.calibrationPanel || !view_.calibrationPanel->rect) {
    return;
  }
  const engine::Pose placed =
      OxuCalibrationPrompt::Place(view_.calibrationPromptHead, view_.geometry.calibrationPromptForwardMetres,
                                  view_.geometry.calibrationPromptDownMetres);
  view_.calibrationPanel->rect->set_position(placed.position);
  view_.calibrationPanel->rect->set_rotation(placed.rotation);
}

}  // namespace oxu
