#pragma once
// OxuMockWorkspaceView: the local mock workspace the user sees in passthrough. One scene component,
// initialised once with a font; it builds its panels from code as world-space canvases at scale
// 0.001 (one canvas unit is one millimetre).
//
// The view never calls the runtime. It answers the runtime's and the input code's calls, changes
// its own presentation and reports through two string events. Its behaviour is split by seam
// across collaborator sources (activation router, panel factory, slot layout, wings, surface
// registry, scroll viewports, calibration presentation); the fields below are the one shared state
// of all of them, kept in this declared order. They are public so that the collaborators and the
// view's diagnostics can read them; callers outside the view use the operations.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/event.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine_scheduler.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/app.h"
#include "view/workspace/geometry_parameters.h"
#include "view/surfaces/interaction_keys.h"
#include "view/surfaces/interaction_surface_info.h"
#include "view/workspace/layout_flight.h"
#include "view/workspace/layout_pose.h"
#include "view/mock_instance.h"
#include "view/surfaces/ray_drop_surface_info.h"
#include "view/surfaces/ray_geometry_state.h"
#include "view/surfaces/ray_refresh_rows.h"
#include "view/picker/safari_picker_feature.h"
#include "view/settings/panel/settings_feature.h"
#include "view/demo_mode/demo_feature.h"
#include "view/background/background_list_feature.h"
#include "view/drag/drag_and_drop_feature.h"
#include "view/surfaces/ray_surface_info.h"
#include "view/surfaces/scroll_surface_info.h"
#include "view/scroll/scroll_viewport_info.h"
#include "view/surfaces/surface.h"
#include "view/surfaces/touch_answer_memo.h"
#include "view/surfaces/surface_contact_info.h"
#include "view/feedback/attachment_progress_ring_frame.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuDemoNotificationView;
class OxuCalibrationBoundsGraphic;
class OxuAttachmentProgressRing;

class OxuMockWorkspaceView : public engine::MonoBehaviour {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;
  using Quaternion = engine::Quaternion;
  using Color = engine::Color;
  using Rect = engine::Rect;
  using RectRef = engine::Ref<engine::RectTransform>;
  using TextRef = engine::Ref<engine::Text>;
  // The shared records under the names the rest of the system uses for them.
  using Surface = oxu::Surface;
  using App = oxu::App;
  using MockInstance = oxu::MockInstance;
  using Pose = LayoutPose;
  using Flight = LayoutFlight;
  using GeometryParameters = oxu::GeometryParameters;
  using InteractionSurfaceInfo = oxu::InteractionSurfaceInfo;
  using RaySurfaceInfo = oxu::RaySurfaceInfo;
  using RayDropSurfaceInfo = oxu::RayDropSurfaceInfo;
  using RayGeometryState = oxu::RayGeometryState;
  using SurfaceContactInfo = oxu::SurfaceContactInfo;
  using ScrollViewportInfo = oxu::ScrollViewportInfo;
  using ScrollSurfaceInfo = oxu::ScrollSurfaceInfo;
  using InstancePtr = std::shared_ptr<MockInstance>;
  using RayList = std::vector<RaySurfaceInfoPtr>;

  OxuMockWorkspaceView();
  ~OxuMockWorkspaceView() override;

  // ---- Life cycle -------------------------------------------------------------------------
  // One-time set-up; a second call does nothing. A null font loads "OxuKeyboard/KeyboardFont".
  void Initialize(std::shared_ptr<engine::Font> font);
  void UpdateStatus(std::string_view message, std::string_view mode = {});

  // ---- Events (ButtonRequested, LocalInteraction: the last two fields) ----------------------
  // Raises LocalInteraction when it has subscribers.
  void Emit(const std::string& text);

  // ---- Activation ---------------------------------------------------------------------------
  bool Activate(const std::string& sourceKey);     // touch tap
  bool ActivateRay(const std::string& sourceKey);  // ray click

