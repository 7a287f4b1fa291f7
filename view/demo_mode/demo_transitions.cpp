// Entering and leaving demo mode: the user's workspace is saved on entry and the demo works on
// copies of its pages; leaving discards whatever the demo changed and puts the saved workspace
// back. Both settle every input that was in flight first, so no drag, picker or scroll outlives
// the workspace it started on.

#include "platform/engine/core/game_object.h"
#include "platform/engine/services/guid.h"
#include "view/demo/demo_presentation.h"
#include "view/demo_mode/demo_feature_state.h"
#include "view/surfaces/surface_registry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Keys = InteractionKeys;
using InstancePtr = OxuMockWorkspaceView::InstancePtr;

InstancePtr Copy(const std::optional<MockInstance>& page) {
  return page ? std::make_shared<MockInstance>(page->Snapshot()) : nullptr;
}

// A copy the demo may change freely: the same page under an identity of its own.
InstancePtr DemoCopy(const std::optional<MockInstance>& page) {
  auto copy = Copy(page);
  // Each copy gets its own new GUID, so two pages copied in one entry differ from each other as
  // well as from their originals.
  if (copy) copy->identity = std::string(Keys::DemoPagePrefix) + engine::Guid::NewGuid().ToString();
  return copy;
}

// The reverse of Copy: a null slot is saved as an empty optional, so Restore can tell an empty
// slot from a filled one.
std::optional<MockInstance> Saved(const InstancePtr& page) {
  return page ? std::optional<MockInstance>(page->Snapshot()) : std::nullopt;
}

// Clears the transition flag however the transition ends; errors pass on to the caller.
class TransitionScope {
 public:
  explicit TransitionScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TransitionScope() { flag_ = false; }
  TransitionScope(const TransitionScope&) = delete;
  TransitionScope& operator=(const TransitionScope&) = delete;

 private:
  // Held by reference, so the flag must outlive the scope; both users pass the feature's own
  // transitioning_.
  bool& flag_;
};

}  // namespace

OxuDemoFeature::OxuDemoFeature(OxuMockWorkspaceView& view) : view_(view) {}
OxuDemoFeature::~OxuDemoFeature() = default;

// Entering while already active succeeds and changes nothing. The refusals come before the first
// change to the view, so a false return leaves the workspace as it was, with the cause in failure.
bool OxuDemoFeature::Enter(std::string& failure) {
  failure.clear();
  if (active_) return true;
  if (transitioning_) {
    failure = TransitionInProgress;
    return false;
  }
  if (!view_.initialized || !view_.calibrated || view_.calibrationPreparing || view_.settingsOpen) {
    failure = NotReady;
    return false;
  }
  // Set before the first event goes out, so a handler that calls Enter again from "demo-opening"
  // is turned away instead of capturing a half-changed workspace.
  const TransitionScope scope(transitioning_);
  if (view_.layoutAnimating) view_.ApplyLayout(false);
  view_.Emit("demo-opening");
  SettleInputs();
  // The capture has to stand between settling and replacing: settling may still move the list or
  // end a drag, and after the next line the slots hold demo pages.
  DemoWorkspaceSnapshot snapshot = Capture();
  view_.upper = DemoCopy(snapshot.upper);
  view_.lower = DemoCopy(snapshot.lower);
  view_.retainedInstances.clear();
  for (const MockInstance& page : snapshot.retained) view_.retainedInstances.push_back(DemoCopy(page));
  // Moved only once the loops above have read it. active_ follows, so an active demo has a
  // snapshot for Exit to restore.
  saved_ = std::move(snapshot);
  active_ = true;
  ++generation_;
  // Runs after active_ has its new value, because the notice and the status text depend on it.
  RefreshBusinessState();
  view_.Emit("demo-entered");
  return true;
}

// Leaving while inactive counts as success; false means the demo is active but a transition is
// running or there is no snapshot.
bool OxuDemoFeature::Exit(std::optional<std::string_view> reason) {
  if (!active_) return true;
  if (transitioning_ || !saved_) return false;
  const TransitionScope scope(transitioning_);
  if (view_.layoutAnimating) view_.ApplyLayout(false);
  view_.Emit("demo-closing");
  SettleInputs();
  // Restore reads the snapshot in place, so it is dropped only afterwards.
  Restore(*saved_);
  saved_.reset();
  active_ = false;
  ++generation_;
  RefreshBusinessState();
  view_.UpdateStatus(reason.value_or(DefaultExitStatus), OxuMockWorkspaceView::ModeText);
  view_.Emit("demo-exited");
  return true;
}

