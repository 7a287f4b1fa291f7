// Ray routing and result handling inside the running workspace: results refused when stale or
// repeated, drops whose target no longer resolves, stale ray targets, the held-card bindings, and
// scripted sessions that click, grab and drop by ray.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "apps/mock_workspace/workspace_target_resolver.h"
#include "platform/engine/ui/text.h"
#include "platform/xr/scripted/target_resolver.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

// Drives the running workspace runtime and checks what it counts, shows and saves. Some tests hand
// results or observations straight to the runtime; others play a scripted JSON session frame by
// frame, so pinch timing and ray targeting run as a whole. Each test calls LaunchCalibrated first,
// because the helpers read the live runtime and its view. Outcomes are read from the live report
// counters and events, and often again from the JSON report, which is parsed only after
// FlushReport has succeeded. Session keys are resolved either to points fixed before play or
// against the view as it changes.
class RuntimeRayRouting : public RuntimeScene {
 protected:
  // Builds a right-hand result that carries the runtime's present stamps, so it counts as current
  // unless the test alters it afterwards. The operation number is left to the caller, because
  // repeats and older numbers are what several cases probe.
  RayPinchResult Result(RayPinchEventKind kind, std::uint64_t operation, std::string source = "button:recenter",
                        std::string reason = {}) const {
    RayPinchResult result;
    result.Kind = kind;
    result.Reason = std::move(reason);
    result.Snapshot.Hand = GestureHand::Right;
    result.Snapshot.Owner = GestureHand::Right;
    result.Snapshot.OperationId = operation;
    result.Snapshot.Source = std::move(source);
    // Revision and epoch are read when this helper is called. A result built before a commit and
    // delivered after it would therefore carry an old stamp.
    result.Snapshot.WorkspaceRevision = Runtime()->Revision();
    result.Snapshot.CalibrationEpoch = Runtime()->Epoch();
    return result;
  }

  std::string Status() const { return Runtime()->View()->statusLabel->text(); }

  // A session with both hands pointing and the right ray aimed at `key`; `pinches` lists
  // [start, end) times of right-hand pinches.
  std::string RaySession(const std::string& key, double seconds,
                         const std::vector<std::pair<double, double>>& pinches,
                         const std::string& laterKey = {}, double laterAt = 0) {
    // The first entry sets pose, palm, rotation and target; later entries name only what changes.
    std::string right = R"({"time": 0, "tracked": true, "pose": "point", "palm": [0.17, 1.2, 0.28],
                  "rotation": [-25, -10, 0], "rayTarget": ")" + key + R"("})";
    // Each pinch adds a press entry and a release entry. The pairs {0.3, 0.4} and {0.55, 0.65}
    // give entries at 0, 0.3, 0.4, 0.55 and 0.65, so pinches must be listed in time order without
    // overlap.
    for (const auto& [start, end] : pinches) {
      right += R"(, {"time": )" + std::to_string(start) + R"(, "pinch": true})";
      // The retarget is written only when its time lies strictly inside a pinch, which keeps the
      // entries in ascending order: a pinch of {0.3, 1.8} with laterAt 1.3 gives 0.3, 1.3, 1.8. A
      // time outside every pinch, or equal to an end of one, adds nothing. The key "null" is
      // written as a bare JSON null, meaning no target, instead of a quoted name.
      if (!laterKey.empty() && laterAt > start && laterAt < end) {
        right += R"(, {"time": )" + std::to_string(laterAt) + R"(, "rayTarget": )" +
                 (laterKey == "null" ? std::string("null") : "\"" + laterKey + "\"") + "}";
      }
      right += R"(, {"time": )" + std::to_string(end) + R"(, "pinch": false})";
    }
    return R"({"frameRate": 72, "duration": )" + std::to_string(seconds) +
           R"(, "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "point", "palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0]}],
        "right": [)" + right + "]}}";
  }

  // Plays a session whose keys the running view resolves every frame, as the demo program does.
  void PlayLive(const std::string& session) {
    // Resolving against the live view matters when keys appear, vanish or move during the session,
    // as they do once a card is dropped into a slot. The resolver is added before the frame loop
    // so that the loop's first frame can already use it.
    Play(session, 0);
    player_->AddResolver(std::make_shared<WorkspaceTargetResolver>());
    while (PlayFrame()) {
    }
  }

  // Each key is turned into one world point before play starts, so the ray keeps aiming there even
  // if the surface moves later. The ASSERT leaves only this helper: an unknown key records a
  // failure and no session is played, but the calling test goes on.
  void PlayRay(const std::string& session, const std::vector<std::string>& keys) {
    auto resolver = std::make_shared<xr::FixedTargetResolver>();
    for (const auto& key : keys) {
      RaySurfaceInfoPtr info;
      ASSERT_TRUE(Runtime()->View()->TryGetRaySurface(key, info)) << key;
      const auto centre = info->region.center();
      // The region is in the surface's local plane, so its centre needs TransformPoint to become a
      // world position. The second vector is the normal, facing along negative z.
      resolver->Set(key, {info->surface->transform()->TransformPoint({centre.x, centre.y, 0}), {0, 0, -1}});
    }
    Play(session, 0);
    player_->AddResolver(resolver);
    while (PlayFrame()) {
    }
  }
};