  // ---- Page and identity queries ------------------------------------------------------------
  [[nodiscard]] InstancePtr InstanceForSource(std::string_view key) const;
  [[nodiscard]] std::optional<std::string> SourceIdentity(std::string_view sourceKey) const;
  // SourceIdentity written into a caller's buffer (cleared when there is none), so per-frame
  // queries reuse its capacity. Returns whether the source has an identity.
  bool AssignSourceIdentity(std::string& identity, std::string_view sourceKey) const;
  [[nodiscard]] bool IsSourceCurrent(std::string_view sourceKey) const;
  [[nodiscard]] Vector3 SourceWorldCenter(std::string_view sourceKey) const;
  [[nodiscard]] static bool SameOrder(const std::vector<std::string>& a, const std::vector<std::string>& b);
  [[nodiscard]] InstancePtr UpperInstance() const { return upper; }
  [[nodiscard]] InstancePtr LowerInstance() const { return lower; }
  [[nodiscard]] bool IsCalibrated() const { return calibrated; }
  [[nodiscard]] bool HasCompletedCalibration() const { return initialCalibrationCompleted; }
  [[nodiscard]] bool IsSingleTilted() const { return tiltedSingle; }
  [[nodiscard]] bool IsAnimating() const { return layoutAnimating || safariAnimating; }
  [[nodiscard]] bool IsDragging() const { return drag.IsDragging(); }
  [[nodiscard]] std::uint64_t ScrollGeometryEpoch() const { return scrollGeometryEpoch; }
  [[nodiscard]] std::string LayoutState() const;
  [[nodiscard]] bool IsInitialized() const { return initialized; }
  [[nodiscard]] const App* FindApp(std::string_view appId) const;

  // ---- Slot layout, page content and animation ----------------------------------------------
  void ApplyLayout(bool animated);
  void UpdateContent();
  void RefreshInstance(const SurfacePtr& panel, const InstancePtr& page);
  void UpdateContentGeometry();
  void SetContentRects(const SurfacePtr& panel, bool dual, const InstancePtr& page);
  void ApplyContentScroll(const SurfacePtr& panel, const InstancePtr& page, bool dual);
  void CalculateDualCenters(Vector3& upperPosition, Vector3& lowerPosition) const;
  [[nodiscard]] std::shared_ptr<Pose> PreparePose(const RectRef& rect, const Vector3& endPosition,
                                                  const Quaternion& endRotation, const Vector2& endSize) const;
  static void FinishPose(const Pose& pose);
  void RenderLayoutPoses(const std::vector<std::shared_ptr<Pose>>& poses, float progress);
  engine::Routine AnimateLayout(std::vector<std::shared_ptr<Pose>> poses);
  void PrepareCommitFlights(const std::vector<std::shared_ptr<Pose>>& poses);
  [[nodiscard]] static std::shared_ptr<Flight> NewFlight(const SurfacePtr& surface, const Vector3& end,
                                                         const Quaternion& endRotation, const Vector2& endSize,
                                                         const Vector3& endScale);
  static void RenderFlight(const std::shared_ptr<Flight>& flight, float t);
  void FinishCommitFlights();
  // The body of a page (heading, open or done text, tail) and the long section appended to it.
  [[nodiscard]] std::string PageBody(const MockInstance& page) const;

