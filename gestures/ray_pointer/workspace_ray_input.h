#pragma once
// OxuWorkspaceRayInput: each hand's far-field pointer. A ray from the hand's system pointer pose,
// filtered and kept within a small bound of it, hits only the finite rectangles the workspace
// publishes as ray targets; pinches come from the hand's index-pinch selector as reliable edges.
// Built on the interaction SDK: per hand a pointer-pose component, an index-pinch selector, a tag
// filter and a hover-only ray interactor; per target a bounded plane interactable tagged for the
// hands that may hit it. The component drives the interactors itself, once per hand and frame.
//
// Each frame the runtime calls SetContext and RefreshSurfaces, then per hand TryRead,
// TryProjectScrollViewport and SetCapturedScrollPointer, and after all per-hand work
// RefreshCurrentFeedback. Reads never throw: refusals are false results with a lower-case reason.
//
// Split by seam: set-up, lifecycle and context (workspace_ray_input.cpp), targets
// (..._surfaces.cpp), reads (..._read.cpp), feedback (..._feedback.cpp), scroll projection
// (..._projection.cpp).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gestures/ray_pinch/reliable_edges.h"
#include "gestures/ray_pointer/ray_hand_rig.h"
#include "gestures/ray_pointer/ray_input_evidence.h"
#include "gestures/ray_pointer/ray_observation.h"
#include "gestures/ray_pointer/ray_pointer_stability.h"
#include "gestures/ray_pointer/ray_scroll_projection.h"
#include "gestures/ray_pointer/sdk_update_clock.h"
#include "gestures/ray_pointer/surface_binding.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/ui/line_renderer.h"
#include "platform/isdk/ray/ray_hand_access.h"
#include "platform/isdk/ray/ray_hand_pointer_pose.h"
#include "platform/isdk/ray/ray_index_pinch_selector.h"
#include "platform/isdk/ray/ray_interactable.h"
#include "platform/isdk/ray/ray_interactor.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/tag_set.h"
#include "input/workspace_hand_sample.h"

namespace oxu {

class OxuWorkspaceRayInput final : public engine::MonoBehaviour, public isdk::IActiveState {
 public:
  // After the view, before the workspace runtime's frame step reads it.
  static constexpr int DefaultExecutionOrder = 1050;
  static constexpr float FiniteQueryEqualDistanceMetres = 0.001F;
  static constexpr float MaximumRayLengthMetres = 2.0F;
  static constexpr std::string_view FeedbackShader = "OxuRayFeedback";

  using SurfaceBinding = RaySurfaceBinding;
  using ScrollProjection = RayScrollProjection;
  using Evidence = RayInputEvidence;
  using Sample = OxuWorkspaceHandSample;

  OxuWorkspaceRayInput();
  ~OxuWorkspaceRayInput() override;
  OxuWorkspaceRayInput(const OxuWorkspaceRayInput&) = delete;
  OxuWorkspaceRayInput& operator=(const OxuWorkspaceRayInput&) = delete;

  // ---- Set-up and context ----
  // Builds both sides from the hand sampler's interaction rig; set-up problems become notes.
  void Configure(const OxuRayHandRig* hands);
  // Any change of the three values interrupts both hands with "input-context-changed".
  void SetContext(std::uint64_t revision, std::uint64_t epoch, std::string_view context);
  // Replaces the targets (the first binding of a key wins) ...
  void RefreshSurfaces(const std::vector<SurfaceBinding>& bindings);
  // ... or re-applies the existing ones after their rectangles may have moved.
  void RefreshSurfaces();
  void SetCapturedScrollPointer(int side, std::string_view viewportKey, bool captured);
  [[nodiscard]] static bool ResponsiveScrollViewportAllowed(std::string_view key);
  void Interrupt(std::string_view reason);
  void InterruptHand(int index, std::string_view reason);
  void RefreshCurrentFeedback();

  // ---- Reads ----
  bool TryRead(int index, const Sample* sample, bool inputAvailable, RayObservation& observation);
  bool TryProjectScrollViewport(int index, std::string_view key, std::string_view identity, std::uint64_t generation,
                                ScrollProjection& projection);
  bool ResumeExistingHeldSelection(int index);
  // The update-driver step: runs each pending side's interactor once in this frame.
  void Drive();
  [[nodiscard]] static bool RawSampleReliable(const Sample* sample);

