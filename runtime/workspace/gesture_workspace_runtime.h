#pragma once
// OxuGestureWorkspaceRuntime: the spine of the local mock workspace. The start-up hook creates the
// one runtime; its start routine builds the mixed-reality scene at run time; its frame step samples
// both hands and takes exactly one of four branches (input unavailable, origin recovery pending,
// calibrated, not yet calibrated); its late step re-checks the head at render time. Nothing outside
// the component calls it: it is driven by the engine's callbacks and by the events it subscribes
// to (the view's ButtonRequested and LocalInteraction, the headset's focus and origin events).
//
// The behaviour is split by seam over several sources: lifecycle and frame loop
// (gesture_workspace_runtime.cpp), commands (..._commands.cpp), calibration, placement and origin
// recovery (..._placement.cpp), head following, recenter and interaction range
// (..._following.cpp), report upkeep (..._report.cpp), the pet frame (..._pet.cpp) and the hand
// display limiter (..._hand_visuals.cpp).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gestures/contact/workspace_contact_resolver.h"
#include "gestures/attach/gesture_attach_controller.h"
#include "gestures/scroll/gesture_scroll_controller.h"
#include "gestures/touch/picker_touch_controller.h"
#include "gestures/safari_open/safari_open_gesture_controller.h"
#include "gestures/touch/settings_slider_controller.h"
#include "gestures/ray_pinch/ray_pinch_controller.h"
#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/following/follow_options.h"
#include "runtime/workspace/notification_recovery_status.h"
#include "runtime/placement/workspace_calibration_controller.h"
#include "runtime/placement/workspace_movement_controller.h"
#include "runtime/placement/workspace_origin_recovery.h"
#include "runtime/readers/hand_surface_sample_rows.h"
#include "runtime/report/sources/report_sources.h"
#include "runtime/report/status/scroll_status.h"
#include "runtime/report/session_report.h"
#include "runtime/report/session_report_saver.h"
#include "runtime/touch/runtime_touch.h"
#include "input/workspace_hand_sample.h"
#include "view/hands/hand_surface_binding.h"
#include "runtime/hands/hand_visual_bindings.h"
#include "runtime/hands/workspace_ray_sources.h"
#include "view/surfaces/ray_surface_info.h"
#include "view/scroll/scroll_viewport_info.h"
#include "view/feedback/attachment_progress_ring_frame.h"

namespace oxu {
namespace xr {
class CameraRig;
class HeadsetManager;
class HeadsetDisplay;
class PassthroughLayer;
}  // namespace xr

class OxuMockHandSurfaceVisual;
class OxuMockWorkspaceView;
class OxuViewContactSurfaces;
class OxuWorkspaceHands;
class OxuWorkspacePetHost;

class OxuGestureWorkspaceRuntime final : public engine::MonoBehaviour {
 public:
  // After the components without an order (the view), the keyboard visuals and the ray pointer;
  // before the pet's components and the hand display limiter.
  static constexpr int DefaultExecutionOrder = 1000;

  using Report = OxuSessionReport;
  using Sample = OxuWorkspaceHandSample;
  using Touch = OxuRuntimeTouch;
  using FollowOptions = OxuFollowOptions;
  using FollowStatus = OxuFollowStatus;
  using NotificationRecoveryStatus = OxuNotificationRecoveryStatus;

  static constexpr float ContactDepth = 0.025F;
  static constexpr float CalibrationSeconds = 1.5F;
  static constexpr std::array<int, 5> PickerFingerPreference{1, 2, 0, 3, 4};

  static constexpr std::string_view ScenePath = "Assets/OxuM0.unity";
  static constexpr std::string_view ObjectName = "Oxu shared spatial workspace · local Mock";
  static constexpr std::string_view FontPath = "OxuKeyboard/KeyboardFont";
  static constexpr std::string_view LogPrefix = "[Oxu Gesture Mock] ";
  static constexpr double RigWaitSeconds = 20;

  OxuGestureWorkspaceRuntime();
  ~OxuGestureWorkspaceRuntime() override;
  OxuGestureWorkspaceRuntime(const OxuGestureWorkspaceRuntime&) = delete;
  OxuGestureWorkspaceRuntime& operator=(const OxuGestureWorkspaceRuntime&) = delete;

  // The start-up hook: in the mock mode, in the workspace scene and without a runtime, creates the
  // persistent runtime object. Returns the runtime it created, or an empty handle. The process-wide
  // hook calls it with the build's mode.
  static engine::Ref<OxuGestureWorkspaceRuntime> RunStartupHook(bool isReal);

  // ---- Commands and event handlers -------------------------------------------------------------
  void Button(const std::string& key);
  void LocalEvent(const std::string& value);
  void FocusLost();
  void FocusAcquired();
  // Aborts all input of the moment.
  void Interrupt();
  void Interrupt(double now);
  // Ends start-up with a failure: saved as "initialization-failed", logged.
  void Fail(std::string_view reason);

  // A pet host other than the build's own, added at start instead of it; this also enables the
  // pet whatever the build's content mode says. Set before the start routine runs.
  using PetHostFactory = std::function<engine::Ref<OxuWorkspacePetHost>(engine::GameObject&)>;
  void UsePetHost(PetHostFactory factory);