  // ---- Side wings, movement fold and pet area -----------------------------------------------
  [[nodiscard]] GeometryParameters& Geometry() { return geometry; }
  [[nodiscard]] const GeometryParameters& Geometry() const { return geometry; }
  void RegisterWing(const RectRef& rect, bool right, const Vector3& centre);
  [[nodiscard]] Vector3 WingCenter(bool right, float pageWidth) const;
  [[nodiscard]] Vector3 MovementWingCenter(bool right, float pageWidth) const;
  [[nodiscard]] Vector3 MovementWingTargetCenter(bool right, float pageWidth) const;
  [[nodiscard]] Quaternion MovementWingRotation(bool right) const;
  // The same with the target yaw already found: its search is the costly part, and one reading of
  // the wings serves both sides.
  [[nodiscard]] Vector3 MovementWingTargetCenter(bool right, float pageWidth, float targetYaw) const;
  // Both sides' target centres from one solve: they differ only in the sign of x and in height.
  void MovementWingTargetCenters(float pageWidth, float targetYaw, Vector3& left, Vector3& right) const;
  [[nodiscard]] Quaternion MovementWingRotation(bool right, float targetYaw) const;
  [[nodiscard]] Quaternion MovementWingTargetRotation(bool right) const;
  [[nodiscard]] float MovementWingTargetYaw() const;
  void SetMovementLayout(float amount);
  [[nodiscard]] float MovementLayoutAmount() const { return movementLayoutAmount; }
  void ApplyMovementWing(const std::vector<RectRef>& elements, bool right, float pageWidth);
  void AddWingPoses(std::vector<std::shared_ptr<Pose>>& poses, const std::vector<RectRef>& elements, bool right,
                    float pageWidth) const;
  void RegisterPetActivityBounds(const engine::Bounds& bounds);
  [[nodiscard]] RectRef PetReservedRect() const { return petReservedRect; }
  [[nodiscard]] Vector3 PetReservedOffset() const;
  [[nodiscard]] Vector3 PetActivityWingPoint(int index, const Quaternion& rotation) const;
  void WingFiniteExtents(bool right, const Quaternion& rotation, Vector3& minimum, Vector3& maximum) const;
  [[nodiscard]] float WingPerspectiveSpan(bool right, const Quaternion& rotation, float depth, float slope,
                                          float margin) const;
  [[nodiscard]] float CentralReferenceHorizontalSlope(float pageWidth) const;
  [[nodiscard]] Vector3 ShoulderReferenceEyeLocal() const;
  [[nodiscard]] float CurrentPageWidth() const;
  void SetFollowing(bool value);
  [[nodiscard]] bool IsFollowing() const { return following; }
  [[nodiscard]] static float FiniteOr(float value, float fallback, float minimum, float maximum);
  // Sets a label's text only when it differs, so texts rewritten every frame do not allocate.
  // Gives the label `text` unless it shows it already; true when the label changed.
  static bool AssignText(const TextRef& label, std::string_view text);
  [[nodiscard]] static Rect LocalBounds(const RectRef& element);

  // ---- Surface registry (touch and ray) -----------------------------------------------------
  [[nodiscard]] const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& InteractionSurfaces();
  [[nodiscard]] std::optional<std::string> ContactSource(const Vector3& worldPoint, float depthTolerance);
  [[nodiscard]] std::optional<std::string> RecoveryContactSource(const Vector3& worldPoint, float depthTolerance);
  bool TryGetSurface(std::string_view key, RectRef& surface) const;
  bool TryGetSurfaceContact(std::string_view key, const Vector3& worldPoint, SurfaceContactInfo& info) const;
  [[nodiscard]] SurfacePtr SurfaceForSource(std::string_view key) const;
  [[nodiscard]] Rect VisibleRegion(const RectRef& surface) const;
  void SetContactFeedback(int side, std::string_view key, const Vector3& worldContact);
  void SetContactFeedback(std::string_view key, const Vector3& worldContact) { SetContactFeedback(0, key, worldContact); }
  void ClearContactFeedback(int side);
  void ClearContactFeedback();
  void ResetSurfaceColors();
  [[nodiscard]] RayList RaySurfaces();
  // The view's own list, refreshed: valid until the next ray query; copy what must outlive it.
  [[nodiscard]] const RayList& RaySurfaceList();
  [[nodiscard]] std::uint64_t RaySurfaceRevision();
  // Whatever changes what the ray surfaces are made of says so here; the next ray query then
  // rebuilds and compares them (objects shown or hidden directly are noticed on their own).
  void MarkRaySurfacesChanged() noexcept { rayRefreshRows.dirty = true; }
  bool TryGetRaySurface(std::string_view key, RaySurfaceInfoPtr& info);
  bool TryGetRaySourceIdentity(std::string_view key, std::string& identity);

