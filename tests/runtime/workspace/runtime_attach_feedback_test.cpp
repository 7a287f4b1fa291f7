// The attach-progress ring as the palm attach drives it: each attach gets a lease of its own, the
// ring fills while the palm is timed and shows the held card, and a rollback clears it.
#include <gtest/gtest.h>

#include <string>

#include "apps/mock_workspace/workspace_target_resolver.h"
#include "tests/runtime/workspace/runtime_test_support.h"
#include "view/feedback/attachment_progress_ring.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

class RuntimeAttachFeedback : public testing::RuntimeScene {
 protected:
  // Calibrates, then holds an open palm on the Codex card from 4.4 s and, twice, lifts the card
  // away into empty space and closes the hand there (a rollback).
  static std::string Session() {
    std::string right;
    for (const double t : {4.4, 11.8}) {
      const auto key = [&](double at, const char* pose, const std::string& where, const char* rotation) {
        right += ",{\"time\": " + std::to_string(at) + ", \"pose\": \"" + pose + "\", " + where + ", \"rotation\": " +
                 rotation + "}";
      };
      const std::string card = "\"target\": \"app:codex\", \"targetDepth\": ";
      key(t, "open", card + "-0.15", "[-90, 30, 0]");
      key(t + 0.4, "open", card + "0", "[-90, 30, 0]");
      key(t + 3.7, "open", card + "0", "[-90, 30, 0]");
      key(t + 4.2, "open", "\"palm\": [0.0, 1.95, 0.45]", "[-90, 0, 0]");
      key(t + 4.6, "fist", "\"palm\": [0.0, 1.95, 0.45]", "[-90, 0, 0]");
      key(t + 5.4, "fist", "\"palm\": [0.0, 1.95, 0.45]", "[-90, 0, 0]");
      key(t + 6.2, "relaxed", "\"palm\": [0.3, 1.1, 0.25]", "[0, 0, -90]");
      key(t + 7.2, "relaxed", "\"palm\": [0.3, 1.1, 0.25]", "[0, 0, -90]");
    }
    return R"({"frameRate": 72, "duration": 19.5, "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": false, "pose": "relaxed", "palm": [-0.2, 1.05, 0.2], "rotation": [0, 0, 90]},
                 {"time": 0.8, "tracked": true},
                 {"time": 1.6, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180]},
                 {"time": 3.6},
                 {"time": 4.2, "pose": "relaxed", "palm": [-0.2, 1.1, 0.25], "rotation": [0, 0, 90]}],
        "right": [{"time": 0, "tracked": false, "pose": "relaxed", "palm": [0.2, 1.05, 0.2], "rotation": [0, 0, -90]},
                  {"time": 0.8, "tracked": true},
                  {"time": 1.6, "pose": "open", "palm": [0.15, 1.35, 0.35], "rotation": [0, 0, 180]},
                  {"time": 3.6},
                  {"time": 4.2, "pose": "relaxed", "palm": [0.25, 1.2, 0.3], "rotation": [0, 0, -90]})" +
           right + "]}}";
  }
  void PlayUntil(double seconds) {
    while (player_->framesPlayed() < static_cast<int>(seconds * 72.0) && PlayFrame()) {
    }
  }
  AttachmentProgressRingSnapshot Ring() { return Runtime()->View()->AttachmentRing()->Snapshot(); }
};

TEST_F(RuntimeAttachFeedback, EachPalmAttachPresentsTheRingUnderALeaseOfItsOwn) {
  Launch();
  player_ = std::make_unique<xr::SessionPlayer>(engine_, source_, xr::ReadSession(Session()));
  player_->AddResolver(std::make_shared<WorkspaceTargetResolver>());

  PlayUntil(6.5);
  auto ring = Ring();
  ASSERT_EQ(ring.Phase, AttachmentProgressRingPhase::Timing);
  EXPECT_TRUE(ring.Visible);
  EXPECT_GT(ring.Progress, 0.3);
  EXPECT_LT(ring.Progress, 0.9);
  const auto attach = Runtime()->PalmAttach()->Snapshot();
  // Route, side, source, identity, operation, revision, epoch, geometry, modal, generation.
  EXPECT_EQ(ring.OperationKey, "Nearfield:Right:app:codex:local-entry:codex:" + std::to_string(attach.TransactionId) +
                                   ":1:1:0:0:1");
  const std::string first = ring.OperationKey;

  PlayUntil(8.3);
  EXPECT_EQ(Report().attached, 1);
  PlayUntil(11.0);
  EXPECT_EQ(Report().rolledBack, 1);
  EXPECT_FALSE(Ring().Visible) << "the rollback clears the ring";

  PlayUntil(13.9);
  ring = Ring();
  ASSERT_EQ(ring.Phase, AttachmentProgressRingPhase::Timing);
  EXPECT_NE(ring.OperationKey, first) << "the same card again gets a new key";
  EXPECT_EQ(ring.OperationKey.substr(ring.OperationKey.size() - 2), ":2");
}

}  // namespace
}  // namespace oxu
