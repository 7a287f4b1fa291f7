#include "runtime/workspace/gesture_workspace_runtime.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene_manager.h"
#include "platform/engine/core/startup_hooks.h"
#include "platform/engine/core/time.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/guid.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/passthrough_layer.h"
#include "platform/xr/rig_camera.h"
#include "runtime/content_mode.h"
#include "runtime/hands/workspace_hands.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "view/hands/hand_surface_visual.h"
#include "view/contact/view_contact_surfaces.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

// Linked with the runtime: whatever uses the runtime also gets its start-up hook.
const engine::StartupHook workspaceRuntimeHook{"OxuGestureWorkspaceRuntime",
                                               [] { OxuGestureWorkspaceRuntime::RunStartupHook(OxuContentMode::IsReal); }};

}  // namespace

OxuGestureWorkspaceRuntime::OxuGestureWorkspaceRuntime() = default;
OxuGestureWorkspaceRuntime::~OxuGestureWorkspaceRuntime() = default;

engine::Ref<OxuGestureWorkspaceRuntime> OxuGestureWorkspaceRuntime::RunStartupHook(bool isReal) {
  if (isReal) return {};
  if (engine::SceneManager::GetActiveScene().path() != ScenePath) return {};
  if (engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true)) return {};
  auto host = engine::GameObject::Create(std::string(ObjectName));
  engine::Object::DontDestroyOnLoad(host);
  return host->AddComponent<OxuGestureWorkspaceRuntime>();
}

// Time since start-up on the engine clock: it moves on even through a frame of zero length.
double OxuGestureWorkspaceRuntime::Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