// Drops the snapshot without restoring it: the slots keep what they hold, and no event or status
// is sent.
void OxuDemoFeature::Release() {
  saved_.reset();
  active_ = false;
  transitioning_ = false;
}

DemoWorkspaceSnapshot OxuDemoFeature::Capture() const {
  DemoWorkspaceSnapshot snapshot;
  snapshot.upper = Saved(view_.upper);
  snapshot.lower = Saved(view_.lower);
  for (const InstancePtr& page : view_.retainedInstances) {
    // Null entries are skipped, so the saved list holds only real pages and may be shorter than
    // the view's.
    if (page) snapshot.retained.push_back(page->Snapshot());
  }
  snapshot.order = view_.BackgroundAppOrder();
  snapshot.backgroundPixels = view_.background.PixelOffset();
  snapshot.backgroundIndex = view_.background.ViewportOffset();
  snapshot.tiltedSingle = view_.tiltedSingle;
  return snapshot;
}

void OxuDemoFeature::Restore(const DemoWorkspaceSnapshot& saved) {
  // Copy, not DemoCopy: the user's pages must come back without a new demo identity.
  view_.upper = Copy(saved.upper);
  view_.lower = Copy(saved.lower);
  view_.retainedInstances.clear();
  for (const MockInstance& page : saved.retained) view_.retainedInstances.push_back(Copy(page));
  view_.background.RestoreSaved(saved.order, saved.backgroundPixels, saved.backgroundIndex);
  view_.tiltedSingle = saved.tiltedSingle;
}

void OxuDemoFeature::SettleInputs() {
  view_.settings.CancelAdjustment("demo-transition");
  view_.CancelBackgroundScroll("demo-transition", true);
  view_.CancelDrag(DragCancelledStatus);
  // The drag feature's cancel can start a coroutine that carries the card home; this clear stops
  // it and hides the card at once, so it has to come second.
  view_.ClearDrag(false);
  view_.picker.CancelAtOnce(PickerCancelledStatus);
  view_.background.ClearReturnHighlight();
  view_.StopEdgeScroll();
  view_.ClearDropCache();
  view_.ClearContactFeedback();
  view_.ClearAllAttachmentProgress();
}

void OxuDemoFeature::RefreshBusinessState() {
  if (view_.emptyModeNotice) view_.emptyModeNotice->gameObject()->SetActive(!active_);
  view_.background.RestartForDemoTransition();
  ++view_.scrollGeometryEpoch;
  view_.UpdateContent();
  view_.ApplyLayout(false);
  RefreshPresentation();
  RefreshEntry();
  // Surfaces are refreshed last, after content and layout have been applied for the new pages.
  OxuSurfaceRegistry registry(view_);
  registry.RefreshRaySurfaces();
  registry.RefreshSurfaceInfos();
  if (active_) view_.UpdateStatus(EnteredStatus, OxuMockWorkspaceView::ModeText);
}

// ---- The view's operations ---------------------------------------------------------------------

void OxuMockWorkspaceView::BuildDemoEntry(const Vector3& centre, const Quaternion& rotation) {
  demo.BuildEntry(centre, rotation);
}

bool OxuMockWorkspaceView::EnterDemoMode(std::string* failure) {
  std::string code;
  const bool entered = demo.Enter(code);
  // Written on success too, when the code is empty, so a caller's old text does not linger.
  if (failure) *failure = code;
  return entered;
}

bool OxuMockWorkspaceView::ExitDemoMode(std::optional<std::string_view> reason) { return demo.Exit(reason); }

void OxuMockWorkspaceView::ReleaseDemoState() { demo.Release(); }

bool OxuMockWorkspaceView::ActivateDemoMusic(std::string_view key) { return demo.ActivateMusic(key); }

void OxuMockWorkspaceView::TickDemoNotification(float dt) { demo.Tick(dt); }

}  // namespace oxu
