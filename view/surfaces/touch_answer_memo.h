#pragma once
// A touch source's active and grabbable answers, kept with everything that decides them: the
// view's flags, the settings panel, which slots hold a page, the app table's revision, and the
// source's record, key and shown state. A pass over the touch list that finds all of them as they
// were takes the kept answers instead of asking the view again. Each user of the list keeps its
// own, because the view changes between the users' passes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "view/surfaces/surface.h"
#include "view/surfaces/surface_geometry.h"

namespace oxu {

class OxuMockWorkspaceView;

class OxuTouchAnswerMemo {
 public:
  struct Answer {
    bool active = false;
    bool grabbable = false;
  };

  // Starts a pass over the touch list: the view's part of the inputs is read here, once, so the
  // view must not change until the pass ends.
  void Begin(const OxuMockWorkspaceView& view);
  // The source's answers at this place of the list, as SurfaceActive and CanGrab give them. The
  // source is not none; rect is its rectangle as source->rect.get() gives it now, which the caller
  // resolves once for its own use too. The kept case inlines.
  [[nodiscard]] Answer At(std::size_t index, const SurfacePtr& source, const engine::RectTransform* rect) {
    const bool shown = OxuSurfaceGeometry::IsShown(rect);
    if (index < rows_.size()) {
      const Row& row = rows_[index];
      if (row.generation == generation_ && row.source == source.get() && row.shown == shown && row.key == source->key) {
        return row.answer;
      }
    }
    return Find(index, source, shown);
  }

 private:
  struct ViewInputs {
    const Surface* settingsPanel = nullptr;
    std::uint64_t appsRevision = 0;
    bool calibrated = false;
    bool initialCalibrationCompleted = false;
    bool notificationRecoveryPending = false;
    bool settingsOpen = false;
    bool layoutAnimating = false;
    bool safariAnimating = false;
    bool hasUpper = false;
    bool hasLower = false;
    bool operator==(const ViewInputs&) const = default;
  };
  struct Row {
    const Surface* source = nullptr;
    std::string key;
    std::uint64_t generation = 0;  // of the view inputs the answers were found under; 0: none
    bool shown = false;
    Answer answer;
  };

  Answer Find(std::size_t index, const SurfacePtr& source, bool shown);

  const OxuMockWorkspaceView* view_ = nullptr;
  ViewInputs inputs_;
  std::uint64_t generation_ = 0;
  std::vector<Row> rows_;
};

}  // namespace oxu
