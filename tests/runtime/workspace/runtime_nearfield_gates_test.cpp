// The gates between a hand's near-field recognisers and the other hand's, played as scripted
// sessions through the running workspace: the other hand's palm attach or Safari swipe refusing a
// ray target (by key, and by the page a button belongs to), the swipe against a palm attach on
// either hand, ray clicks while the Safari tab picker is shown, and the frames that may never start
// a hand-sweep scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/mock_workspace/workspace_target_resolver.h"
#include "platform/xr/scripted/target_resolver.h"
#include "platform/engine/ui/text.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

// One hand keyframe: its time and the rest of its members as JSON text.
std::string Key(double time, const std::string& members = {}) {
  return R"({"time": )" + std::to_string(time) + (members.empty() ? "" : ", " + members) + "}";
}
std::string Keys(const std::vector<std::string>& keys) {
  std::string list;
  for (const auto& key : keys) list += (list.empty() ? "" : ", ") + key;
  return "[" + list + "]";
}
const std::string kLeftAway = R"("tracked": true, "pose": "relaxed", "palm": [-0.25, 1.05, 0.15], "rotation": [0, 0, 90])";
const std::string kRightAway = R"("tracked": true, "pose": "relaxed", "palm": [0.25, 1.05, 0.15], "rotation": [0, 0, -90])";

// Both hands as scripted, held from their last keyframe on, then taken away from everything in
// the session's last 0.2 s, so that nothing they started runs on into the next session.
std::string Session(double seconds, std::vector<std::string> left, std::vector<std::string> right) {
  left.push_back(Key(seconds - 0.3));
  left.push_back(Key(seconds - 0.1, kLeftAway));
  right.push_back(Key(seconds - 0.3));
  right.push_back(Key(seconds - 0.1, kRightAway));
  return R"({"frameRate": 72, "duration": )" + std::to_string(seconds) +
         R"(, "head": [{"time": 0, "position": [0, 1.6, 0]}], "hands": {"left": )" + Keys(left) +
         R"(, "right": )" + Keys(right) + "}}";
}

// An open palm, fingers up, brought onto `key` from 0.12 m in front of it over the 0.3 s before
// `at` (resting as `away` until then) and held there.
std::vector<std::string> PalmOn(const std::string& key, const std::string& yaw = "0", double at = 0.3,
                                const std::string& away = kLeftAway) {
  const std::string on = R"("tracked": true, "pose": "open", "target": ")" + key + R"(", "rotation": [-90, )" + yaw +
                         ", 0]";
  std::vector<std::string> keys;
  if (at > 0.3) keys.push_back(Key(0, away));
  keys.push_back(Key(at - 0.3, on + R"(, "targetDepth": -0.12)"));
  keys.push_back(Key(at, on + R"(, "targetDepth": 0)"));
  return keys;
}

// The palm held on the page until `from`, then swept up across it by `metres` until `to`.
std::vector<std::string> PalmSweepingUp(const std::string& key, double from, double to, double metres,
                                        double at = 0.3) {
  auto keys = PalmOn(key, "0", at);
  keys.push_back(Key(from, R"("targetOffset": [0, 0])"));
  keys.push_back(Key(to, R"("targetOffset": [0, )" + std::to_string(metres) + "]"));
  return keys;
}

// A hand (0 left, 1 right) points its ray at `key` and pinches over each [start, end).
std::vector<std::string> RayPinches(const std::string& key, const std::vector<std::pair<double, double>>& pinches,
                                    int side = 1) {
  const std::string pose = side == 1 ? R"("palm": [0.17, 1.2, 0.28], "rotation": [-25, -10, 0])"
                                     : R"("palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0])";
  std::vector<std::string> keys{Key(0, R"("tracked": true, "pose": "point", )" + pose + R"(, "rayTarget": ")" + key + "\"")};
  for (const auto& [start, end] : pinches) {
    keys.push_back(Key(start, R"("pinch": true)"));
    keys.push_back(Key(end, R"("pinch": false)"));
  }
  return keys;
}

