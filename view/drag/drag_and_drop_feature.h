#pragma once
// Drag and drop: what may be grabbed, the targets a held card has and the one under the hand or
// the ray, the lease a ray hit takes on a target, edge scrolling of the list while a card is held,
// the held card's presentation and the end of a drag. It owns the drag's state and answers its
// queries; the view keeps the surfaces it draws on (the held card, the overlays, the zones) and
// the slots a commit changes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/routine_scheduler.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/drag/drop_target_region.h"
#include "view/mock_instance.h"
#include "view/surfaces/ray_drop_surface_info.h"
#include "view/surfaces/surface.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuMockWorkspaceView;

class OxuDragAndDropFeature {
 public:
  using Vector3 = engine::Vector3;
  using InstancePtr = std::shared_ptr<MockInstance>;
  using RayDropList = std::vector<std::shared_ptr<const RayDropSurfaceInfo>>;

  explicit OxuDragAndDropFeature(OxuMockWorkspaceView& view);
  OxuDragAndDropFeature(const OxuDragAndDropFeature&) = delete;
  OxuDragAndDropFeature& operator=(const OxuDragAndDropFeature&) = delete;

  // ---- Grab -----------------------------------------------------------------------------------
  [[nodiscard]] bool CanGrab(std::string_view sourceKey) const;
  [[nodiscard]] std::optional<std::string> GrabContactSource(const Vector3& worldPoint, float depthTolerance) const;

  // ---- Targets --------------------------------------------------------------------------------
  // The targets of a source, in the order the target search walks them.
  std::span<const DropTargetRegion> BuildTargetsFor(std::string_view sourceKey);
  [[nodiscard]] std::span<const DropTargetRegion> Targets() const { return {targets_.data(), targetCount_}; }
  // Whether an insertion target of the list with this key is in view now.
  [[nodiscard]] bool InsertionTargetShown(std::string_view targetKey);
  bool TryGetInteractionPoint(std::string_view key, Vector3& point, Vector3& normal);

  // ---- The palm route -------------------------------------------------------------------------
  void SetDrag(const std::string& sourceKey, const Vector3& worldProxy, float progress);
  void SetTrackingAvailable(bool available);
  [[nodiscard]] std::optional<std::string> DropTarget(const Vector3& worldProxy, const std::string& sourceKey);
  void UpdateHeldDrag(const Vector3& rawProxy, const std::string& sourceKey, double now);
  void StopEdgeScroll();

  // ---- The ray route --------------------------------------------------------------------------
  [[nodiscard]] bool RayDropSourceValid(std::string_view sourceKey, std::string_view identity);
  const RayDropList& GetRayDropSurfaces(std::string_view sourceKey, std::string_view expectedSourceIdentity);
  bool ResolveRayDropTarget(std::string_view sourceKey, std::string_view expectedSourceIdentity,
                            std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                            std::uint64_t expectedRaySurfaceRevision, std::optional<std::string>& targetKey);
  void SetRayDragDisplay(const std::string& sourceKey, const Vector3& displayPoint, float progress,
                         const std::optional<std::string>& validatedTargetKey, bool hasCurrentHit);
  void UpdateHeldRay(const std::string& sourceKey, std::string_view expectedSourceIdentity,
                     std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                     std::uint64_t expectedRaySurfaceRevision, double now);
  // The drop surfaces the last request built.
  [[nodiscard]] const RayDropList& RayDropSurfaces() const { return rayDropSurfaces_; }
  // The ray surfaces changed: a ray lease taken on the old ones no longer holds.
  void RaySurfacesChanged();

  // ---- Ending a drag --------------------------------------------------------------------------
  bool Commit(const std::string& sourceKey, const std::string& targetKey);
  void CancelDrag(std::string_view reason);
  void ClearDrag(bool preserveProxy);
  void ClearDropCache();

  // ---- Held card and drop target visuals ------------------------------------------------------
  // The held card's take-off and follow over one frame.
  void Advance(float deltaSeconds);
  void RenderAttach(float deltaSeconds);
  void RenderHeldCue();
  void HideHeldCue();
  void ShowTargets(const std::optional<std::string>& targetKey, std::string_view sourceKey);
  void HideSingleZones();
  void ShowEdgePreparation(float progress);
  void BeginCommitVisual(std::string_view sourceKey, const InstancePtr& incoming, const InstancePtr& outgoing,
                         const SurfacePtr& outgoingSource);
  [[nodiscard]] std::string DisplayName(std::string_view key) const;
  [[nodiscard]] Vector3 SourceScale(const SurfacePtr& source) const;
  // Scales the held card's source (a ray surface), marking the ray surfaces when it really changes.
  void ScaleAttachSource(const Vector3& scale);