  // Saves the report now and waits up to `milliseconds` for the writer to put it on disk; true when
  // it is written. For programs that read the report while the runtime still runs.
  bool FlushReport(int milliseconds);
  // Fails the report writer's file writes (see OxuEvidenceWriterCore::WriteFault); set it before
  // the start routine's first save.
  void SetReportWriteFault(OxuSessionReportSaver::Writer::WriteFault fault) { saver_.SetWriteFault(std::move(fault)); }
  // The report writer's account of its last write; none before the first save. Still answers once
  // the runtime is destroyed, for a caller that kept it alive, so a program can tell whether the
  // closing report reached the disk.
  [[nodiscard]] std::optional<OxuEvidenceWriterStatus> ReportWriterStatus() const;

  // ---- Queries ----------------------------------------------------------------------------------
  [[nodiscard]] bool HeadAnchorFinite() const;
  [[nodiscard]] bool CanUseCurrentHeadPose() const;
  [[nodiscard]] static bool Finite(const engine::Vector3& value);

  [[nodiscard]] const Report& SessionReport() const noexcept { return report_; }
  [[nodiscard]] const std::string& ReportPath() const noexcept { return reportPath_; }
  [[nodiscard]] bool Ready() const noexcept { return ready_; }
  [[nodiscard]] bool Calibrated() const noexcept { return calibrated_; }
  [[nodiscard]] bool Ended() const noexcept { return ended_; }
  [[nodiscard]] bool Following() const noexcept { return following_; }
  [[nodiscard]] std::uint64_t Revision() const noexcept { return revision_; }
  [[nodiscard]] std::uint64_t Epoch() const noexcept { return epoch_; }
  [[nodiscard]] std::uint64_t SettingsSession() const noexcept { return settingsSession_; }
  [[nodiscard]] bool PendingRecenter() const noexcept { return pendingRecenter_; }
  [[nodiscard]] bool InteractionRangeCancelled() const noexcept { return interactionRangeCancelled_; }
  [[nodiscard]] const FollowStatus& Follow() const noexcept { return followStatus_; }
  [[nodiscard]] const FollowOptions& FollowSettings() const noexcept { return followOptions_; }
  [[nodiscard]] const NotificationRecoveryStatus& NotificationRecovery() const noexcept {
    return notificationRecovery_;
  }
  [[nodiscard]] const OxuWorkspaceCalibrationController& CalibrationController() const noexcept {
    return calibrationController_;
  }
  [[nodiscard]] const OxuWorkspaceMovementController& MovementController() const noexcept {
    return movementController_;
  }
  [[nodiscard]] const OxuWorkspaceOriginRecovery& OriginRecovery() const noexcept { return originRecovery_; }
  [[nodiscard]] const GestureAttachController* PalmAttach() const noexcept { return gestures_.get(); }
  [[nodiscard]] engine::Ref<OxuWorkspaceRayInput> RayInput() const noexcept { return rayInput_; }
  // The last ray observation of each hand, as the runtime read it this frame.
  [[nodiscard]] const RayObservation& RayReading(int hand) const { return rayReadings_.at(static_cast<std::size_t>(hand)); }
  [[nodiscard]] RayPinchSnapshot RaySnapshot(int hand) const { return rayPinches_.SnapshotFor(static_cast<GestureHand>(hand)); }
  // The bindings last published to the ray pointer.
  [[nodiscard]] const std::vector<OxuWorkspaceRayInput::SurfaceBinding>& RayBindings() const noexcept {
    return rayBindings_;
  }
  // Where the ray routing turns one hand's observation (edited in place: a stale target is dropped)
  // into the recogniser's frame and acts on its result.
  void ProcessRayObservation(int index, const Sample& sample, RayObservation& observation, bool valid, double now);
  // Acts on one result of the ray pinch recogniser: view actions, counts, event rows, and the refusal
  // of clicks, drops and slider commits that are stale or repeated.
  void HandleRay(const RayPinchResult& result);
  // Acts on one result of the palm-attach recogniser (the near-field routing calls it every frame):
  // feedback, event rows, counts, drag cancellation and the layout commit; a commit stamped with an
  // older revision or epoch, or arriving while origin recovery is pending, is dropped unrecorded.
  void Handle(const GestureAttachEvent& result);
  [[nodiscard]] engine::Ref<OxuMockWorkspaceView> View() const noexcept { return view_; }
  [[nodiscard]] engine::Ref<engine::Transform> Workspace() const noexcept { return workspace_; }
  [[nodiscard]] engine::Ref<OxuWorkspacePetHost> PetHost() const noexcept { return petHost_; }
  [[nodiscard]] engine::Ref<OxuMockHandSurfaceVisual> HandSurfaceVisual() const noexcept { return handSurfaceVisual_; }
  [[nodiscard]] engine::Ref<xr::PassthroughLayer> Passthrough() const noexcept { return passthrough_; }
  [[nodiscard]] bool PetConsumesContact(int hand) const { return petConsumesContact_.at(static_cast<std::size_t>(hand)); }
  [[nodiscard]] bool PetDisplayGranted(int hand) const { return petDisplayGranted_.at(static_cast<std::size_t>(hand)); }
  [[nodiscard]] const Touch& TouchState(int hand) const { return touch_.at(static_cast<std::size_t>(hand)); }
  [[nodiscard]] const Touch& RecoveryTouchState(int hand) const {
    return recoveryTouch_.at(static_cast<std::size_t>(hand));
  }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