  // ---- Scroll viewports and deltas ----------------------------------------------------------
  bool TryGetScrollViewport(std::string_view sourceKey, ScrollViewportInfo& info);
  [[nodiscard]] bool IsScrollViewportCurrent(std::string_view logicalKey, std::string_view identity,
                                             std::uint64_t geometryEpoch);
  [[nodiscard]] bool IsPointInsideScrollViewport(std::string_view sourceKey, const Vector3& worldPoint,
                                                 float depthTolerance);
  bool TryGetScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame);
  bool TryGetRayScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame);
  bool TryScrollSurface(std::string_view key, const Vector3& worldPoint, ScrollSurfaceInfo& info);
  bool ApplyScrollDelta(std::string_view logicalSource, float deltaMetres);
  bool ApplyRayScrollDelta(std::string_view logicalSource, float deltaMetres);
  void ScrollContent(std::string_view sourceKey, float normalizedDelta);
  [[nodiscard]] RectRef ContentViewport(const SurfacePtr& surface) const;
  [[nodiscard]] float ContentHeight(const SurfacePtr& surface) const;

  // ---- Calibration presentation -------------------------------------------------------------
  void SetCalibration(bool ready, bool leftTracked, bool rightTracked, float progress);
  void SetCalibrationPreparation(bool preparing, bool promptVisible);
  void SetCalibrationDiagnostics(std::string_view left, std::string_view right, std::string_view preparation,
                                 float progress);
  void SetCalibrationPromptPose(const engine::Pose& currentHead);
  void SetCalibrationGuide(const engine::Pose& headYawReference, const Vector3& minimum, const Vector3& maximum);
  void SetNotificationRecoveryPending(bool pending);
  [[nodiscard]] bool CalibrationNotificationRecoveryAllowed() const {
    return !calibrated && initialCalibrationCompleted && notificationRecoveryPending;
  }
  void ApplyCalibrationPreparationVisibility();

  // ---- Attach, drag, drop and commit ----------------------------------------------------------
  // Grab queries.
  [[nodiscard]] bool CanGrab(std::string_view sourceKey) const;
  [[nodiscard]] std::optional<std::string> GrabContactSource(const Vector3& worldPoint, float depthTolerance) const;
  // Whether the open Safari tab picker covers the point for touch.
  [[nodiscard]] bool IsSafariPickerOccluding(const Vector3& worldPoint) const { return picker.Occludes(worldPoint); }
  // Drag presentation: the palm route every frame while a source is timed (progress < 1) or held.
  void SetDrag(const std::string& sourceKey, const Vector3& worldProxy, float progress);
  void SetDragTrackingAvailable(bool available);
  // The palm route's target under the proxy, with the release band's hysteresis.
  [[nodiscard]] std::optional<std::string> DropTarget(const Vector3& worldProxy, const std::string& sourceKey);
  void UpdateHeldDrag(const Vector3& rawProxy, const std::string& sourceKey, double now);
  void StopEdgeScroll();
  // The ray route: drop surfaces for the ray pointer (a new list on every call), the lease a ray
  // hit takes on one target, the held card while a ray times or holds it, edge scrolling.
  [[nodiscard]] bool RayDropSourceValid(std::string_view sourceKey, std::string_view identity);
  const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& GetRayDropSurfaces(std::string_view sourceKey,
                                                                                  std::string_view expectedSourceIdentity);
  bool ResolveRayDropTarget(std::string_view sourceKey, std::string_view expectedSourceIdentity,
                            std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                            std::uint64_t expectedRaySurfaceRevision, std::optional<std::string>& targetKey);
  void SetRayDragDisplay(const std::string& sourceKey, const Vector3& displayPoint, float progress,
                         const std::optional<std::string>& validatedTargetKey, bool hasCurrentHit);
  void UpdateHeldRay(const std::string& sourceKey, std::string_view expectedSourceIdentity, std::string_view hitSurfaceKey,
                     const Vector3& sdkHitWorldPoint, std::uint64_t expectedRaySurfaceRevision, double now);
  // Ending a drag. Commit is true when the drop was carried out (or the source put back).
  bool Commit(const std::string& sourceKey, const std::string& targetKey);
  void CancelDrag(std::string_view reason);
  void ClearDrag(bool preserveProxy);
  void ClearDropCache();
  // Placement, shared with the tab picker.
  [[nodiscard]] bool ValidPlacementTarget(std::string_view key) const;
  void PlacePreparedInstance(const std::string& sourceKey, const std::string& targetKey, const InstancePtr& next);
  [[nodiscard]] InstancePtr NewInstance(std::string_view appId) const;
  InstancePtr TakeRetained(std::string_view appId);
  void Retain(const InstancePtr& page);
  static void CopyPose(const SurfacePtr& source, const SurfacePtr& destination);
  // Drag exemptions for activation and scrolling.
  [[nodiscard]] bool OtherContentDuringDrag(std::string_view key) const;
  [[nodiscard]] bool OtherScrollContentDuringDrag(std::string_view logicalSource) const;
  [[nodiscard]] bool OtherRayContent(std::string_view key) const;
  [[nodiscard]] bool IsRayDragging() const { return drag.IsRayDragging(); }
  [[nodiscard]] const std::optional<std::string>& HighlightTarget() const { return drag.HighlightTarget(); }
  [[nodiscard]] bool DropTargetInReleaseBand() const { return drag.DropTargetInReleaseBand(); }
  [[nodiscard]] bool DragTrackingAvailable() const { return drag.TrackingAvailable(); }
  [[nodiscard]] const std::vector<InstancePtr>& RetainedInstances() const { return retainedInstances; }
  // The targets of a source, in the order the target search walks them.
  std::span<const DropTargetRegion> BuildTargetsFor(std::string_view sourceKey);
  [[nodiscard]] std::span<const DropTargetRegion> Targets() const { return drag.Targets(); }
  // The point a user would touch on the surface or drop target a key names (the centre of its
  // visible region) and the surface's normal towards the user. For scripted sessions and probes.
  bool TryGetInteractionPoint(std::string_view key, Vector3& point, Vector3& normal);

  // ---- Held card and drop target visuals ------------------------------------------------------
  [[nodiscard]] Vector3 RawDropWorldPoint() const { return drag.RawDropWorldPoint(); }
  [[nodiscard]] Vector3 HeldCardWorldPoint() const;
  [[nodiscard]] bool HeldDropCueVisible() const;
  [[nodiscard]] bool HeldCardVisible() const;
  [[nodiscard]] float HeldCardSide() const { return drag.HeldCardSide(); }
  [[nodiscard]] bool HasReturnProxyTarget() const { return drag.HasReturnProxyTarget(); }
  [[nodiscard]] Vector3 LastReturnProxyWorldPoint() const { return drag.LastReturnProxyWorldPoint(); }

  // ---- Background application list --------------------------------------------------------------
  void ConfigureBackgroundOrderPersistence(std::string_view preferenceKey);
  void LoadBackgroundOrder();
  bool TryConfigureBackgroundOrder(const std::vector<std::string>& appIds, bool persist);
  void SaveBackgroundOrder();
  bool CommitBackgroundOrder(const std::string& sourceKey, const std::string& targetKey);
  void LocateBackgroundEntry(std::string_view appId);
  void ScrollBackground(int delta);
  bool MoveBackgroundViewport(int delta);
  bool SetBackgroundPixelOffset(float pixels, bool emit);
  bool SetBackgroundDisplayOffset(float pixels, bool emit, bool allowElastic, bool synchronizeMotion);
  bool ApplyBackgroundScrollDelta(float deltaMetres, double now);
  void ReleaseBackgroundScroll(double now);
  void BrakeBackgroundScroll(double now);
  void CancelBackgroundScroll(std::string_view reason, bool settleImmediately);
  bool AdvanceBackgroundScrollMotion(float deltaSeconds);
  void AdvanceBackgroundScrollAnimation(float deltaSeconds);
  // A scroll of "background:list" through the generic scroll entry: the offset moves by the delta
  // at once (reported, no overshoot, motion model reset). False when nothing moved.
  bool ApplyBackgroundListDelta(float deltaMetres);
  [[nodiscard]] float BackgroundMaximumOffset() const;
  [[nodiscard]] SurfacePtr VisibleEntry(std::string_view appId) const;
  [[nodiscard]] SurfacePtr BackgroundModule(std::string_view appId) const;
  [[nodiscard]] Vector3 FutureBackgroundEntryPosition(const SurfacePtr& entry) const;
  [[nodiscard]] Vector3 BackgroundPoint(const Vector2& pixels) const;
  void UpdateBackground();
  [[nodiscard]] const std::vector<std::string>& BackgroundAppOrder() const { return background.Order(); }
  [[nodiscard]] std::int32_t BackgroundViewportOffset() const { return background.ViewportOffset(); }
  [[nodiscard]] float BackgroundScrollOffsetMetres() const { return background.PixelOffset() * 0.001F; }
  [[nodiscard]] std::int32_t BackgroundOrderRevision() const { return background.OrderRevision(); }
  [[nodiscard]] std::int32_t BackgroundOrderSaveCount() const { return background.SaveCount(); }
  [[nodiscard]] bool LastBackgroundCommitChanged() const { return background.LastCommitChanged(); }
  [[nodiscard]] const std::optional<std::string>& BackgroundOrderLoadFailure() const { return background.LoadFailure(); }
  [[nodiscard]] bool BackgroundEdgeScrolling() const;
  [[nodiscard]] float BackgroundEdgeDirection() const { return drag.EdgeDirection(); }
  [[nodiscard]] const std::optional<std::string>& BackgroundReturnHighlightApp() const { return background.ReturnHighlightApp(); }
  [[nodiscard]] float BackgroundMotionVelocityMetresPerSecond() const;
  [[nodiscard]] std::string BackgroundMotionPhase() const;
  [[nodiscard]] bool BackgroundMotionActive() const;

  // ---- Demo mode (the feature object `demo`) ----------------------------------------------------
  // The "button:demo" entry: true when demo mode is on afterwards; a refusal leaves its code
  // ("DEMO_NOT_READY", "DEMO_TRANSITION_IN_PROGRESS") in `failure` and changes nothing.
  bool EnterDemoMode(std::string* failure = nullptr);
  // Restores the saved workspace; `reason` is the status shown afterwards (none: the default).
  bool ExitDemoMode(std::optional<std::string_view> reason = std::nullopt);
  // Drops the saved workspace without restoring it.
  void ReleaseDemoState();
  [[nodiscard]] bool DemoActive() const { return demo.Active(); }
  [[nodiscard]] std::uint64_t DemoTransitionGeneration() const { return demo.TransitionGeneration(); }
  bool ActivateDemoMusic(std::string_view key);
  // The notification panel's frame with the local time.
  void TickDemoNotification(float dt);
  void BuildDemoEntry(const Vector3& centre, const Quaternion& rotation);

  // ---- Operations of later view features (named places; they do nothing yet) ------------------
  bool OpenSettingsPanel();
  void CloseSettingsPanel();
  bool RestoreDefaultSettings();
  void CancelSafariPicker(std::string_view status);
  void LoadLayoutSettings();
  void BuildSafariPicker();
  void BuildSettingsPanel();

  // ---- Attach-progress ring (each does nothing, or answers false, without the ring) -----------
  bool PresentAttachmentProgress(const AttachmentProgressRingFrame& frame, const engine::Pose& headPose, double now);
  // Poses the ring at render time; the runtime's late step calls it with the time since start-up.
  bool UpdateAttachmentProgressPose(const engine::Pose& headPose, double now);
  bool ClearAttachmentProgress(std::string_view operationKey);
  void ClearAllAttachmentProgress();
  [[nodiscard]] bool AttachmentProgressVisible() const;
  [[nodiscard]] const engine::Ref<OxuAttachmentProgressRing>& AttachmentRing() const { return attachmentProgressRing; }

  // ---- Engine callbacks ---------------------------------------------------------------------
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // The per-frame step with an explicit unscaled frame time (Update passes the engine's).
  void Tick(float dt);

  // ---- Constants ----------------------------------------------------------------------------
  static constexpr std::string_view ContentMode = "local-mock";
  static constexpr float PixelsToMetres = 0.001F;
  static constexpr float WorkspaceWidthMetres = 0.52F;
  static constexpr float SingleHeightMetres = 0.30F;
  static constexpr float DualHeightMetres = 0.35F;
  static constexpr float LayoutAnimationSeconds = 0.32F;
  static constexpr std::string_view ModeText = "本地 Mock 内容";

  // ---- Fields, in declared order --------------------------------------------------------------
  // Demo mode's state (the saved workspace, the generation, the notification panel) lives in `demo`.
  TextRef emptyModeNotice;
  GeometryParameters geometry;
  std::vector<App> apps;
  std::vector<SurfacePtr> surfaceInfoSources;
  std::vector<std::shared_ptr<InteractionSurfaceInfo>> surfaceInfos;
  std::vector<InteractionRegionMemo> surfaceInfoRegions;  // by position in surfaceInfos
  OxuTouchAnswerMemo surfaceInfoAnswers;                   // the registry's own, by position too
  RayList raySurfaces;
  // Per slot, the record that slot last replaced while a holder kept it: rewritten and swapped in
  // once nobody else holds it, so a record that changes every frame while held costs no allocation.
  RayList raySurfaceSpares;
  std::vector<RayGeometryState> rayGeometryStates;
  OxuRayRefreshRows rayRefreshRows;
  std::uint64_t raySurfaceRevision = 1;
  std::array<std::string, 2> contactFeedbackKeys;  // per hand, 0 left, 1 right; empty = none
  std::array<SurfacePtr, 2> contactMarkers;
  std::vector<SurfacePtr> sourceSurfaces;  // the two page panels, then the background cards
  std::vector<SurfacePtr> buttonSurfaces;  // every button, in creation order
  std::vector<SurfacePtr> backgroundCards;
  std::vector<RectRef> leftWingRects;
  std::vector<RectRef> rightWingRects;
  std::map<const engine::RectTransform*, Vector3> wingOffsets;
  SurfacePtr settingsPanel;
  SurfacePtr settingsGear;
  RectRef petReservedRect;
  RectRef settingsTextLayer;
  // The panel's state lives in `settings`; its open flag stays here for the registry's gates.
  bool settingsOpen = false;
  bool notificationRecoveryPending = false;
  bool calibrationPreparing = false;
  bool calibrationPromptVisible = false;
  bool calibrationGuideValid = false;
  bool calibrationPromptPoseSupplied = false;
  bool calibrationPromptPoseValid = false;
  engine::Pose calibrationPromptHead{Vector3{}, Quaternion{0.0F, 0.0F, 0.0F, 0.0F}};
  std::map<const engine::GameObject*, bool> calibrationHiddenChildren;
  std::map<const engine::GameObject*, bool> calibrationRecoveryChildren;
  bool calibrationRecoveryImageCaptured = false;
  bool calibrationRecoveryImageEnabled = false;
  RectRef calibrationGuideRoot;
  engine::Ref<OxuCalibrationBoundsGraphic> calibrationGuideGraphic;
  float movementLayoutAmount = 0.0F;
  std::vector<SurfacePtr> singleZones;
  std::map<std::string, App, std::less<>> appById;
  std::uint64_t appsRevision = 0;  // grows whenever appById is rebuilt
  std::vector<InstancePtr> retainedInstances;
  std::vector<SurfacePtr> safariTabCards;
  // The picker's transaction lives in `picker`; its surfaces and slide flag stay here for the registry.
  SurfacePtr safariPickerPanel;
  SurfacePtr safariPreview;
  SurfacePtr safariClose;
  bool safariAnimating = false;
  std::shared_ptr<engine::Font> font;
  SurfacePtr upperPanel;
  SurfacePtr lowerPanel;
  SurfacePtr emptyPanel;
  SurfacePtr calibrationPanel;
  SurfacePtr statePanel;
  SurfacePtr dragPanel;
  SurfacePtr targetOverlay;
  SurfacePtr outgoingPanel;
  SurfacePtr rawDropMarker;
  SurfacePtr heldProxyLink;
  SurfacePtr insertionLine;
  SurfacePtr incomingDestination;
  InstancePtr visualIncoming;
  InstancePtr visualOutgoing;
  std::shared_ptr<Flight> incomingFlight;
  std::shared_ptr<Flight> outgoingFlight;
  std::vector<std::shared_ptr<Pose>> currentLayoutPoses;
  RectRef backgroundRoot;
  SurfacePtr backgroundDropPlane;
  TextRef statusLabel;
  TextRef modeLabel;
  TextRef clockLabel;
  TextRef calibrationText;
  // Kept storage the calibration text is written into before it reaches the label.
  std::string calibrationTextDraft;
  TextRef calibrationFooter;
  TextRef listLabel;
  engine::Ref<OxuAttachmentProgressRing> attachmentProgressRing;
  std::shared_ptr<engine::Sprite> roundedSprite;
  std::shared_ptr<engine::Sprite> circleSprite;
  std::shared_ptr<engine::Sprite> proxyRingSprite;
  InstancePtr upper;
  InstancePtr lower;  // never set while upper is none
  bool calibrated = false;
  bool initialized = false;
  bool initialCalibrationCompleted = false;
  bool following = false;
  bool tiltedSingle = false;
  bool layoutAnimating = false;
  std::uint64_t scrollGeometryEpoch = 1;
  float clockRefresh = 0.0F;
  engine::Coroutine layoutRoutine;
  engine::Bounds petActivityBoundsMetres;
  bool petActivityRegistered = false;
  // Features built separately, each answering its own queries ("none" until it lands).
  OxuSafariPickerFeature picker{*this};
  OxuSettingsFeature settings{*this};
  OxuDemoFeature demo{*this};
  OxuDragAndDropFeature drag{*this};
  OxuBackgroundListFeature background{*this};
  // A "button:" key whose effect lies outside the view.
  engine::Event<const std::string&> ButtonRequested;
  // One text per accepted local action.
  engine::Event<const std::string&> LocalInteraction;

 private:
  bool Route(const std::string& key, bool ray);
  void DefineApps();
  void BuildLeft();
  void BuildWorkspace();
  void BuildFeedback();
  void BuildSurfaceInfoCache();
  void MakeRuntimeSprites();
  void DestroyRuntimeSprites();
  void AlignStatusLabel(bool right);
  static void SetLabelText(const TextRef& label, const std::string& text);
  [[nodiscard]] static bool HasLabel(const TextRef& label);
  [[nodiscard]] static std::string LocalClockText();
};

}  // namespace oxu