TEST_F(RuntimeRayRouting, ResultGatesCountRowAndRefuseAsTheStampsSay) {
  LaunchCalibrated();
  struct Case {
    const char* name;
    std::function<void(OxuGestureWorkspaceRuntime&)> act;
    int rejected, rejectedRows, clicks, rolledBack;
  };
  // The cases share one runtime and must stay in this order. Operation numbers climb through 7,
  // 20, 30 and 40, and the last case depends on that: 25 is refused because 40 came before it.
  const Case cases[] = {
      {"two identical rejections: one row, two counts",
       [&](auto& rt) {
         rt.HandleRay(Result(RayPinchEventKind::Rejected, 7, "app:notes", "TARGET_NOT_GRANTED"));
         rt.HandleRay(Result(RayPinchEventKind::Rejected, 7, "app:notes", "TARGET_NOT_GRANTED"));
       },
       2, 1, 0, 0},
      {"a rejection without an operation is not counted",
       [&](auto& rt) { rt.HandleRay(Result(RayPinchEventKind::Rejected, 0, "app:notes", "NO_TARGET")); }, 0, 1, 0, 0},
      {"a repeated click acts once",
       [&](auto& rt) {
         // The first result raises localClicks by one and the second is ignored as a repeat of
         // operation 20. The ignored one leaves rayRejected alone, so that counter does not track
         // results the runtime itself refuses here.
         rt.HandleRay(Result(RayPinchEventKind::ClickRequested, 20));
         rt.HandleRay(Result(RayPinchEventKind::ClickRequested, 20));
       },
       0, 0, 1, 0},
      {"a click stamped before a commit does nothing",
       [&](auto& rt) {
         auto stale = Result(RayPinchEventKind::ClickRequested, 30);
         // Lowering the stamp by one imitates a commit that happened after the pinch, without
         // having to make one.
         stale.Snapshot.WorkspaceRevision = rt.Revision() - 1;
         rt.HandleRay(stale);
       },
       0, 0, 0, 0},
      {"a drop without a current ray target rolls back",
       [&](auto& rt) { rt.HandleRay(Result(RayPinchEventKind::DropRequested, 40, "app:notes")); }, 0, 0, 0, 1},
      {"an older operation after a newer one is refused",
       [&](auto& rt) { rt.HandleRay(Result(RayPinchEventKind::ClickRequested, 25)); }, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counters run on from case to case, so each is read just before the action and only the
    // difference is compared.
    const int rejected = Report().rayRejected;
    const long rows = EventsOfKind("ray-Rejected");
    const int clicks = Report().localClicks;
    const int rolledBack = Report().rolledBack;
    c.act(*Runtime());
    EXPECT_EQ(Report().rayRejected - rejected, c.rejected);
    EXPECT_EQ(EventsOfKind("ray-Rejected") - rows, c.rejectedRows);
    EXPECT_EQ(Report().localClicks - clicks, c.clicks);
    EXPECT_EQ(Report().rolledBack - rolledBack, c.rolledBack);
  }
  // The label still holds the text from the drop case, which shows that the refused click after it
  // did not touch the status.
  EXPECT_EQ(Status(), "没有当前有效射线落点 · 已回源");
}

TEST_F(RuntimeRayRouting, ProxyMovedRowsAreThrottledPerHandWhileTransitionsAlwaysWrite) {
  LaunchCalibrated();
  const long before = EventsOfKind("ray-ProxyMoved");
  // At 72 frames a second, 36 frames last 0.5 s. Between 4 and 6 rows fit a spacing of about a
  // tenth of a second, where an unthrottled writer would give 36. The same operation number is
  // sent each time, so a repeated move is not dropped the way a repeated click is.
  for (int i = 0; i < 36; ++i) {  // half a second of a carried card
    Runtime()->HandleRay(Result(RayPinchEventKind::ProxyMoved, 50, "app:notes"));
    Step();
  }
  const long moved = EventsOfKind("ray-ProxyMoved") - before;
  EXPECT_GE(moved, 4);
  EXPECT_LE(moved, 6);
  // No frame passes between these two results, so the move that follows is written because the
  // kind changed and not because the throttle ran out.
  Runtime()->HandleRay(Result(RayPinchEventKind::DropTargetChanged, 50, "app:notes"));
  Runtime()->HandleRay(Result(RayPinchEventKind::ProxyMoved, 50, "app:notes"));
  EXPECT_EQ(EventsOfKind("ray-DropTargetChanged"), 1);
  EXPECT_EQ(EventsOfKind("ray-ProxyMoved") - before, moved + 1) << "a change of kind always writes";
}

// Two pinches of 0.1 s with 0.15 s between them must produce a single click, not one for each
// pinch. The click is checked in the live counters, in the event rows and in the saved
// transitions.
TEST_F(RuntimeRayRouting, ADoublePinchOnRecenterClicksIt) {
  LaunchCalibrated();
  const int clicks = Report().localClicks;
  PlayRay(RaySession("button:recenter", 1.5, {{0.3, 0.4}, {0.55, 0.65}}), {"button:recenter"});
  EXPECT_EQ(Report().localClicks, clicks + 1);
  EXPECT_EQ(Report().rayClicks, 1);
  EXPECT_EQ(EventsOfKind("ray-ClickRequested"), 1);
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  EXPECT_EQ(saved["localClicks"].get<int>(), clicks + 1);
  bool clickRow = false;
  for (const auto& row : saved["rayTransitions"]) clickRow = clickRow || row["eventKind"] == "ClickRequested";
  EXPECT_TRUE(clickRow);
}

// The pinch lasts from 0.3 to 1.8 s, long enough to become a hold, and the target is taken away at
// 1.3 s. The release therefore happens with the ray on nothing, and the card has to go back.
TEST_F(RuntimeRayRouting, AHeldPinchOnACardGrabsItAndADropWithNoTargetRollsBack) {
  LaunchCalibrated();
  std::string card;
  // Takes the first grabbable surface the view lists, so the test does not depend on a particular
  // card. Entries are checked for null before use.
  for (const auto& info : Runtime()->View()->RaySurfaces()) {
    if (info && info->grabbable && card.empty()) card = info->key;
  }
  ASSERT_FALSE(card.empty());
  PlayRay(RaySession(card, 2.5, {{0.3, 1.8}}, "null", 1.3), {card});
  EXPECT_EQ(Report().rayHeld, 1);
  // Either route is accepted: a drop that was requested and then undone, or a rollback recorded by
  // the ray itself. The next check requires a rollback in both cases.
  EXPECT_EQ(Report().rayDropRequested + Report().rayRolledBack >= 1, true);
  EXPECT_GE(Report().rolledBack, 1);
  EXPECT_FALSE(Runtime()->View()->IsDragging());
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  EXPECT_GE(saved["rolledBack"].get<int>(), 1);
  EXPECT_EQ(saved["rayHeld"].get<int>(), 1);
}

TEST_F(RuntimeRayRouting, AHeldCardCarriedByRayOntoTheEmptySlotCommitsThere) {
  LaunchCalibrated();
  // The card is grabbed at 0.3 s, carried to the empty slot at 1.4 s and released at 2.0 s. The
  // target changes to slot:single at 2.01 s because the filled slot goes by that key after the
  // commit. At 72 frames a second the release is frame 144 and 2.01 s falls before frame 145, so
  // the release itself still aims at slot:empty.
  const std::string card = "app:codex";
  const std::string session = R"({"frameRate": 72, "duration": 3.0,
      "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "point", "palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0]}],
        "right": [{"time": 0, "tracked": true, "pose": "point", "palm": [0.17, 1.2, 0.28], "rotation": [-25, -10, 0],
                   "rayTarget": ")" + card + R"("},
                  {"time": 0.3, "pinch": true},
                  {"time": 1.4, "rayTarget": "slot:empty"},
                  {"time": 2.0, "pinch": false},
                  {"time": 2.01, "rayTarget": "slot:single"}]}})";
  PlayLive(session);
  EXPECT_EQ(Report().rayHeld, 1);
  EXPECT_EQ(Report().rayDropRequested, 1);
  EXPECT_EQ(Report().rayRolledBack, 0);
  ASSERT_TRUE(Runtime()->View()->UpperInstance());
  EXPECT_EQ(Runtime()->View()->UpperInstance()->appId, "codex");
  EXPECT_FALSE(Runtime()->View()->IsDragging());
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  // One drop is counted in both totals: committed covers the workspace as a whole and rayCommitted
  // the part done by ray.
  EXPECT_EQ(saved["committed"].get<int>(), 1);
  EXPECT_EQ(saved["rayCommitted"].get<int>(), 1);
  EXPECT_EQ(saved["rolledBack"].get<int>(), 0);
  bool dropRow = false;
  for (const auto& row : saved["rayTransitions"]) {
    // The row names the slot by its plain key, although the ray surface offered for it is bound as
    // raydrop:slot:empty.
    dropRow = dropRow || (row["eventKind"] == "DropRequested" && row["target"] == "slot:empty");
  }
  EXPECT_TRUE(dropRow) << "the release is a transition row naming the slot";
}

}  // namespace
}  // namespace oxu::testing