// The right index fingertip brought onto `key` by `at` + 0.7 s (offsets across its surface, 5 mm
// in front of it), swept from `from` to `to` over the next 0.6 s, then taken away.
std::vector<std::string> FingertipSweep(const std::string& key, const std::string& from, const std::string& to,
                                        double at = 0.0) {
  const std::string on = R"("target": ")" + key + R"(", "targetDepth": )";
  return {Key(at, R"("tracked": true, "pose": "point", "palm": [0.1, 1.2, 0.3], "rotation": [0, 0, 0])"),
          Key(at + 0.4, on + R"(-0.08, "targetOffset": )" + from),
          Key(at + 0.7, on + R"(-0.005, "targetOffset": )" + from),
          Key(at + 0.9, on + R"(-0.005, "targetOffset": )" + from),
          Key(at + 1.5, on + R"(-0.005, "targetOffset": )" + to),
          Key(at + 1.6, on + R"(-0.12, "targetOffset": )" + to)};
}

// Natural-scroll rows of the right hand, and how many of them were blocked.
struct RightRows {
  int rows = 0;
  int blocked = 0;
};

class RuntimeNearFieldGates : public RuntimeScene {
 protected:
  // Plays a session whose keys the running view resolves every frame; `eachFrame` runs after
  // every frame. Rays aimed at `centred` keys point at the middle of the key's ray surface. The
  // event rows the session adds are kept in `added_` (the report keeps only the latest rows).
  void PlayLive(const std::string& session, const std::function<void()>& eachFrame = {},
                const std::vector<std::string>& centred = {}) {
    Play(session, 0);
    auto fixed = std::make_shared<xr::FixedTargetResolver>();
    for (const auto& key : centred) {
      RaySurfaceInfoPtr info;
      ASSERT_TRUE(Runtime()->View()->TryGetRaySurface(key, info)) << key;
      const auto centre = info->region.center();
      fixed->Set(key, {info->surface->transform()->TransformPoint({centre.x, centre.y, 0}), {0, 0, -1}});
    }
    player_->AddResolver(fixed);
    player_->AddResolver(std::make_shared<WorkspaceTargetResolver>());
    added_.clear();
    std::set<const void*> seen;
    for (const auto& row : Report().events) seen.insert(row.get());
    while (PlayFrame()) {
      const auto& rows = Report().events;
      const auto first = std::find_if(rows.rbegin(), rows.rend(), [&](const auto& row) { return seen.count(row.get()); });
      for (auto it = first.base(); it != rows.end(); ++it) {
        seen.insert(it->get());
        added_.push_back(*it);
      }
      if (eachFrame) eachFrame();
    }
  }
  long Added(std::string_view kind, std::string_view reason, std::string_view owner = {}) const {
    return std::count_if(added_.begin(), added_.end(), [&](const auto& row) {
      return row->kind == kind && row->reason == reason && (owner.empty() || row->owner == owner);
    });
  }
  // Rays refused a target when their pinch came (a refused start carries no operation, so only its
  // row tells).
  long NotGranted() const { return Added("ray-Rejected", "NO_GRANTED_FINITE_TARGET"); }

  std::vector<std::shared_ptr<const report::Entry>> added_;

  // A page of `app` committed to the empty workspace, its flight finished.
  void PlacePage(const std::string& app) {
    const auto view = Runtime()->View();
    view->SetDrag("app:" + app, view->transform()->position(), 1.0F);
    ASSERT_TRUE(view->Commit("app:" + app, "slot:empty"));
    StepSeconds(0.6);
    ASSERT_TRUE(view->UpperInstance());
  }

