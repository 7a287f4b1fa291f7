// A palm-attach commit as the running workspace takes it: a fresh one is recorded and placed, one
// stamped with an older revision or epoch or arriving during origin recovery leaves no trace, a
// Safari card asks for the picker instead, a refused one rolls back, and a drop back into its own
// gap counts as committed without a new revision.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

class RuntimePalmCommit;
using Commit = std::pair<std::string, std::string>;  // source, target

struct CommitCase {
  const char* name;
  // Arranges the workspace before the commit; returns the source and target it commits.
  std::function<Commit(RuntimePalmCommit&)> given;
  int revisionAge = 0;  // how many revisions older than the runtime's the stamp is
  int epochAge = 0;
  std::vector<std::string> rows;  // kinds of the event rows the commit adds (the view's own included)
  int committed = 0;
  int rolledBack = 0;
  bool newRevision = false;
  const char* upperApp = "";  // the page in the upper slot afterwards; empty: none
};

class RuntimePalmCommit : public RuntimeScene, public ::testing::WithParamInterface<CommitCase> {
 public:
  [[nodiscard]] engine::Ref<OxuGestureWorkspaceRuntime> Workspace() const { return Runtime(); }
  // The system recentred behind the workspace's back: origin recovery waits for the user.
  void RecenterObserved() {
    source_->Push({xr::TrackingEventKind::Recenter, 0, std::nullopt});
    Step();
  }
};

void PrintTo(const CommitCase& c, std::ostream* out) { *out << c.name; }

Commit Fixed(std::string source, std::string target) { return {std::move(source), std::move(target)}; }

Commit NotesOnTheEmptySlot(RuntimePalmCommit&) { return Fixed("app:notes", "slot:empty"); }

// Holds the list's second card over its own gap, as the palm route leaves it when the fist closes.
Commit SecondCardOverItsOwnGap(RuntimePalmCommit& scene) {
  const auto view = scene.Workspace()->View();
  const std::string app = view->BackgroundAppOrder().at(1);
  const std::string gap = "background:before:" + app;
  engine::Vector3 point;
  engine::Vector3 normal;
  EXPECT_TRUE(view->TryGetInteractionPoint(gap, point, normal));
  view->SetDrag("app:" + app, point, 1.0F);
  EXPECT_EQ(view->HighlightTarget(), gap);
  return {"app:" + app, gap};
}

TEST_P(RuntimePalmCommit, TheCommitIsRecordedAndCarriedOutOnlyWhenItsStampsAreCurrent) {
  const CommitCase& c = GetParam();
  LaunchCalibrated();
  StepSeconds(0.5);  // the calibrated workspace settles and the input the calibration released returns
  const auto runtime = Runtime();
  const auto [source, target] = c.given(*this);
  const std::uint64_t revision = runtime->Revision();
  const std::size_t rows = Report().events.size();
  const int committed = Report().committed;
  const int rolledBack = Report().rolledBack;

  GestureAttachEvent result;
  result.Kind = GestureAttachEventKind::Committed;
  result.Snapshot.Owner = GestureHand::Right;
  result.Snapshot.Source = source;
  result.Snapshot.Target = target;
  result.Snapshot.TransactionId = 41;
  result.Snapshot.WorkspaceRevision = revision - static_cast<std::uint64_t>(c.revisionAge);
  result.Snapshot.CalibrationEpoch = runtime->Epoch() - static_cast<std::uint64_t>(c.epochAge);
  runtime->Handle(result);

  std::vector<std::string> added;
  for (std::size_t i = rows; i < Report().events.size(); ++i) added.push_back(Report().events[i]->kind);
  EXPECT_EQ(added, c.rows);
  EXPECT_EQ(Report().committed - committed, c.committed);
  EXPECT_EQ(Report().rolledBack - rolledBack, c.rolledBack);
  EXPECT_EQ(runtime->Revision(), c.newRevision ? revision + 1 : revision);
  const auto upper = runtime->View()->UpperInstance();
  EXPECT_EQ(upper ? upper->appId : std::string(), c.upperApp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimePalmCommit,
    ::testing::Values(
        CommitCase{"FreshCommitPlacesThePage", NotesOnTheEmptySlot, 0, 0, {"Committed", "local-view"}, 1, 0, true, "notes"},
        CommitCase{"OlderRevisionIsIgnoredWithoutARow", NotesOnTheEmptySlot, 1, 0, {}, 0, 0, false, ""},
        CommitCase{"OlderEpochIsIgnoredWithoutARow", NotesOnTheEmptySlot, 0, 1, {}, 0, 0, false, ""},
        CommitCase{"DuringOriginRecoveryIsIgnoredWithoutARow",
                   [](RuntimePalmCommit& scene) {
                     scene.RecenterObserved();
                     EXPECT_TRUE(scene.Workspace()->OriginRecovery().RequiresManualRecovery());
                     return NotesOnTheEmptySlot(scene);
                   },
                   0, 0, {}, 0, 0, false, ""},
        CommitCase{"SafariOnASlotAsksForThePickerAndCommitsNothing",
                   [](RuntimePalmCommit&) { return Fixed("app:safari", "slot:empty"); },
                   0, 0, {"SafariDropConfirmed", "local-view", "PickerOpened"}, 0, 0, false, ""},
        CommitCase{"ATargetTheLayoutLacksRollsBack",
                   [](RuntimePalmCommit&) { return Fixed("app:notes", "slot:upper"); },
                   0, 0, {"Committed"}, 0, 1, false, ""},
        CommitCase{"ADropIntoItsOwnGapCommitsWithoutANewRevision", SecondCardOverItsOwnGap, 0, 0, {"Committed", "local-view"},
                   1, 0, false, ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace oxu::testing