  // ---- State ----
  // Active and enabled, ready, and driving a built side whose gate is open: the interactors'
  // active state, so each works only while this component drives its side.
  [[nodiscard]] bool Active() const override;
  [[nodiscard]] bool IsRootDriver() const noexcept { return rootDriver_; }
  void set_IsRootDriver(bool value) noexcept { rootDriver_ = value; }
  [[nodiscard]] bool LifecycleReady() const noexcept { return lifecycleReady_; }
  // The live diagnostics record, with the current filter options in `pointerFilter`.
  [[nodiscard]] const Evidence& Report();
  // A copy of the record for the session report, with the filter options in place.
  [[nodiscard]] Evidence EvidenceSnapshot() const;
  [[nodiscard]] const std::string& RegistryTag() const noexcept { return registryTag_; }
  [[nodiscard]] int GeometryStamp() const noexcept { return geometryStamp_; }
  [[nodiscard]] const std::string& ContextStamp() const noexcept { return contextStamp_; }
  [[nodiscard]] bool SideBuilt(int index) const { return SideAt(index) != nullptr; }
  // For tests and snapshots: a side's SDK parts (null when the side is not built).
  [[nodiscard]] engine::Ref<isdk::HandPointerPose> PointerPose(int index) const;
  [[nodiscard]] engine::Ref<engine::LineRenderer> Line(int index) const;
  [[nodiscard]] engine::Ref<engine::LineRenderer> Reticle(int index) const;
  [[nodiscard]] std::size_t SurfaceCount() const noexcept { return surfaces_.size(); }

  // The intersection of the region with the rectangle's own rectangle, when both are usable.
  [[nodiscard]] static bool TryFiniteRegion(const engine::Ref<engine::RectTransform>& surface,
                                            const engine::Rect& region, engine::Rect& bounded);
  [[nodiscard]] static bool Finite(const engine::Vector3& value);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The ray interactor's selector: it never selects, so the interactor only hovers.
  class HoverQuerySelector final : public isdk::ISelector {
   public:
    engine::Event<>& WhenSelected() override { return never_; }
    engine::Event<>& WhenUnselected() override { return never_; }

   private:
    engine::Event<> never_;
  };

  struct SurfaceEntry {
    SurfaceBinding binding;
    engine::Ref<engine::GameObject> root;
    engine::Ref<isdk::BoundsClipper> clip;
    engine::Ref<isdk::PlaneSurface> plane;
    engine::Ref<isdk::ClippedPlaneSurface> patch;
    engine::Ref<isdk::TagSet> tags;
    engine::Ref<isdk::RayInteractable> interactable;
    bool applied = false;
    bool available = false;
    bool parentActive = false;
    bool projectionOnly = false;
    bool scrollAllowed = false;
    std::int32_t mask = 0;
    std::int32_t priority = 0;
    engine::Rect appliedRegion;
    engine::Matrix4x4 appliedWorldMatrix;
    // What the last apply read besides parentActive (see ApplyEntry): unknown after a new binding.
    bool readKnown = false;
    std::uint64_t readChain = 0;
    bool readRootActive = false;  // the entry's own object's activity as the apply left it
    bool readFormed = false;      // TryFiniteRegion at readChain, and its rectangle when formed
    engine::Rect readBounded;
    // The geometry and activation revisions at the last check that found the reads above current:
    // while neither has moved, no read can differ (see ApplyEntry).
    bool stillKnown = false;
    std::uint64_t stillGeometry = 0;
    std::uint64_t stillActivation = 0;
    // The refresh that last took a binding of this key, and that binding's slot in its scratch.
    std::uint64_t incomingPass = 0;
    std::size_t incomingSlot = 0;
  };

  struct Side {
    int index = 0;
    ScrollProjection rawProjection;  // the raw ray's projection, kept for its texts' capacity
    std::int32_t observedFrame = -1;
    std::int32_t observedVersion = -1;
    std::int32_t drivenFrame = -1;
    std::int32_t cachedFrame = -1;
    engine::Ref<engine::GameObject> root;
    isdk::HandAccess hand;
    engine::Ref<xr::TrackedHand> core;
    engine::Ref<isdk::HandPointerPose> pointer;
    engine::Ref<engine::Transform> stableOrigin;
    PointerStability stability;
    engine::Ref<isdk::IndexPinchSelector> selector;
    engine::Ref<isdk::RayInteractor> ray;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::LineRenderer> reticle;
    engine::Ref<isdk::TagSetFilter> filter;
    engine::MaterialPropertyBlock lineProperties;
    std::uint64_t onUpdated = 0;
    std::uint64_t onSelected = 0;
    std::uint64_t onUnselected = 0;
    bool subscribed = false;
    bool gate = false;
    bool pending = false;
    bool capturedScrollPointer = false;
    RayObservation observation;
    ReliableEdges edges;
    SdkUpdateClock updateClock;
    int queriedGeometryStamp = -1;
    HoverQuerySelector hover;
    float reticleRadius = 0;  // radius the reticle's points were laid out for
  };

  // ---- Set-up and lifecycle (workspace_ray_input.cpp) ----
  engine::Routine AwaitSdkStart();
  void BuildSide(int index, const engine::Ref<isdk::Hand>& hand, const engine::Ref<xr::TrackedHand>& raw);
  void Subscribe(Side& side);
  void Unsubscribe(Side& side);
  void RecordUpdate(Side& side);
  void RecordNativeEdge(Side& side, bool selected);
  void ClearOwned();
  void RebuildContextStamp();
  [[nodiscard]] Side* SideAt(int index) const;
  [[nodiscard]] bool SourceReliable(const Side& side) const;
  [[nodiscard]] bool ActiveAndReadyDriver() const;
  [[nodiscard]] static double Now();
  void RecomputeSelectionSums();