  // The Safari card dropped on the empty workspace: the runtime opens the tab picker for it.
  void OpenPicker() {
    GestureAttachEvent drop;
    drop.Kind = GestureAttachEventKind::Committed;
    drop.Snapshot.Owner = GestureHand::Right;
    drop.Snapshot.Source = "app:safari";
    drop.Snapshot.Target = "slot:empty";
    drop.Snapshot.TransactionId = 7;
    drop.Snapshot.WorkspaceRevision = Runtime()->Revision();
    drop.Snapshot.CalibrationEpoch = Runtime()->Epoch();
    Runtime()->Handle(drop);
    StepSeconds(0.6);  // the picker slides in
    ASSERT_TRUE(Runtime()->View()->picker.OpenTransaction());
  }
  std::string TabKey(const std::string& tab) const {
    return "picker:" + *Runtime()->View()->picker.OpenTransaction() + ":tab:" + tab;
  }

  // A Safari page in the single slot, placed by a click on a tab of the picker its drop opened.
  void PlaceSafariPage() {
    OpenPicker();
    RayPinchResult click;
    click.Kind = RayPinchEventKind::ClickRequested;
    click.Snapshot.Hand = GestureHand::Right;
    click.Snapshot.Owner = GestureHand::Right;
    click.Snapshot.OperationId = 1;
    click.Snapshot.Source = TabKey("tab-workspace");
    click.Snapshot.WorkspaceRevision = Runtime()->Revision();
    click.Snapshot.CalibrationEpoch = Runtime()->Epoch();
    Runtime()->HandleRay(click);
    StepSeconds(0.8);
    const auto page = Runtime()->View()->UpperInstance();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->appId, "safari");
    ASSERT_FALSE(Runtime()->View()->picker.OpenTransaction());
  }

  // Plays the session and counts the right hand's natural-scroll rows written between `from` and
  // `to` (session seconds), and how many of them were blocked.
  RightRows PlayCounting(const std::string& session, double from, double to) {
    RightRows counted;
    std::set<const void*> seen;
    for (const auto& row : Report().scrollObservations) seen.insert(row.get());
    int frame = 0;
    PlayLive(session, [&] {
      const double at = static_cast<double>(frame++) / 72.0;
      const auto& rows = Report().scrollObservations;
      for (auto it = rows.rbegin(); it != rows.rend() && seen.insert(it->get()).second; ++it) {
        if ((*it)->hand != "Right" || at < from || at > to) continue;
        ++counted.rows;
        counted.blocked += (*it)->blocked ? 1 : 0;
      }
    });
    return counted;
  }
};

// The left hand works on the Safari page while the right ray pinches on the page or on one of its
// buttons. A palm attach of the other hand refuses the ray on its source and on anything of the
// same page (the button's own key differs: only the identities meet); a running swipe of the other
// hand refuses the ray on its source key only.
TEST_F(RuntimeNearFieldGates, TheOtherHandsPalmAttachOrSwipeRefusesTheRayOnWhatItWorks) {
  enum class Left { Away, PalmStill, PalmSweeping };
  struct Case {
    const char* name;
    Left left;
    const char* rayKey;
    bool granted;
  };
  const Case cases[] = {
      {"nothing else on the page: the ray starts on it", Left::Away, "slot:single", true},
      {"nothing else on the page: the ray starts on its button", Left::Away, "button:upright", true},
      {"palm timing the page: its key is refused", Left::PalmStill, "slot:single", false},
      {"palm timing the page: its button is refused by identity", Left::PalmStill, "button:upright", false},
      {"swipe moving on the page: its key is refused", Left::PalmSweeping, "slot:single", false},
      {"swipe moving on the page: another key stays granted", Left::PalmSweeping, "button:upright", true},
  };
  LaunchCalibrated();
  PlaceSafariPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> left = c.left == Left::Away       ? std::vector<std::string>{Key(0, kLeftAway)}
                                          : c.left == Left::PalmStill ? PalmOn("slot:single")
                                                                      : PalmSweepingUp("slot:single", 1.0, 1.6, 0.06);
    bool started = false;
    bool palmOwned = false;
    std::string swipeAtPinch;
    int frame = 0;
    PlayLive(Session(2.2, left, RayPinches(c.rayKey, {{1.4, 1.7}})), [&] {
      // The pinch lands in the frame that plays 1.4 s.
      if (++frame == static_cast<int>(1.4 * 72) + 2) {
        swipeAtPinch = Report().safariGesturePhase;
        palmOwned = Runtime()->PalmAttach()->Snapshot().Owner.has_value();
      }
      started = started || Runtime()->RaySnapshot(1).IsActive();
    });
    EXPECT_EQ(started, c.granted);
    EXPECT_EQ(NotGranted(), c.granted ? 0 : 1);
    // What the left hand was doing when the pinch came.
    EXPECT_EQ(palmOwned, c.left == Left::PalmStill);
    EXPECT_EQ(swipeAtPinch == "Moving", c.left == Left::PalmSweeping);
    StepSeconds(2.0);  // everything ends, flies back and cools down before the next case
  }
}

