// Demo mode played through the whole program: after a page is committed the fingertip taps the
// "演示" control, demo pages and the notification panel appear, a tap on the player plays music, a
// second tap on the control leaves, and the report on disk counts the entry and the exit with the
// generation, while the workspace the user had is back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "tests/apps/mock_workspace/session_report_file.h"
#include "platform/engine/core/object.h"
#include "platform/json/document.h"
#include "view/demo/demo_notification_view.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

const std::string kRoot = OXU_SOURCE_DIR;

// What the workspace looked like at a moment of the session, as the user would see it.
struct WorkspaceState {
  bool demo = false;
  bool playing = false;
  std::string upperIdentity;
  int upperClicks = -1;
  std::vector<std::string> order;
  std::int32_t offset = -1;
  bool tilted = false;
  std::uint64_t generation = 0;
};

// Knows no key: it only looks at the running view whenever a keyframe aims at a target, and
// keeps the state at the first and the last lookup of each key while demo mode is off and on.
class WorkspaceProbe final : public xr::TargetResolver {
 public:
  [[nodiscard]] std::optional<xr::TargetPoint> Resolve(std::string_view key) const override {
    const auto view = engine::Object::FindObjectOfType<OxuMockWorkspaceView>();
    if (!view) return std::nullopt;
    WorkspaceState state;
    state.demo = view->DemoActive();
    const auto notification = view->demo.Notification();
    state.playing = notification && notification->IsPlaying();
    if (const auto upper = view->UpperInstance()) {
      state.upperIdentity = upper->identity;
      state.upperClicks = upper->clickCount;
    }
    state.order = view->BackgroundAppOrder();
    state.offset = view->BackgroundViewportOffset();
    state.tilted = view->IsSingleTilted();
    state.generation = view->DemoTransitionGeneration();
    const std::string moment = std::string(key) + (state.demo ? "@demo" : "@workspace");
    first_.try_emplace(moment, state);
    last_.insert_or_assign(moment, state);
    return std::nullopt;
  }
  [[nodiscard]] const WorkspaceState* First(const std::string& moment) const { return Find(first_, moment); }
  [[nodiscard]] const WorkspaceState* Last(const std::string& moment) const { return Find(last_, moment); }

 private:
  static const WorkspaceState* Find(const std::map<std::string, WorkspaceState>& seen, const std::string& moment) {
    const auto found = seen.find(moment);
    return found == seen.end() ? nullptr : &found->second;
  }
  mutable std::map<std::string, WorkspaceState> first_;
  mutable std::map<std::string, WorkspaceState> last_;
};

class DemoSession : public ::testing::Test {
 protected:
  DemoSession()
      : data_(std::filesystem::temp_directory_path() / ("oxu-demo-session-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }
  ~DemoSession() override { std::filesystem::remove_all(data_); }

  json::Document Run(const std::string& session, const std::shared_ptr<const xr::TargetResolver>& probe) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunMockWorkspace({"--session", session, "--out", data_.string()},
                                      {session, kRoot + "/assets", data_.string(), {probe}}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    return testing::ReadSessionReport(data_);
  }
  static std::vector<std::string> Views(const json::Document& report, std::string_view prefix) {
    std::vector<std::string> found;
    for (const auto& row : report["events"]) {
      const std::string reason = row["reason"].get<std::string>();
      if (row["kind"].get<std::string>() == "local-view" && reason.rfind(prefix, 0) == 0) found.push_back(reason);
    }
    return found;
  }

  std::filesystem::path data_;
};

TEST_F(DemoSession, TheDemoControlShowsDemoPagesPlaysMusicAndLeavesTheWorkspaceAsItWas) {
  const auto probe = std::make_shared<WorkspaceProbe>();
  const auto report = Run(kRoot + "/sessions/demo-mode.json", probe);

  EXPECT_EQ(report["demoEntries"].get<long>(), 1);
  EXPECT_EQ(report["demoExits"].get<long>(), 1);
  EXPECT_EQ(report["demoTransitionGeneration"].get<long>(), 2);
  EXPECT_FALSE(report["demoActive"].get<bool>());
  EXPECT_EQ(Views(report, "demo-"), (std::vector<std::string>{"demo-opening", "demo-entered", "demo-closing", "demo-exited"}));
  // Entering and leaving each restamp every interaction: the commit's revision, then two more.
  EXPECT_EQ(report["workspaceRevision"].get<long>(), 4);

  const WorkspaceState* before = probe->First("button:demo@workspace");
  const WorkspaceState* during = probe->First("button:demo-music-play@demo");
  const WorkspaceState* leaving = probe->Last("button:demo@demo");
  const WorkspaceState* after = probe->Last("button:demo@workspace");
  ASSERT_TRUE(before && during && leaving && after);
  ASSERT_EQ(before->upperIdentity.rfind("local-mock:", 0), 0U) << "the committed page";
  EXPECT_EQ(during->upperIdentity.rfind("local-demo:", 0), 0U) << during->upperIdentity;
  EXPECT_EQ(during->generation, 1U);
  EXPECT_FALSE(during->playing);
  EXPECT_TRUE(leaving->playing) << "the tap on the player played music";

  // The report on disk holds the workspace after leaving: the page the user had, with its
  // identity, in the single layout, the list in its order at its offset.
  EXPECT_EQ(report["upperIdentity"].get<std::string>(), before->upperIdentity);
  EXPECT_EQ(report["lowerIdentity"].get<std::string>(), "");
  EXPECT_EQ(report["layout"].get<std::string>(), "SINGLE");
  EXPECT_EQ(report["singlePose"].get<std::string>(), before->tilted ? "tilted" : "upright");
  std::vector<std::string> order;
  for (const auto& id : report["backgroundOrder"]) order.push_back(id.get<std::string>());
  EXPECT_EQ(order, before->order);
  EXPECT_EQ(report["backgroundOffset"].get<long>(), before->offset);
  EXPECT_EQ(report["localClicks"].get<long>(), 3) << "enter, play, leave";
  EXPECT_EQ(after->upperIdentity, before->upperIdentity);
  EXPECT_EQ(after->upperClicks, before->upperClicks);
  EXPECT_EQ(after->generation, 2U);
}

}  // namespace
}  // namespace oxu