  // ---- Lifecycle and frame loop (gesture_workspace_runtime.cpp) --------------------------------
  engine::Routine Run();
  void StartScene();
  void FrameStep();
  void FrameSteps();
  void FinishFrame(std::chrono::steady_clock::time_point startedAt);
  // False when the frame ends here, skipping the periodic save.
  bool CalibratedBranch(const Sample& left, const Sample& right, double now);
  bool InteractionSequence(const Sample& left, const Sample& right, double now);
  void HandVisuals(const Sample& left, const Sample& right);
  void LateStep();
  [[nodiscard]] bool HeadTracked() const;
  [[nodiscard]] bool ManagerHasFocus() const;
  [[nodiscard]] static double Now();
  [[nodiscard]] engine::Ref<engine::Transform> Head() const;
  [[nodiscard]] std::optional<engine::Pose> HeadPose() const;
  void SubscribeView();
  void UnsubscribeView();
  void SubscribeFocus();
  void UnsubscribeFocus();

  // ---- Input resets and later call sites ------------------------------------------------------
  // Resets both hands' trackers; `requireExit` (or an open picker) blocks them until release.
  void ResetTouches(bool requireExit);
  void InterruptPalmAttach(GestureCancellationReason reason, double now);
  // Advances the epoch (and the revision when asked) and hands the pair to the palm attach.
  void AdvanceContext(bool revision, double now);
  void ClearSurfaceInput();
  // ---- The hand display limiter (..._hand_visuals.cpp) ---------------------------------------------
  void AddHandSurfaceVisual();
  void BuildVisualBindings();
  void BindVisualSurfaces();
  void UpdateSurfaceVisual(int index, const Sample& sample);
  // The palm attach state written into `into` (the idle default without a recogniser); returns it.
  const GestureAttachSnapshot& AttachSnapshot(GestureAttachSnapshot& into) const;
  void TouchRecovery(int index, const Sample& sample, double now);
  // ---- Taps (..._taps.cpp) ------------------------------------------------------------------------
  std::optional<std::string> ReleasedTap(Touch& touch, const Sample& sample, const std::optional<std::string>& contact,
                                         bool suppressed, double now);
  void TouchContent(int index, const Sample& sample, const std::optional<std::string>& contact, bool suppressed,
                    double now);
  void BlockSettingsTouch(int index);
  // ---- Near-field arbitration and palm attach (..._nearfield.cpp) ------------------------------------
  void ProcessHand(int index, const Sample& sample, double now);
  // ---- The ray pointer (..._ray.cpp) ----------------------------------------------------------
  void CreateRayInput();
  // Publishes the context token and, when the context, the view's ray surfaces or the holding
  // hand changed, the bindings; otherwise re-applies the existing ones.
  bool CommitLayoutIntent(const std::string& source, const std::string& target, std::string_view owner,
                          std::uint64_t transaction);
  void RecordContact(int index, const Sample& sample, const OxuWorkspaceContactResolver::Hit* hit,
                     const std::optional<std::string>& tapKey, bool contactObserved, double now);
  void RecordHolding(int index, const Sample& sample, const GestureAttachSnapshot& snapshot,
                     const std::optional<std::string>& target, double now);
  [[nodiscard]] static bool PoseObservationValid(const Sample& sample);
  [[nodiscard]] static HandTrackingReliability SampleReliability(const Sample& sample);
  [[nodiscard]] static std::string Friendly(std::string_view code);
  [[nodiscard]] static std::string_view PhaseName(GestureAttachPhase phase);
  [[nodiscard]] GesturePoint WorkspaceLocal(const engine::Vector3& world) const;
  [[nodiscard]] engine::Vector3 WorkspaceWorld(const GesturePoint& local) const;
  OxuViewContactSurfaces* ContactSurfaces();
  void ResetContactResolvers(int index);

  // ---- Attachment feedback and drag display (..._feedback.cpp) -----------------------------------------
  struct AttachmentFeedbackLease {
    std::uint64_t operation = 0;
    std::uint64_t revision = 0;
    std::uint64_t epoch = 0;
    std::uint64_t geometry = 0;
    std::uint64_t modal = 0;
    std::int32_t side = 0;
    std::string source;
    std::string identity;
    std::string key;  // the ring's operation key
    bool holdingGranted = false;
  };
  std::optional<AttachmentFeedbackLease> NewAttachmentFeedback(std::string_view route, int side, std::string_view source,
                                                               std::string_view identity, std::uint64_t operation,
                                                               std::uint64_t workspaceRevision,
                                                               std::uint64_t calibrationEpoch, std::uint64_t geometry,
                                                               std::uint64_t modal);
  void BeginPalmAttachmentFeedback(const GestureAttachSnapshot& snapshot);
  bool AttachmentFeedbackCurrent(const std::optional<AttachmentFeedbackLease>& lease, std::uint64_t operation, int side,
                                 std::string_view source, std::uint64_t workspaceRevision,
                                 std::uint64_t calibrationEpoch);
  void PresentAttachmentFeedback(const AttachmentFeedbackLease& lease, std::string_view route, double progress,
                                 bool timing, bool holding);
  void ClearAttachmentFeedback(const std::optional<AttachmentFeedbackLease>& lease, std::uint64_t operation);
  void PoseAttachProgress(double now);
  void UpdateDragPresentation();