  // ---- Drag exemptions for activation and scrolling ---------------------------------------------
  [[nodiscard]] bool OtherContentDuringDrag(std::string_view key) const;
  [[nodiscard]] bool OtherScrollContentDuringDrag(std::string_view logicalSource) const;
  [[nodiscard]] bool OtherRayContent(std::string_view key) const;

  // ---- Queries --------------------------------------------------------------------------------
  [[nodiscard]] bool IsDragging() const { return !source_.empty(); }
  [[nodiscard]] bool IsRayDragging() const { return IsDragging() && rayDragActive_; }
  [[nodiscard]] const std::string& Source() const { return source_; }  // empty = no drag
  [[nodiscard]] const std::optional<std::string>& HighlightTarget() const { return highlighted_; }
  [[nodiscard]] bool DropTargetInReleaseBand() const { return cachedDropInReleaseBand_; }
  // Whether the drop cache holds this target for this source (the target the hand was last over).
  [[nodiscard]] bool DropCacheHolds(std::string_view sourceKey, std::string_view targetKey) const {
    return cachedDropSource_ == sourceKey && cachedDropKey_ == targetKey;
  }
  [[nodiscard]] bool TrackingAvailable() const { return trackingAvailable_; }
  [[nodiscard]] Vector3 RawDropWorldPoint() const { return attachTarget_; }
  [[nodiscard]] Vector3 HeldCardWorldPoint() const;
  [[nodiscard]] bool HeldDropCueVisible() const;
  [[nodiscard]] bool HeldCardVisible() const;
  [[nodiscard]] float HeldCardSide() const { return heldSide_; }
  [[nodiscard]] bool HasReturnProxyTarget() const { return returnProxyTargetValid_; }
  [[nodiscard]] Vector3 LastReturnProxyWorldPoint() const { return returnProxyTarget_; }
  // The held card dwelt at a list edge long enough that the list scrolls.
  [[nodiscard]] bool EdgeScrolling() const;
  [[nodiscard]] float EdgeDirection() const { return edgeDirection_; }

 private:
  void BuildSlotTargets();
  void BuildBackgroundInsertionTargets();
  void AddInsertion(std::string_view prefix, std::string_view appId, const engine::Rect& region);
  void ClearTargets() { targetCount_ = 0; }
  void AddTarget(std::string_view prefix, std::string_view suffix, const SurfacePtr& surface,
                 const engine::Rect& region, float depth);
  void ClearDragState();
  // Shared by the palm and the ray grab: the source's tint, hiding while timing, taking the card.
  void TintGrabSource(const std::string& sourceKey, float progress);
  void HideGrabPresentation();
  void TakeHeldCard(const std::string& sourceKey, const Vector3& point);
  void ShowHeldTargets(std::string_view sourceKey);
  void TickHeldEdge(const Vector3& point, const std::string& sourceKey, double now, bool palmPath);
  engine::Routine ReturnProxy(Vector3 endpoint);

  OxuMockWorkspaceView& view_;
  std::string source_;  // empty = no drag
  std::optional<std::string> highlighted_;
  // The current target list is the first targetCount_ entries; later ones keep their texts'
  // capacity for the next rebuild, so per-frame target queries allocate nothing.
  std::vector<DropTargetRegion> targets_;
  std::size_t targetCount_ = 0;
  std::string dropIdentityScratch_;
  RayDropList rayDropSurfaces_;
  RayDropList rayDropSpares_;  // records the list no longer uses, rewritten when it grows again
  std::uint64_t rayDropLeaseRevision_ = 0;
  bool rayDragActive_ = false;
  bool rayHasCurrentHit_ = false;
  Vector3 attachStart_;
  Vector3 attachTarget_;
  engine::Quaternion attachRotation_{0.0F, 0.0F, 0.0F, 0.0F};
  engine::Vector2 attachStartSize_;
  float attachElapsed_ = 0.0F;
  float heldSide_ = 1.0F;
  bool heldVisualSettled_ = false;
  bool trackingAvailable_ = true;
  Vector3 returnProxyTarget_;
  bool returnProxyTargetValid_ = false;
  SurfacePtr attachSource_;
  std::optional<std::string> cachedDropSource_;
  std::optional<std::string> cachedDropIdentity_;
  std::optional<std::string> cachedDropKey_;
  bool cachedDropInReleaseBand_ = false;
  engine::Ref<engine::RectTransform> cachedDropSurface_;
  engine::Rect cachedDropRegion_;
  double edgeEnteredAt_ = 0.0;
  double edgeObservedAt_ = 0.0;
  float edgeDirection_ = 0.0F;
  std::optional<std::string> edgeSource_;
  engine::Coroutine feedbackRoutine_;
};

}  // namespace oxu
