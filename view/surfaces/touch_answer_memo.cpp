#include "view/surfaces/touch_answer_memo.h"

#include "view/surfaces/surface_lookup.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

void OxuTouchAnswerMemo::Begin(const OxuMockWorkspaceView& view) {
  ViewInputs inputs;
  inputs.settingsPanel = view.settingsPanel.get();
  inputs.appsRevision = view.appsRevision;
  inputs.calibrated = view.calibrated;
  inputs.initialCalibrationCompleted = view.initialCalibrationCompleted;
  inputs.notificationRecoveryPending = view.notificationRecoveryPending;
  inputs.settingsOpen = view.settingsOpen;
  inputs.layoutAnimating = view.layoutAnimating;
  inputs.safariAnimating = view.safariAnimating;
  inputs.hasUpper = view.upper != nullptr;
  inputs.hasLower = view.lower != nullptr;
  if (generation_ == 0 || view_ != &view || !(inputs == inputs_)) {
    view_ = &view;
    inputs_ = inputs;
    ++generation_;
  }
}

OxuTouchAnswerMemo::Answer OxuTouchAnswerMemo::Find(std::size_t index, const SurfacePtr& source, bool shown) {
  if (rows_.size() <= index) rows_.resize(index + 1);
  Row& row = rows_[index];
  row.answer = {OxuSurfaceLookup(*view_).SurfaceActive(source), view_->CanGrab(source->key)};
  row.source = source.get();
  row.key = source->key;
  row.shown = shown;
  row.generation = generation_;
  return row.answer;
}

}  // namespace oxu