  // ---- Routing built separately (..._input.cpp): named call sites that do nothing yet ---------------
  // What natural scroll decided for a hand this frame.
  struct ScrollOutcome {
    bool DidStart = false;
    bool SuppressAttach = false;
    bool SuppressTap = false;
  };
  // What the Safari open swipe decided for a hand this frame.
  struct SafariOutcome {
    bool DidOpen = false;
    bool SuppressScroll = false;
    bool SuppressAttach = false;
    // The swipe was refused only because the fingertip rests on a button: that keeps scroll and
    // the swipe off the hand but must not cost the button its tap.
    bool ButtonContactOnly = false;
  };
  void PrepareRayInput();
  // The next binding of the build, reset; AddRayBinding adds one for an active surface.
  OxuWorkspaceRayInput::SurfaceBinding& NextRayBinding();
  void AddRayBinding(const RaySurfaceInfoPtr& info, std::uint32_t sideMask);
  void ProcessRayHand(int index, const Sample& sample, double now);
  // A periodic ray row (at most every 0.1 s per hand) and one for every pinch edge.
  void RecordRayRead(int index, const RayObservation& observation, const RayPinchResult& result, bool phaseChanged,
                     double now);
  // The hand whose ray holds a card (-1 for none): the ray pinch recogniser's layout owner once
  // the routing lands.
  [[nodiscard]] int RayHoldingHand() const;
  // The Safari tab picker's transaction id while it is shown: none until the picker lands. It
  // points into the open picker's snapshot, so it is valid only until the picker opens or closes.
  [[nodiscard]] const std::string* PickerTransactionId() const;
  // Whether the hand's ray scroll snapshot captures its pointer, and by which viewport.
  [[nodiscard]] bool RayPointerCaptured(int index, const Sample& sample, std::string& viewportKey);
  void InterruptRayHand(int index, std::string_view reason);
  void InterruptRayPinch(std::string_view reason, double now);
  void ForgetRaySurfaceBinding();
  void InterruptRayPointer(std::string_view reason);
  void HandleRayResults(double now);
  // Frame of the ray routing: the observation's stale target dropped, grants and stamps, the
  // recogniser's step and its result handled; the hand's ownership recomputed.
  void ProcessRayObservationCore(int index, const Sample& sample, RayObservation& observation, bool valid, double now,
                                 const OxuWorkspaceRayInput::ScrollProjection* projection);
  // The scroll viewport the hand's ray scrolls (its active snapshot's) or points at (the target's),
  // into `viewport`; an active snapshot's viewport must still be the same content.
  bool TryResolveRayScrollViewport(const RayPinchSnapshot& snapshot, const RayObservation& observation,
                                   ScrollViewportInfo& viewport);
  void HandleRayList(const std::vector<RayPinchResult>& results);
  [[nodiscard]] bool CurrentNotificationRecoveryRayClick(const RayPinchResult& result);
  void ApplyRayScroll(int hand, const RayPinchResult& result);
  [[nodiscard]] static bool IsRayRecoveryButton(std::string_view key);
  // The settings adjustment of a ray slider: answers a failure code, "" on success, until the
  // settings panel's adjustment lands "SETTINGS_UNAVAILABLE".
  [[nodiscard]] std::string RaySliderAdjustment(std::string_view step, const std::string& key, int side,
                                                const std::optional<double>& value);
  void RefreshRayFeedback();
  [[nodiscard]] bool RayOwnsLayoutCandidate(int index) const;
  [[nodiscard]] bool OtherRayOwnsTarget(int index, const std::optional<std::string_view>& key) const;
  bool UpdateRayDragPresentation();
  // ---- Natural scroll (..._scroll.cpp) ----------------------------------------------------------------
  // One hand's sweep frame: contact, surface and axis, head references and blocks; the result
  // applied to the view and the background list, counted and written as rows.
  ScrollOutcome ProcessScroll(int index, const Sample& sample, const GestureAttachSnapshot& attach,
                              const std::optional<std::string>& tapContact, double now, bool blocked);
  void InterruptNaturalScroll(std::string_view reason);
  // Stops the background list at once and forgets its driver.
  void CancelBackgroundMotion(std::string_view reason);
  [[nodiscard]] bool OwnsNaturalScroll(int index) const;
  // The logical scroll key the natural scroll drives; empty while none runs.
  [[nodiscard]] std::string_view NaturalScrollSource() const;
  // The background list's one driver: a hand on a route ("natural", or "ray" with its operation id).
  [[nodiscard]] bool BackgroundOwnedBy(int side, std::string_view route, std::uint64_t operation) const;
  void SetBackgroundOwner(int side, std::string_view route, std::uint64_t operation);
  void ClearBackgroundOwner();
  // Adds a delta over 1e-9 m to a hand's signed and path sums, counting sign reversals.
  static void AccumulateAcceptedScroll(double delta, int side, std::array<double, 2>& signedSums,
                                       std::array<double, 2>& pathSums, std::array<std::int32_t, 2>& lastDirections,
                                       std::array<std::int32_t, 2>& reversals);
  void CountNaturalScrollReason(std::string_view reason, bool background, bool owned);
  void ClearNaturalScrollEvidence(int index);
  struct ScrollFrameEvidence;  // what one frame's row records beside the result
  void WriteScrollRow(const ScrollFrameEvidence& evidence, const GestureScrollResult& result, bool transition);
  [[nodiscard]] static GesturePoint ToPoint(const engine::Vector3& value) noexcept {
    return GesturePoint{value.x, value.y, value.z};
  }
  [[nodiscard]] static engine::Vector3 ToVector(const GesturePoint& value) noexcept {
    return engine::Vector3(static_cast<float>(value.X), static_cast<float>(value.Y), static_cast<float>(value.Z));
  }
  void ProcessSettingsHand(int index, const Sample& sample, double now);
  void CancelSettingsInput(std::string_view status);
  SafariOutcome ProcessSafariOpening(int index, const Sample& sample, const GestureAttachSnapshot& attach,
                                     const std::optional<std::string>& hitKey,
                                     const std::optional<std::string>& tapContact, double now);
  void ProcessPickerHand(int index, const Sample& sample, bool suppressScroll, double now);
  void InterruptSafariOpen(std::string_view reason);
  void InterruptPickerTap();
  void CancelPicker(std::string_view status);
  // Opens the Safari tab picker for a placement target, or for the page behind a tabs button;
  // true when it opened. The ray route opens it through the same call.
  bool BeginPicker(const std::string& key, int slideDirection = 0);
  // The transaction id the next picker request gets.
  [[nodiscard]] std::string NextPickerTransactionId();
  // The settings slider's reaction to one recogniser result of a hand, shared with the ray route.
  void HandleSettingsSliderResult(int index, const SettingsSliderResult& result);
  // A picker key released by a tap (or a ray click): the selection, the close, or a refusal.
  enum class PickerKeyOutcome { Refused, Closed, Committed };
  PickerKeyOutcome ActivatePickerKey(int index, const std::string& key, double now);
  // The open transaction, the revision and the epoch: a commit or recalibration makes held taps stale.
  // Written over a kept string each call: valid until the next call.
  [[nodiscard]] const std::string& PickerContextToken();
  [[nodiscard]] bool OwnsSafariOpen(int index) const;
  // The ray phase name when a side's ray must hold the workspace still (rays land separately).
  [[nodiscard]] std::optional<std::string_view> RayStabilityPhase(int index) const;
  [[nodiscard]] bool RayActive(int index) const;
  // The natural scroll's phase name while a non-body scroll holds the workspace still.
  [[nodiscard]] std::optional<std::string_view> NonBodyScrollPhase() const;
  [[nodiscard]] bool NaturalScrollActive() const;
  void ReleaseHandVisuals(std::string_view reason);
  // ---- The pet (..._pet.cpp) -----------------------------------------------------------------------
  [[nodiscard]] bool PetEnabled() const noexcept;
  void AddAndBindPetHost();
  [[nodiscard]] const OxuReportPetSource* PetReportSource() const;
  void ProcessPetFrame(const Sample& left, const Sample& right, double now);
  void InterruptPetTouch();
  void InterruptPet();