// A palm swept up a Safari page opens the tab picker, ending the same palm's attach timing on the
// way; while the other hand times a palm attach the swipe is blocked and that attach runs on.
TEST_F(RuntimeNearFieldGates, TheSafariSwipeEndsItsOwnPalmTimingButYieldsToTheOtherHands) {
  struct Case {
    const char* name;
    bool rightPalmOnACard;  // from the start, so it owns the palm attach before the left palm lands
    bool opened;
  };
  const Case cases[] = {
      {"the other hand times a card: the swipe is blocked", true, false},
      {"the other hand rests: the swipe opens the picker", false, true},
  };
  LaunchCalibrated();
  PlaceSafariPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int opened = Report().safariGestureOpened;
    bool moved = false;
    bool rightTimedThroughout = true;
    int frame = 0;
    const auto right = c.rightPalmOnACard ? PalmOn("app:codex", "30", 0.3, kRightAway) : std::vector<std::string>{Key(0, kRightAway)};
    PlayLive(Session(2.0, PalmSweepingUp("slot:single", 1.0, 1.3, 0.15, 0.6), right), [&] {
      moved = moved || Report().safariGesturePhase == "Moving";
      const auto owner = Runtime()->PalmAttach()->Snapshot().Owner;
      if (c.rightPalmOnACard && ++frame > 36 && frame < 120) rightTimedThroughout &= owner == GestureHand::Right;
    });
    EXPECT_EQ(Report().safariGestureOpened - opened, c.opened ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(Runtime()->View()->picker.OpenTransaction()), c.opened);
    EXPECT_EQ(moved, c.opened);
    if (c.opened) {
      EXPECT_EQ(Added("TimingCancelled", "Explicit", "Left"), 1) << "the moving swipe took its own palm's timing";
    } else {
      EXPECT_TRUE(rightTimedThroughout) << "the other hand's attach was left to time";
    }
    StepSeconds(1.0);
  }
}