  // ---- Targets (..._surfaces.cpp) ----
  using SurfaceMap = std::map<std::string, std::unique_ptr<SurfaceEntry>, std::less<>>;
  using InteractableMap = std::unordered_map<const isdk::RayInteractable*, SurfaceEntry*>;
  // An entry whose key left the bindings, its object inactive and its interactable disabled (as
  // a destroyed one is at once), kept with both of its map nodes for the same key on the same
  // rectangle to come back: a list scrolling a card out of view and in again then builds no
  // objects. At most kParkedEntries wait; the oldest is destroyed first.
  struct ParkedEntry {
    SurfaceMap::node_type surface;
    InteractableMap::node_type lookup;
  };
  static constexpr std::size_t kParkedEntries = 16;

  [[nodiscard]] std::unique_ptr<SurfaceEntry> CreateEntry(const SurfaceBinding& binding);
  void DestroyEntry(SurfaceEntry& entry);
  // Takes the entry out of the maps into the parked ones; returns the next entry.
  SurfaceMap::iterator ParkEntry(SurfaceMap::iterator at);
  // The parked entry of the binding's key and rectangle put back into the maps, as a new entry
  // would be (applied afresh), or none.
  SurfaceEntry* UnparkEntry(const SurfaceBinding& binding);
  void DestroyParked();
  bool ApplyEntry(SurfaceEntry& entry);
  void FinishRefresh(bool changed);
  void ClearHits();
  [[nodiscard]] static bool ScrollAllowed(const SurfaceBinding& binding);
  [[nodiscard]] SurfaceEntry* EntryFor(const isdk::RayInteractable* interactable) const;
  [[nodiscard]] SurfaceEntry* EntryFor(std::string_view key) const;
  [[nodiscard]] const SurfaceBinding* IncomingFor(std::string_view key) const;
  // The entry's object is active in the hierarchy and its binding active, not projection-only and
  // open to this side.
  [[nodiscard]] static bool HittableBy(const SurfaceEntry& entry, int side);
  // TryFiniteRegion of the entry's binding, taken from its last apply while the rectangle's chain
  // has not moved since.
  [[nodiscard]] static bool RegionFinite(const SurfaceEntry& entry, engine::Rect& bounded);

  // ---- Reads (..._read.cpp) ----
  [[nodiscard]] bool CachedReadUsable(const Side& side, const Sample* sample, bool inputAvailable) const;
  void TakeHit(Side& side, RayObservation& observation);
  [[nodiscard]] bool CurrentThisFrame(const Side& side, const RayObservation& observation) const;

  // ---- Feedback (..._feedback.cpp) ----
  void ReliableFeedback(Side& side, const RayObservation& observation);
  void FeedbackQuery(Side& side, const RayObservation& observation);
  void PublishFeedback(Side& side, const RayObservation& observation, bool valid, std::string_view reason);
  void StoreFeedbackReason(Side& side, const RayObservation& observation, std::string_view reason);
  void DrawLine(Side& side, const RayObservation& observation);
  void HideFeedback(Side& side);
  [[nodiscard]] static bool CastReady(const engine::Ray& ray);

  // ---- Scroll projection (..._projection.cpp) ----
  static void ResetProjection(ScrollProjection& projection);
  void ProjectOne(const SurfaceEntry& entry, const engine::Ray& ray, float range, ScrollProjection& out,
                  engine::Vector3& local) const;

  std::array<std::unique_ptr<Side>, 2> sides_;
  SurfaceMap surfaces_;
  InteractableMap byInteractable_;
  std::vector<ParkedEntry> parked_;
  Evidence evidence_;
  const OxuRayHandRig* hands_ = nullptr;
  std::string registryTag_;
  std::string context_;
  std::string contextStamp_ = "0:0:";
  std::uint64_t revision_ = 0;
  std::uint64_t epoch_ = 0;
  int drivingSide_ = -1;
  bool lifecycleReady_ = false;
  int geometryStamp_ = 0;
  std::shared_ptr<engine::Material> lineMaterial_;
  StabilityOptions pointerStability_;
  bool rootDriver_ = true;
  // Scratch of RefreshSurfaces, kept for its capacity: the caller's bindings taken (first of each
  // key) with the entry their key had when the call began (null once parked), valid for that
  // call only; only the first incomingCount_ belong to it.
  std::vector<const SurfaceBinding*> incoming_;
  std::vector<SurfaceEntry*> incomingEntries_;
  std::size_t incomingCount_ = 0;
  std::uint64_t incomingPass_ = 0;  // counts RefreshSurfaces calls with bindings
  RayObservation feedbackScratch_;  // the feedback query's target-less copy of a reading
};

}  // namespace oxu