  // ---- Calibration, placement and origin recovery (..._placement.cpp) ----------------------------
 public:
  // Writes every field of `hand`, so that its strings keep their storage from frame to frame.
  static void CalibrationHand(const Sample& sample, OxuWorkspaceCalibrationController::Hand& hand);
  [[nodiscard]] static std::string_view CalibrationTrackingMessage(const Sample& sample);
  [[nodiscard]] static std::string_view CalibrationOpenMessage(std::string_view openFailure);

 private:
  void UpdateCalibration(const Sample& left, const Sample& right, double now);
  bool TryCalibrateInitialOrigin(const Sample& left, const Sample& right, double now);
  [[nodiscard]] bool CanCreateInitialReference() const;
  void SuspendCalibration(std::string_view reason);
  void PlaceCalibrationRoot(const OxuWorkspaceCalibrationController::Status& status, const engine::Pose& head,
                            double now);
  void CompleteCalibration(const OxuWorkspaceCalibrationController::Status& status, const engine::Pose& head);
  void PresentCalibration(const OxuWorkspaceCalibrationController::Status& status, bool currentHead);
  void RecordStartupObservation(const OxuWorkspaceCalibrationController::Status& status, bool currentHead,
                                double now);
  void SubscribeOriginEvents();
  void UnsubscribeOriginEvents();
  void OnOriginChangePending(std::int32_t originType, const std::optional<engine::Pose>& pose);
  void OnSystemRecentered();
  void SignalOriginPending(std::int32_t originType, const std::optional<engine::Pose>& pose);
  void SignalSystemRecenter(std::int32_t count);
  void AfterOriginNotification(bool newly, std::string_view sealReason);
  void SealOriginInputs(std::string_view reason);
  void ProcessNotificationOriginRecoveryFrame(const Sample& left, const Sample& right, double now);
  bool ProcessNotificationOriginRecovery(int side, const Sample& sample, double now);
  void CancelNotificationRecoveryInput(std::string_view reason);
  [[nodiscard]] bool InChest(const engine::Vector3& point) const;