// While the Safari tab picker is shown a ray click on a tab places that tab as the new page and
// closes the picker; a recovery button stays clickable and ends the picker; anything else outside
// the picker is refused and leaves it open. The left hand's ray reaches the status wing without
// crossing the picker.
TEST_F(RuntimeNearFieldGates, WhileThePickerIsShownARayClickPicksATabAndOtherTargetsAreRefused) {
  struct Case {
    const char* name;
    const char* key;  // empty: a tab of the open picker
    bool clicked;
    bool pageCommitted;
    bool pickerStays;
  };
  const Case cases[] = {
      {"a workspace button is refused", "button:follow", false, false, true},
      {"the recentre button still works and ends the picker", "button:recenter", true, false, false},
      {"a tab is picked", "", true, true, false},
  };
  LaunchCalibrated();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Runtime()->View()->picker.OpenTransaction()) OpenPicker();
    const std::string key = *c.key ? std::string(c.key) : TabKey("tab-workspace");
    const std::uint64_t revision = Runtime()->Revision();
    const int clicks = Report().rayClicks;
    const int committed = Report().safariPageCommitted;
    PlayLive(Session(1.4, RayPinches(key, {{0.3, 0.4}, {0.55, 0.65}}, 0), {Key(0, kRightAway)}), {},
             {key});
    EXPECT_EQ(Report().rayClicks - clicks, c.clicked ? 1 : 0);
    EXPECT_EQ(NotGranted(), c.clicked ? 0 : 1);
    EXPECT_EQ(Report().safariPageCommitted - committed, c.pageCommitted ? 1 : 0);
    EXPECT_EQ(Runtime()->Revision(), c.pageCommitted ? revision + 1 : revision) << "a placed page is a commit";
    EXPECT_EQ(static_cast<bool>(Runtime()->View()->picker.OpenTransaction()), c.pickerStays);
    const auto page = Runtime()->View()->UpperInstance();
    EXPECT_EQ(page ? page->appId : std::string(), c.pageCommitted ? "safari" : "");
    StepSeconds(0.8);
  }
}

// A fingertip sweep over the background list scrolls it, unless the other hand owns the palm
// attach: timing a page or holding it, every frame of the sweep is blocked.
TEST_F(RuntimeNearFieldGates, TheOtherHandsPalmAttachBlocksEveryFrameOfASweep) {
  struct Case {
    const char* name;
    bool leftPalm;
    double sweepAt;  // when the sweep begins; after 3.3 s the left palm holds the page
    bool started;
  };
  const Case cases[] = {
      {"no palm attach: the sweep scrolls the list", false, 0.0, true},
      {"the other palm times the page", true, 0.0, false},
      {"the other palm holds the page", true, 3.4, false},  // last: the held page is never put down
  };
  LaunchCalibrated();
  PlacePage("codex");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int started = Report().scrollStarted;
    const RightRows rows = PlayCounting(Session(c.sweepAt + 2.2, c.leftPalm ? PalmOn("slot:single") : std::vector<std::string>{Key(0, kLeftAway)},
                                                FingertipSweep("background:list", "[0, -0.05]", "[0, 0.05]", c.sweepAt)),
                                        c.sweepAt + 0.9, c.sweepAt + 1.5);
    EXPECT_EQ(Report().scrollStarted - started, c.started ? 1 : 0);
    EXPECT_GT(rows.rows, 0);
    EXPECT_EQ(rows.blocked, c.leftPalm ? rows.rows : 0) << "of " << rows.rows << " rows on the list";
    if (c.sweepAt > 0) {
      EXPECT_EQ(Report().attached, 1) << "the page was held while the finger swept";
    }
    StepSeconds(1.0);
  }
}

// A fingertip on a button never starts a hand-sweep scroll, though the same sweep beside it on the
// page does.
TEST_F(RuntimeNearFieldGates, AFingertipOnAButtonNeverStartsASweep) {
  struct Case {
    const char* name;
    const char* key;
    const char* from;
    const char* to;
    bool started;
  };
  const Case cases[] = {
      {"the page body beside the button scrolls", "button:upright", "[-0.08, -0.011]", "[-0.08, 0.011]", true},
      {"the button itself does not", "button:upright", "[0, -0.011]", "[0, 0.011]", false},
  };
  LaunchCalibrated();
  PlacePage("codex");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int started = Report().scrollStarted;
    const RightRows rows =
        PlayCounting(Session(2.2, {Key(0, kLeftAway)}, FingertipSweep(c.key, c.from, c.to)), 0.9, 1.5);
    EXPECT_EQ(Report().scrollStarted - started, c.started ? 1 : 0);
    EXPECT_GT(rows.rows, 0);
    EXPECT_EQ(rows.blocked > 0, !c.started);
    StepSeconds(1.0);
  }
}

}  // namespace
}  // namespace oxu::testing
