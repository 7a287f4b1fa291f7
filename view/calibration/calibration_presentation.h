#pragma once
// How the view presents calibration: the panel with per-hand progress before the head, the
// chest guide box, the hiding of every other part of the workspace until calibration is done
// (remembering each child's own flag so that it comes back as it was), and the origin-recovery
// state in which only the recenter button floats where the status wing was. All state lives in
// the view's fields.
#include <string_view>

#include "platform/engine/math/pose.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuCalibrationPresentation {
 public:
  using View = OxuMockWorkspaceView;
  using Vector3 = engine::Vector3;

  explicit OxuCalibrationPresentation(View& view) noexcept : view_(view) {}

  void SetCalibration(bool ready, bool leftTracked, bool rightTracked, float progress);
  void SetCalibrationPreparation(bool preparing, bool promptVisible);
  void SetCalibrationDiagnostics(std::string_view left, std::string_view right, std::string_view preparation,
                                 float progress);
  void SetCalibrationPromptPose(const engine::Pose& currentHead);
  void SetCalibrationGuide(const engine::Pose& headYawReference, const Vector3& minimum, const Vector3& maximum);
  void SetNotificationRecoveryPending(bool pending);

  void ApplyCalibrationPreparationVisibility();
  void RestoreCalibrationBusinessVisibility();
  void ApplyCalibrationNotificationRecovery();
  void ApplyCalibrationPromptPose();

 private:
  [[nodiscard]] bool PromptAllowed() const;
  void EnsureGuide();

  View& view_;
};

}  // namespace oxu