  // ---- Head following, recenter and interaction range (..._following.cpp) -------------------------
  void StepMovementAndFollowing(double deltaSeconds, double now);
  void StepWorkspaceFollowing(double deltaSeconds);
  void ResumeWorkspaceFollowing();
  void SuspendWorkspaceFollowing(std::string_view reason);
  void ObserveFollowing();
  void Recenter();
  [[nodiscard]] bool WorkspaceOutsideInteractionRange() const;
  bool CancelOutOfRangeInteractions(double now);
  void RecordMovementObservation(const OxuWorkspaceMovementController::Status& status, bool currentHead,
                                 double now);
  void PresentMovementPhase(const OxuWorkspaceMovementController::Status& status);
  void StepMovementLayout(const OxuWorkspaceMovementController::Status& status, bool current, double deltaSeconds);
  [[nodiscard]] float HeadPitch(const engine::Quaternion& rotation) const;
  // Names the interaction that forbids the workspace to move, in a buffer kept by the runtime
  // (valid until the next call); null when none does.
  const std::string* InteractionStabilityLockReason();
  bool HasAnyActiveInteraction();
  bool OrdinaryBodyTap(const std::string& key);

  // ---- Report upkeep (..._report.cpp) ---------------------------------------------------------------
  void Save();
  [[nodiscard]] OxuReportSources ReportSources() const;
  void ObserveFrame(double now);
  void EntryEvent(std::string_view kind, std::string_view reason, std::string_view source = {},
                  std::string_view target = {}, std::string_view owner = {}, std::uint64_t transaction = 0);
  [[nodiscard]] static report::TransformObservation ObserveTransform(const engine::Ref<engine::Transform>& transform);