namespace oxu::testing {
namespace {

// The right hand pinches on `key` with its ray aimed `from` below the key's point and sweeps
// up to `to` above it (hand and aim together), releasing at `releaseAt` while still moving.
std::string RaySweepSession(const std::string& key, double from, double to, double releaseAt, double end) {
  // Both lambdas take the same height, so palm and aim point shift by equal amounts. For -0.06 the
  // offset is [0, -0.06, 0] and the palm height is 1.14.
  const auto offset = [](double y) { return "[0, " + std::to_string(y) + ", 0]"; };
  const auto palm = [](double y) { return "[0.17, " + std::to_string(1.2 + y) + ", 0.28]"; };
  // Places the release on the straight line between the pinch at 0.3 s and the end, so the sweep
  // keeps its speed through the release. With from -0.06, to 0.09, release 0.75 and end 0.9, the
  // span is 0.6 and the release height is -0.06 + 0.15 * 0.45 / 0.6 = 0.0525. The release time
  // must lie between 0.3 and the end.
  const double span = end - 0.3;
  const double atRelease = from + (to - from) * (releaseAt - 0.3) / span;
  // The extra second after the sweep gives a released list time to coast.
  return R"({"frameRate": 72, "duration": )" + std::to_string(end + 1.0) +
         R"(, "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "point", "palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0]}],
        "right": [{"time": 0, "tracked": true, "pose": "point", "palm": )" + palm(from) +
         R"(, "rotation": [-25, -10, 0], "rayTarget": ")" + key + R"(", "rayOffset": )" + offset(from) + R"(},
                  {"time": 0.3, "pinch": true},
                  {"time": )" + std::to_string(releaseAt) + R"(, "pinch": false, "palm": )" + palm(atRelease) +
         R"(, "rayOffset": )" + offset(atRelease) + R"(},
                  {"time": )" + std::to_string(end) + R"(, "palm": )" + palm(to) + R"(, "rayOffset": )" + offset(to) +
         "}]}}";
}

class RuntimeRayScroll : public RuntimeRayRouting {};

TEST_F(RuntimeRayScroll, ASweptRayScrollsTheListWhichCoastsAfterTheRelease) {
  LaunchCalibrated();
  const auto view = Runtime()->View();
  Play(RaySweepSession("background:list", -0.06, 0.09, 0.75, 0.9), 0);
  player_->AddResolver(std::make_shared<WorkspaceTargetResolver>());
  // Starts below any accepted value, so the later check fails if the hand never entered and left
  // the scrolling phase.
  float atRelease = -1.0F;
  bool wasScrolling = false;
  while (PlayFrame()) {
    const bool scrolling = Runtime()->RaySnapshot(1).Phase == RayPinchPhase::Scrolling;
    // Catches the first frame after scrolling ends and stores the offset there. Comparing it with
    // the offset after the last frame separates coasting from the movement that followed the hand.
    if (wasScrolling && !scrolling) atRelease = view->BackgroundScrollOffsetMetres();
    wasScrolling = scrolling;
  }
  EXPECT_EQ(Report().rayScrollStarted, 1);
  EXPECT_GT(Report().rayScrollFrames, 10);
  // The aim travels from -0.06 to 0.0525 before the release, about 0.11 m, so 0.05 leaves room for
  // the movement used up before scrolling starts.
  ASSERT_GT(atRelease, 0.05F) << "the list followed the ray";
  EXPECT_GT(view->BackgroundScrollOffsetMetres(), atRelease + 0.01F) << "and coasted on after the release";
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  EXPECT_EQ(saved["rayScrollStarted"].get<int>(), 1);
  std::set<std::string> kinds;
  double accepted = 0;
  for (const auto& row : saved["rayTransitions"]) {
    if (row["scrollViewport"] != "background:list") continue;
    kinds.insert(row["eventKind"].get<std::string>());
    // The largest value is kept, so the check does not depend on which row carries the final
    // total.
    accepted = std::max(accepted, row["cumulativeAcceptedScrollMetres"].get<double>());
  }
  EXPECT_TRUE(kinds.count("ScrollStarted") && kinds.count("ScrollEnded"));
  EXPECT_GT(accepted, 0.05);
}

TEST_F(RuntimeRayScroll, ASweptRayScrollsAPageBodyThroughTheSameViewports) {
  LaunchCalibrated();
  const auto view = Runtime()->View();
  // The page is put in the upper slot by direct view calls, not by ray, so the ray scroll counter
  // below belongs to the sweep alone.
  view->SetDrag("app:codex", view->transform()->position(), 1.0F);
  ASSERT_TRUE(view->Commit("app:codex", "slot:empty"));
  StepSeconds(0.5);
  ASSERT_TRUE(view->UpperInstance());
  PlayLive(RaySweepSession("slot:single", -0.05, 0.05, 1.0, 1.1));
  EXPECT_EQ(Report().rayScrollStarted, 1);
  EXPECT_GT(view->UpperInstance()->scrollPosition, 0.02F) << "the page's text moved along the ray";
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  bool started = false;
  for (const auto& row : saved["rayTransitions"]) {
    // Searching backwards from position 0 is a prefix test. The ray aims at slot:single, but the
    // scroll is recorded against a viewport whose key starts with content:.
    started = started || (row["eventKind"] == "ScrollStarted" &&
                          row["scrollViewport"].get<std::string>().rfind("content:", 0) == 0);
  }
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace oxu::testing

namespace oxu::testing {
namespace {

// Hands made-up observations directly to the runtime, which edits them in place: a stale target
// loses hasTarget and gets a reason. Each case varies key, identity, generation or pinch against
// values just read from the view.
TEST_F(RuntimeRayRouting, TargetsPublishedBeforeTheViewsLastChangeAreDroppedInTheFrame) {
  LaunchCalibrated();
  Step();
  const auto view = Runtime()->View();
  RaySurfaceInfoPtr button;
  ASSERT_TRUE(view->TryGetRaySurface("button:follow", button));
  const std::uint64_t revision = view->RaySurfaceRevision();
  RaySurfaceInfoPtr card;
  ASSERT_TRUE(view->TryGetRaySurface("app:codex", card));
  // An empty reason selects the usual expectation: "current" for a kept target and
  // "STALE_VIEW_SURFACE" for a dropped one. Only the pinched case names its own, since its target
  // is kept but cannot be projected.
  struct Case {
    const char* name;
    std::string key;
    std::string identity;
    std::uint64_t generation;
    bool kept;
    bool pinched = false;
    std::string reason = {};
  };
  // The second and fifth cases are equally old, one revision behind the view, yet only the button
  // is dropped. Keys starting with raydrop: are exempt from this check.
  const Case cases[] = {
      {"a current target stays", "button:follow", button->identity, revision, true},
      {"a generation one behind the view is stale", "button:follow", button->identity, revision - 1, false},
      {"another identity behind the key is stale", "button:follow", "control:other", revision, false},
      {"a key the view no longer has is stale", "button:gone", "control:gone", revision, false},
      {"a drop surface is left to the drop lease", "raydrop:slot:empty", "workspace:empty", revision - 1, true},
      {"a pinch on the list without this frame's projection cannot scroll", "app:codex", card->identity, revision,
       true, true, "CAPTURE_PROJECTION_UNAVAILABLE"},
  };
  OxuWorkspaceHandSample sample;
  double now = 100.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RayObservation observation;
    observation.valid = true;
    observation.hasTarget = true;
    observation.targetKey = c.key;
    observation.targetIdentity = c.identity;
    observation.surfaceGeneration = c.generation;
    // All cases share the button's position as hit point, so the expected outcomes do not rest on
    // where the ray landed.
    observation.worldHit = button->surface->transform()->position();
    observation.reason = "current";
    observation.pinchCurrent = c.pinched;
    // The pointer's own read of this frame no longer stands, so nothing can be projected.
    if (c.pinched) Runtime()->RayInput()->InterruptHand(1, "test");
    // Time moves on 0.02 s per case, so no two observations carry the same time.
    Runtime()->ProcessRayObservation(1, sample, observation, true, now += 0.02);
    EXPECT_EQ(observation.hasTarget, c.kept);
    EXPECT_EQ(observation.reason, !c.reason.empty() ? c.reason : c.kept ? "current" : "STALE_VIEW_SURFACE");
    EXPECT_EQ(Runtime()->RayReading(1).hasTarget, c.kept) << "the stored reading is the edited one";
  }
}

TEST_F(RuntimeRayRouting, AHandHoldingACardSeesOnlyDropSurfacesRecoveryButtonsAndViewports) {
  LaunchCalibrated();
  const std::string session = R"({"frameRate": 72, "duration": 2.0,
      "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "point", "palm": [-0.17, 1.2, 0.28], "rotation": [-25, 10, 0]}],
        "right": [{"time": 0, "tracked": true, "pose": "point", "palm": [0.17, 1.2, 0.28], "rotation": [-25, -10, 0],
                   "rayTarget": "app:codex"},
                  {"time": 0.3, "pinch": true}]}})";
  Play(session, 0);
  player_->AddResolver(std::make_shared<WorkspaceTargetResolver>());
  // Stops at the first frame in which the right hand holds the card, or when the session runs out;
  // the assertion after the loop tells the two apart. The script has no release, so the hold is
  // still in force when the bindings are read.
  while (PlayFrame() && Runtime()->RaySnapshot(1).Phase != RayPinchPhase::Held) {
  }
  ASSERT_EQ(Runtime()->RaySnapshot(1).Phase, RayPinchPhase::Held);
  Step(2);  // the held bindings are published in the next frame's preparation
  enum class Kind { Drop, Recovery, Viewport, Other };
  // The order of the tests decides the kind: a drop prefix wins over the scroll-only flag, and
  // that flag wins over the button names. Whatever is left falls under Other.
  const auto kindOf = [](const OxuWorkspaceRayInput::SurfaceBinding& b) {
    if (b.key.rfind("raydrop:", 0) == 0) return Kind::Drop;
    if (b.scrollProjectionOnly) return Kind::Viewport;
    if (b.key == "button:settings" || b.key == "button:recenter" || b.key == "button:recalibrate" ||
        b.key == "button:end") {
      return Kind::Recovery;
    }
    return Kind::Other;
  };
  struct Expect {
    Kind kind;
    const char* name;
    std::int32_t mask;
  };
  // The mask has one bit per hand: 1 for left, 2 for right, 3 for both. Hand index 1 is the right
  // hand, which gives 1 << 1 = 2.
  const Expect expected[] = {{Kind::Drop, "drop surfaces: the holding (right) hand only", 2},
                             {Kind::Recovery, "recovery buttons: both hands", 3},
                             {Kind::Viewport, "scroll-only viewports: both hands", 3},
                             {Kind::Other, "everything else: the other (left) hand only", 1}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    // Counting matches keeps a kind with no bindings at all from passing unnoticed.
    int seen = 0;
    for (const auto& binding : Runtime()->RayBindings()) {
      if (kindOf(binding) != e.kind) continue;
      ++seen;
      EXPECT_EQ(binding.sideMask, e.mask) << binding.key;
    }
    EXPECT_GT(seen, 0);
  }
  bool emptySlot = false;
  for (const auto& binding : Runtime()->RayBindings()) emptySlot = emptySlot || binding.key == "raydrop:slot:empty";
  EXPECT_TRUE(emptySlot) << "the empty workspace is offered to the held card";
}

// The left palm is on the card from the start and the right pinch comes only at 1.0 s, so the
// palm's claim is the earlier one. The palm must still own its target at the end, the ray must
// never reach a hold, and the refusal must appear as an event with its reason.
TEST_F(RuntimeRayRouting, ARayOnTheCardTheOtherHandsPalmTimesIsNotGranted) {
  LaunchCalibrated();
  const auto view = Runtime()->View();
  engine::Vector3 point;
  engine::Vector3 normal;
  ASSERT_TRUE(view->TryGetInteractionPoint("app:codex", point, normal));
  // The left palm times the card while the right ray pinches on it.
  const std::string session = R"({"frameRate": 72, "duration": 1.6,
      "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": true, "pose": "open", "target": "app:codex", "rotation": [-90, 30, 0]}],
        "right": [{"time": 0, "tracked": true, "pose": "point", "palm": [0.17, 1.2, 0.28], "rotation": [-25, -10, 0],
                   "rayTarget": "app:codex"},
                  {"time": 1.0, "pinch": true}]}})";
  PlayLive(session);
  ASSERT_TRUE(Runtime()->PalmAttach()->Snapshot().Owner.has_value()) << "the palm times the card";
  EXPECT_EQ(Report().rayHeld, 0);
  bool refused = false;
  for (const auto& row : Report().events) {
    refused = refused || (row->kind == "ray-Rejected" && row->reason == "NO_GRANTED_FINITE_TARGET");
  }
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace oxu::testing