bool OxuGestureWorkspaceRuntime::Finite(const engine::Vector3& value) {
  return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

engine::Ref<engine::Transform> OxuGestureWorkspaceRuntime::Head() const {
  if (!rig_) return {};
  return rig_->centerEyeAnchor();
}

std::optional<engine::Pose> OxuGestureWorkspaceRuntime::HeadPose() const {
  const auto head = Head();
  if (!head) return std::nullopt;
  return engine::Pose{head->position(), head->rotation()};
}

bool OxuGestureWorkspaceRuntime::HeadAnchorFinite() const {
  const auto head = Head();
  if (!head) return false;
  const engine::Vector3 p = head->position();
  const engine::Quaternion q = head->rotation();
  if (!Finite(p) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
    return false;
  }
  return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-8F;
}

bool OxuGestureWorkspaceRuntime::CanUseCurrentHeadPose() const {
  return !paused_ && focused_ && !ended_ && report_.headTracked && report_.inputAvailable && rig_ && Head() &&
         HeadAnchorFinite();
}

bool OxuGestureWorkspaceRuntime::HeadTracked() const {
  const auto manager = xr::HeadsetManager::instance();
  return manager && manager->isHmdPresent() && manager->isCenterEyePositionTracked() &&
         manager->isCenterEyeOrientationTracked();
}

bool OxuGestureWorkspaceRuntime::ManagerHasFocus() const {
  const auto manager = xr::HeadsetManager::instance();
  return manager && manager->hasInputFocus() && manager->hasVrFocus();
}

// ---- Start ------------------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::Start() { StartCoroutine(Run()); }

engine::Routine OxuGestureWorkspaceRuntime::Run() {
  started_ = Now();
  report_.runId = engine::Guid::NewGuid().ToString(engine::GuidFormat::Hyphenated);
  report_.appVersion = engine::Application::version();
  reportPath_ = (std::filesystem::path(engine::Application::persistentDataPath()) /
                 std::string(OxuSessionReportSaver::FileName))
                    .string();
  saver_.SetReportPath(reportPath_);
  const double deadline = started_ + RigWaitSeconds;
  for (;;) {
    rig_ = engine::Object::FindObjectOfType<xr::CameraRig>();
    if (rig_ || Now() >= deadline) break;
    co_yield nullptr;
  }
  if (!rig_) {
    Fail("XR_RIG_MISSING");
    co_return;
  }
  try {
    StartScene();
  } catch (const engine::InvalidOperationException& error) {
    Fail(error.what());
  } catch (const std::exception& error) {
    Fail(engine::ErrorTypeName(error));
  }
}

void OxuGestureWorkspaceRuntime::StartScene() {
  for (const auto& camera : rig_->gameObject()->GetComponentsInChildren<xr::RigCamera>(true)) {
    camera->set_clearFlags(xr::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(engine::Color{0.0F, 0.0F, 0.0F, 0.0F});
  }

  const auto manager = xr::HeadsetManager::instance();
  if (!manager) throw engine::InvalidOperationException("OVR_MANAGER_MISSING");
  manager->set_passthroughEnabled(true);
  passthrough_ = gameObject()->AddComponent<xr::PassthroughLayer>();
  passthrough_->set_overlayType(xr::OverlayType::Underlay);
  passthroughToken_ = passthrough_->passthroughLayerResumed.Subscribe([this] { report_.passthroughResumed = true; });

  auto root = engine::GameObject::Create("WorkspaceRoot");
  workspace_ = root->transform();
  workspace_->SetParent(transform(), false);
  view_ = root->AddComponent<OxuMockWorkspaceView>();

  auto font = engine::Resources::Load<engine::Font>(FontPath);
  if (!font) throw engine::InvalidOperationException("WORKSPACE_FONT_MISSING");
  view_->Initialize(font);
  view_->SetFollowing(false);

  if (PetEnabled()) AddAndBindPetHost();

  SubscribeView();
  hands_ = std::make_unique<OxuWorkspaceHands>(rig_);
  gestures_ = std::make_unique<GestureAttachController>();
  CreateRayInput();
  AddHandSurfaceVisual();
  BindVisualSurfaces();
  handSurfaceVisual_->SetPetSurface(petHost_ ? petHost_->VisibleSurface() : engine::Ref<OxuPetVisibleSurfaceService>{});
  SubscribeFocus();
  calibrationController_.Reset("COLD_START");
  // Shown but not completed; the prompt waits for the first frame that finds the head usable.
  view_->SetCalibration(false, false, false, 0.0F);
  view_->SetCalibrationPreparation(true, false);
  ready_ = true;
  SubscribeOriginEvents();
  report_.state = "calibrating";
  Save();
}

void OxuGestureWorkspaceRuntime::SubscribeView() {
  if (!view_ || viewSubscribed_) return;
  buttonToken_ = view_->ButtonRequested.Subscribe([this](const std::string& key) { Button(key); });
  localToken_ = view_->LocalInteraction.Subscribe([this](const std::string& value) { LocalEvent(value); });
  viewSubscribed_ = true;
}

void OxuGestureWorkspaceRuntime::UnsubscribeView() {
  if (!viewSubscribed_) return;
  viewSubscribed_ = false;
  if (!view_) return;
  view_->ButtonRequested.Unsubscribe(buttonToken_);
  view_->LocalInteraction.Unsubscribe(localToken_);
}

void OxuGestureWorkspaceRuntime::SubscribeFocus() {
  focusManager_ = xr::HeadsetManager::instance();
  if (!focusManager_) return;
  focusLostToken_ = focusManager_->inputFocusLost.Subscribe([this] { FocusLost(); });
  focusAcquiredToken_ = focusManager_->inputFocusAcquired.Subscribe([this] { FocusAcquired(); });
}

void OxuGestureWorkspaceRuntime::UnsubscribeFocus() {
  if (focusManager_) {
    focusManager_->inputFocusLost.Unsubscribe(focusLostToken_);
    focusManager_->inputFocusAcquired.Unsubscribe(focusAcquiredToken_);
  }
  focusManager_ = {};
}

// ---- Frame step -------------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::Update() { FrameStep(); }

void OxuGestureWorkspaceRuntime::FrameStep() {
  // The engine clock stands still within a replayed frame; the step's own cost is wall time.
  const auto startedAt = std::chrono::steady_clock::now();
  currentDiagnosticFrame_ = nullptr;
  isUpdating_ = true;
  try {
    FrameSteps();
  } catch (...) {
    FinishFrame(startedAt);
    throw;
  }
  FinishFrame(startedAt);
}

void OxuGestureWorkspaceRuntime::FrameSteps() {
  petDisplayGranted_ = {};
  if (!ready_ || !rig_) return;
  const double now = Now();
  frameNow_ = now;
  notificationRecoveryFrameConsumed_ = false;
  ObserveFrame(now);

  report_.headTracked = HeadTracked();
  const bool available =
      focused_ && !paused_ && !ended_ && ManagerHasFocus() && report_.headTracked && HeadAnchorFinite();
  if (wasAvailable_ && !available) Interrupt(now);
  wasAvailable_ = available;
  report_.inputAvailable = available;
  originRecovery_.ObserveHeadValidity(available);
  if (currentDiagnosticFrame_ != nullptr) currentDiagnosticFrame_->available = available;

  const Sample& left = hands_->Read(0, available);
  report_.RecordHand(0, left);
  const Sample& right = hands_->Read(1, available);
  report_.RecordHand(1, right);
  movementSystemBlocked_ = left.systemGesture || right.systemGesture;

  if (!available) {
    movementController_.Suspend("current XR input unavailable");
    SuspendCalibration("HEAD_POSE_UNAVAILABLE");
    if (ended_) return;
    ClearSurfaceInput();
    if (ended_) return;
  } else if (originRecovery_.RequiresManualRecovery()) {
    InterruptPetTouch();
    petConsumesContact_ = {};
    movementController_.Suspend("origin recovery pending");
    if (!TryCalibrateInitialOrigin(left, right, now)) {
      SuspendCalibration("ORIGIN_PENDING");
      ProcessNotificationOriginRecoveryFrame(left, right, now);
      HandVisuals(left, right);
    }
  } else if (calibrated_) {
    if (!CalibratedBranch(left, right, now)) return;
  } else {
    ClearSurfaceInput();
    UpdateCalibration(left, right, now);
  }
  if (now >= saver_.NextSave()) Save();
}

bool OxuGestureWorkspaceRuntime::CalibratedBranch(const Sample& left, const Sample& right, double now) {
  if (pendingRecenter_) Recenter();
  StepMovementAndFollowing(engine::Time::unscaledDeltaTime(), now);
  if (calibrated_ && WorkspaceOutsideInteractionRange()) {
    InterruptPetTouch();
    petConsumesContact_ = {};
    CancelOutOfRangeInteractions(now);
    if (!rangePresentationInterrupted_) InterruptRayPointer("WORKSPACE_OUT_OF_RANGE");
    rangePresentationInterrupted_ = true;
    if (view_) view_->ClearAllAttachmentProgress();
    TouchRecovery(0, left, now);
    TouchRecovery(1, right, now);
    HandVisuals(left, right);
    return true;
  }
  interactionRangeCancelled_ = false;
  rangePresentationInterrupted_ = false;
  if (calibrated_) {
    PrepareRayInput();
    ProcessRayHand(0, left, now);
    if (!notificationRecoveryFrameConsumed_) ProcessRayHand(1, right, now);
  }
  if (notificationRecoveryFrameConsumed_) {
    InterruptPetTouch();
    petConsumesContact_ = {};
    HandVisuals(left, right);
    return true;
  }
  return InteractionSequence(left, right, now);
}

bool OxuGestureWorkspaceRuntime::InteractionSequence(const Sample& left, const Sample& right, double now) {
  if (!raySuppressesContact_[0]) TouchRecovery(0, left, now);
  if (!raySuppressesContact_[1]) TouchRecovery(1, right, now);
  if (ended_) {
    Save();
    return false;
  }
  ProcessPetFrame(left, right, now);
  // A hand the pet consumed takes no content contact in this frame.
  if (!petConsumesContact_[0]) ProcessHand(0, left, now);
  if (!petConsumesContact_[1]) ProcessHand(1, right, now);
  if (gestures_) Handle(gestures_->AdvanceTime(now));
  HandleRayResults(now);
  UpdateDragPresentation();
  PrepareRayInput();
  RefreshRayFeedback();
  if (visualSurfacesDirty_ || (view_ && boundHandVisualGeometry_ != view_->RaySurfaceRevision())) {
    BindVisualSurfaces();
  }
  UpdateSurfaceVisual(0, left);
  UpdateSurfaceVisual(1, right);
  return true;
}

void OxuGestureWorkspaceRuntime::HandVisuals(const Sample& left, const Sample& right) {
  if (visualSurfacesDirty_) BindVisualSurfaces();
  UpdateSurfaceVisual(0, left);
  UpdateSurfaceVisual(1, right);
}

void OxuGestureWorkspaceRuntime::FinishFrame(std::chrono::steady_clock::time_point startedAt) {
  const double inputMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
  auto& diagnostics = report_.diagnostics;
  if (inputMilliseconds > diagnostics.maximumInputMilliseconds) diagnostics.maximumInputMilliseconds = inputMilliseconds;
  if (currentDiagnosticFrame_ != nullptr) currentDiagnosticFrame_->inputMilliseconds = inputMilliseconds;
  isUpdating_ = false;
  const bool terminalPending = saver_.TakeTerminalSavePending() || terminalSavePending_;
  terminalSavePending_ = false;
  if (terminalPending) {
    report_.inputAvailable = false;
    Save();
  }
}

// ---- Late step --------------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::LateUpdate() { LateStep(); }

void OxuGestureWorkspaceRuntime::LateStep() {
  if (!ready_) return;  // a failed start stays inert
  const double now = Now();
  const auto* engine = engine::Engine::TryCurrent();
  if (engine != nullptr && engine->isPlaying() && report_.inputAvailable) {
    report_.headTracked = HeadTracked();
    if (!report_.headTracked || !ManagerHasFocus() || !HeadAnchorFinite()) {
      report_.inputAvailable = false;
      wasAvailable_ = false;
      Interrupt(now);
    }
  }
  if (!CanUseCurrentHeadPose()) {
    movementController_.Suspend("head or input unavailable at render");
    SuspendWorkspaceFollowing("head or input unavailable at render");
  }
  if (!view_) return;
  if (!calibrated_ || !CanUseCurrentHeadPose()) {
    view_->ClearAllAttachmentProgress();
  } else {
    PoseAttachProgress(now);
  }
}

// ---- Engine callbacks ---------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::OnEnable() { SubscribeOriginEvents(); }

void OxuGestureWorkspaceRuntime::OnDisable() {
  InterruptPet();
  UnsubscribeOriginEvents();
  if (ready_ && !ended_) {
    InterruptPalmAttach(GestureCancellationReason::Explicit, frameNow_);
    ResetTouches(true);
    calibrationCandidate_ = false;
    SuspendCalibration("RUNTIME_DISABLED");
  }
  // After the input reset, so the recovery status names the disabling as its reason.
  CancelNotificationRecoveryInput("runtime disabled");
  SuspendWorkspaceFollowing("runtime disabled");
  report_.inputAvailable = false;
  wasAvailable_ = false;
  if (view_) view_->ClearAllAttachmentProgress();
}

void OxuGestureWorkspaceRuntime::OnDestroy() {
  InterruptPet();
  UnsubscribeOriginEvents();
  CancelNotificationRecoveryInput("runtime destroyed");
  UnsubscribeFocus();
  if (view_) view_->ClearAllAttachmentProgress();
  UnsubscribeView();
  if (passthrough_) passthrough_->passthroughLayerResumed.Unsubscribe(passthroughToken_);
  InterruptRayPointer("APP_CLOSED");
  if (hands_) hands_->Dispose();
  if (!ended_ && ready_) {
    report_.state = "closed";
    Save();
  }
  const bool terminalPending = saver_.TakeTerminalSavePending() || terminalSavePending_;
  terminalSavePending_ = false;
  if (terminalPending) {
    report_.inputAvailable = false;
    Save();
  }
  saver_.Dispose();
}

void OxuGestureWorkspaceRuntime::OnApplicationPause(bool paused) {
  paused_ = paused;
  if (paused) Interrupt(Now());
}

void OxuGestureWorkspaceRuntime::OnApplicationFocus(bool focused) {
  focused_ = focused;
  if (!focused) Interrupt(Now());
}

}  // namespace oxu