  // ---- State, in the order the runtime declares it ----------------------------------------------------
  engine::Ref<xr::CameraRig> rig_;
  engine::Ref<engine::Transform> workspace_;
  engine::Ref<OxuMockWorkspaceView> view_;
  engine::Ref<OxuWorkspacePetHost> petHost_;
  std::array<bool, 2> petConsumesContact_{};
  std::array<bool, 2> petDisplayGranted_{};
  std::unique_ptr<OxuWorkspaceHands> hands_;
  bool visualSurfacesDirty_ = true;
  std::uint64_t boundHandVisualGeometry_ = 0;
  engine::Ref<OxuMockHandSurfaceVisual> handSurfaceVisual_;
  OxuHandSurfaceSampleRows handSurfaceRows_;  // its observations as the last save took them
  OxuHandVisualBindings visualBindings_;  // kept so that rebinding reuses its storage
  std::uint64_t boundVisualRevision_ = 0;  // the bindings' revision the limiter holds
  bool visualSurfacesBound_ = false;
  std::optional<std::string> recoveryContactKey_;
  std::unique_ptr<GestureAttachController> gestures_;
  // The palm attach state as its readers last copied it, one copy per reader so that reading it
  // every frame reuses the texts' storage; a copy holds until its reader runs again.
  struct AttachSnapshots {
    GestureAttachSnapshot ray, visual, hand, fresh, contact, drag;
  };
  AttachSnapshots attachSnapshots_;
  engine::Ref<OxuWorkspaceRayInput> rayInput_;
  std::unique_ptr<OxuWorkspaceRayHandRig> rayHandRig_;
  std::unique_ptr<OxuRayInputReportSource> rayReportSource_;
  std::array<RayObservation, 2> rayReadings_{};
  std::vector<OxuWorkspaceRayInput::SurfaceBinding> rayBindings_;  // kept for its capacity
  std::size_t rayBindingCount_ = 0;                                 // bindings built so far
  std::vector<RaySurfaceInfoPtr> rayHeldSurfaces_;                  // scratch of the binding build
  ScrollViewportInfo rayViewportScratch_;                           // scratch of the binding build
  std::string rayContextToken_;
  std::string raySurfaceBindingContext_;
  bool raySurfaceBindingKnown_ = false;
  std::uint64_t boundRaySurfaceRevision_ = 0;
  std::int32_t rayHeldBindingSide_ = -1;
  std::array<double, 2> nextRayObservation_{};
  std::array<double, 2> lastRayInputTime_{kNaN, kNaN};
  RayPinchController rayPinches_;
  std::array<RaySurfaceInfoPtr, 2> rayLockedSurfaces_{};
  std::array<std::string, 2> rayScrollSources_{};
  std::array<std::uint64_t, 2> raySequences_{};
  std::array<std::uint64_t, 2> lastRayBusinessOperation_{};
  std::array<std::optional<std::string>, 2> lastRayRejectedReason_{};
  std::array<std::uint64_t, 2> lastRayRejectedOperation_{};
  std::array<bool, 2> rayCanGrabSource_{};
  std::array<double, 2> nextRayMotionEvent_{};  // ProxyMoved, DropTargetChanged, SliderPreview rows
  std::array<RayPinchEventKind, 2> lastRayMotionKind_{};
  std::array<bool, 2> rayFrameValid_{};
  std::int32_t backgroundInputSide_ = -1;
  std::int32_t pickerRequestSequence_ = 0;
  std::uint64_t backgroundInputOperation_ = 0;
  // Each hand's drop target of this frame, as the view resolved it from the ray's hit.
  std::array<std::optional<std::string>, 2> rayDropTargets_{};
  // Each hand's scroll viewport and its ray projection of this frame, kept for their capacity.
  std::array<ScrollViewportInfo, 2> rayViewports_{};
  std::array<OxuWorkspaceRayInput::ScrollProjection, 2> rayProjections_{};
  std::array<bool, 2> rayViewportResolved_{};
  std::array<bool, 2> rayProjected_{};
  // The accepted ray scroll of each hand's current operation: signed and absolute sums, the sign
  // of the last delta and how often it reversed.
  std::array<double, 2> rayAcceptedMetres_{};
  std::array<double, 2> rayAcceptedPathMetres_{};
  std::array<int, 2> rayLastDirection_{};
  std::array<int, 2> rayDirectionChanges_{};
  std::string_view backgroundInputRoute_;  // "natural", "ray" or empty
  std::string rayDropScratch_;
  std::string rayEventKind_;  // scratch of the event row kind
  std::string rayIdentityScratch_;
  // Each hand's ray pinch frame and the records it is built from, kept so their texts keep their
  // capacity from frame to frame.
  std::array<RayPinchFrame::Fields, 2> rayFrameFields_{};
  std::array<RayPinchScrollObservation::Fields, 2> rayScrollFields_{};
  std::array<std::optional<RayPinchFrame>, 2> rayFrames_{};
  std::array<RayPinchResult, 2> rayPinchResults_{};  // each hand's last recogniser result, kept likewise
  // Each hand's ray pinch state as its readers last copied it, one copy per reader so that reading
  // it every frame reuses the texts' storage; a copy holds until its reader runs again for the hand.
  struct RaySnapshots {
    RayPinchSnapshot captured, observed, before, after, presented, held;
  };
  std::array<RaySnapshots, 2> raySnapshots_{};
  std::array<std::string, 2> rayCapturedViewportKeys_{};  // each hand's captured viewport, kept likewise
  ScrollViewportInfo bodyTapViewport_;                     // scratch of OrdinaryBodyTap
  std::array<std::string, 2> rayScrollKeys_{};
  std::array<std::string, 2> raySourceIdentities_{};
  std::vector<RayPinchResult> rayResultsScratch_;
  engine::Ref<xr::PassthroughLayer> passthrough_;
  std::array<std::uint64_t, 2> sequences_{};
  std::array<Touch, 2> touch_{};
  std::array<Touch, 2> recoveryTouch_{};
  std::array<bool, 2> raySuppressesContact_{};
  std::array<OxuWorkspaceContactResolver, 2> contactResolvers_{};
  std::array<OxuWorkspaceContactResolver, 2> scrollContactResolvers_{};
  std::unique_ptr<OxuViewContactSurfaces> contactSurfaces_;
  ContactHand contactHand_;  // the resolver's reading of the sample, reused every frame
  std::array<double, 2> nextContactObservation_{};
  std::array<double, 2> nextHoldingObservation_{};
  std::optional<AttachmentFeedbackLease> palmAttachmentFeedback_;
  std::array<std::optional<AttachmentFeedbackLease>, 2> rayAttachmentFeedback_{};
  std::uint64_t attachmentFeedbackGeneration_ = 0;
  std::string feedbackIdentity_;  // scratch of the lease currency check
  std::string stabilityLockReason_;
  AttachmentProgressRingFrame ringFrame_;
  OxuWorkspaceOriginRecovery originRecovery_;
  std::array<std::uint64_t, 2> notificationRecoveryRayOperation_{};
  std::array<std::uint64_t, 2> notificationRecoveryRayGeneration_{};
  std::array<std::uint64_t, 2> notificationRecoveryNearGeneration_{};
  std::uint64_t notificationRecoveryInputGeneration_ = 0;
  std::int32_t notificationRecoveryOwner_ = -1;
  bool notificationRecoveryFrameConsumed_ = false;
  xr::HeadsetDisplay* subscribedOriginDisplay_ = nullptr;
  bool originEventsSubscribed_ = false;
  bool originEverSubscribed_ = false;
  std::int32_t subscribedRecenterCount_ = 0;
  Report report_;
  bool ready_ = false;
  bool focused_ = true;
  bool paused_ = false;
  bool calibrated_ = false;
  bool following_ = false;
  bool ended_ = false;
  bool wasAvailable_ = false;
  bool followSuspended_ = false;
  bool yawFollowing_ = false;
  bool pitchFollowing_ = false;
  bool positionFollowing_ = false;
  bool pendingRecenter_ = false;
  bool interactionRangeCancelled_ = false;
  bool rangePresentationInterrupted_ = false;
  FollowOptions followOptions_;
  OxuWorkspaceMovementController movementController_;
  OxuWorkspaceCalibrationController calibrationController_;
  // The last calibration step's input and its status, kept so that their strings reuse their storage.
  OxuWorkspaceCalibrationController::Observation calibrationObservation_;
  OxuWorkspaceCalibrationController::Status calibrationStatus_;
  engine::Vector3 calibrationRootVelocity_;
  double calibrationRootObserved_ = kNaN;
  double nextStartupObservation_ = 0;
  double nextMovementObservation_ = 0;
  std::string lastStartupObservationState_;
  std::string lastMovementObservationState_;
  std::string observationKey_;  // scratch for the change keys of observation rows
  bool hasStartupObservation_ = false;
  bool hasMovementObservation_ = false;
  float lastMovementObservedAmount_ = 0;
  bool movementSystemBlocked_ = false;
  bool movementLayoutWanted_ = false;
  std::string movementPresentedPhase_;
  bool calibrationCandidate_ = false;
  engine::Vector3 calibrationLeft_;
  engine::Vector3 calibrationRight_;
  engine::Vector3 followVelocity_;
  engine::Vector3 referenceHeadPosition_;
  float referenceYaw_ = 0;
  float referencePitch_ = 0;
  double calibrationStarted_ = 0;
  double calibrationObserved_ = 0;
  double started_ = 0;
  double frameNow_ = 0;
  std::uint64_t revision_ = 1;
  std::uint64_t epoch_ = 1;
  std::uint64_t settingsSession_ = 1;
  // Natural scroll: one recogniser for both hands.
  GestureScrollController scrolls_;
  std::array<std::uint64_t, 2> scrollSequences_{};
  // The sweep step's kept records per hand (see ProcessScroll): their texts keep their storage.
  std::array<GestureScrollFrame::Fields, 2> scrollFields_{};
  std::array<GestureScrollFrame, 2> scrollFrames_{};
  std::array<GestureScrollResult, 2> scrollResults_{};
  std::array<double, 2> nextScrollObservation_{};
  std::array<std::string, 2> scrollReferenceSource_{};
  std::array<engine::Quaternion, 2> scrollHeadReference_{engine::Quaternion::identity, engine::Quaternion::identity};
  std::array<double, 2> lastScrollInputTime_{kNaN, kNaN};
  std::array<double, 2> scrollAcceptedMetres_{};
  std::array<double, 2> scrollAcceptedPathMetres_{};
  std::array<std::int32_t, 2> scrollLastDirection_{};
  std::array<std::int32_t, 2> scrollDirectionChanges_{};
  std::array<std::uint64_t, 2> scrollOperation_{};
  // The last row written per hand, rewritten in place so its texts keep their capacity.
  std::array<report::ScrollStatus, 2> lastNaturalScrollStatus_{};
  std::array<bool, 2> hasNaturalScrollStatus_{};
  std::array<std::string, 2> capturedScrollViewport_{};
  std::array<std::string, 2> capturedScrollIdentity_{};
  std::array<std::uint64_t, 2> capturedScrollGeometry_{};
  std::array<std::uint64_t, 2> capturedScrollRevision_{};
  std::array<std::uint64_t, 2> capturedScrollEpoch_{};
  std::uint64_t naturalScrollOperationSequence_ = 0;
  // Scratch of one scroll frame, kept for its capacity.
  std::string scrollKeyScratch_;
  std::string scrollSourceScratch_;
  ScrollViewportInfo scrollViewportScratch_;
  SettingsSliderController settingsSlider_;
  std::array<std::uint64_t, 2> settingsSequences_{};
  // One settings frame's contact, fields, frame and result per hand, kept for their texts' storage.
  std::array<std::optional<std::string>, 2> settingsContacts_{};
  std::array<SettingsSliderFrame::Fields, 2> settingsFields_{};
  std::array<std::optional<SettingsSliderFrame>, 2> settingsFrames_{};
  std::array<SettingsSliderResult, 2> settingsResults_{};
  std::array<double, 2> nextSettingsObservation_{};
  PickerTouchController pickerTouches_;
  SafariOpenGestureController safariOpens_;
  std::array<std::uint64_t, 2> safariSequences_{};
  std::array<std::string, 2> safariReferenceSource_{};
  std::array<engine::Quaternion, 2> safariHeadReference_{engine::Quaternion::identity, engine::Quaternion::identity};
  std::array<std::uint64_t, 2> pickerSequences_{};
  std::array<std::string, 2> lastPickerReason_{};
  std::string pickerContextToken_;
  // The picker hand step's kept records, one set per hand (see ProcessPickerHand).
  std::array<PickerTouchSnapshot, 2> pickerTouchSnapshots_{};
  std::array<PickerTouchFrame::Fields, 2> pickerTouchFields_{};
  std::array<PickerTouchFrame, 2> pickerTouchFrames_{};
  std::array<PickerTouchResult, 2> pickerTouchResults_{};
  std::array<std::optional<std::string>, 2> pickerContacts_{};
  std::array<double, 2> nextPickerObservation_{};
  std::string lastSettingsFailure_;  // the view's refusal of this frame's slider result, for its row
  std::string reportPath_;
  OxuSessionReportSaver saver_;
  bool terminalSavePending_ = false;
  bool isUpdating_ = false;
  double previousFrameTime_ = kNaN;
  double nextFrameObservation_ = 0;
  double nextContinuousViewEvent_ = 0;
  report::FrameStatus* currentDiagnosticFrame_ = nullptr;
  engine::Vector3 movementLayoutVectorVelocity_;

  // Report blocks kept live and handed to the report as copies at save time.
  FollowStatus followStatus_;
  NotificationRecoveryStatus notificationRecovery_;
  std::string movementLayoutTransition_ = "not observed";

  // Subscriptions.
  engine::Ref<xr::HeadsetManager> focusManager_;
  std::uint64_t focusLostToken_ = 0;
  std::uint64_t focusAcquiredToken_ = 0;
  engine::Ref<xr::HeadsetManager> originManager_;
  std::uint64_t originToken_ = 0;
  std::uint64_t recenterToken_ = 0;
  std::uint64_t buttonToken_ = 0;
  std::uint64_t localToken_ = 0;
  bool viewSubscribed_ = false;
  PetHostFactory petHostFactory_;
  std::uint64_t passthroughToken_ = 0;
};

}  // namespace oxu
