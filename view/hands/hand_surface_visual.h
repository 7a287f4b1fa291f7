#pragma once
// OxuMockHandSurfaceVisual: the hand display limiter. It keeps the displayed (synthetic) hands from
// visibly sinking into the panels they touch while tracking carries on underneath: per hand and
// frame exactly one mode, "free" (follows tracking), "palm" (the whole displayed hand held so that
// the palm and every fingertip over the panel stay 2 mm in front), "index" / "index-prewarm" (the
// poke interactor may touch exactly that panel and the poke-limiter visual holds the displayed
// index on it), or "pet" (the pet contact). Only what is drawn changes: the tracked hands and the
// samples the recognisers use are never touched.
//
// The runtime configures it with the outline rig, binds the view's touch surfaces and calls
// UpdateHand then UpdatePetHand for each hand every frame; the late step runs after every other
// component's and applies the displayed poses and writes the evidence. Main thread only.
//
// Set-up and the per-hand update are in hand_surface_visual.cpp, the late step and observations
// in hand_surface_visual_late.cpp, the pet mode in hand_pet_contact.h.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "pet/services/pet_visible_surface_service.h"
#include "input/workspace_hand_sample.h"
#include "view/hands/hand_pet_contact.h"
#include "view/hands/hand_surface_binding.h"
#include "view/hands/hand_surface_evidence.h"
#include "view/hands/hand_surface_plan.h"
#include "view/hands/hand_surface_side.h"

namespace oxu {

class OxuMockHandSurfaceVisual final : public engine::MonoBehaviour {
 public:
  // Last of every component in the frame, after the pet's rig and face.
  static constexpr int DefaultExecutionOrder = 22000;

  using SurfaceBinding = OxuHandSurfaceBinding;
  using Evidence = OxuHandSurfaceEvidence;
  using ConstraintPlan = OxuHandConstraintPlan;
  using Sample = OxuWorkspaceHandSample;

  static constexpr float PalmApproachMetres = OxuHandSurfacePlanner::PalmApproachMetres;
  static constexpr float FrontGapMetres = OxuHandSurfacePlanner::FrontGapMetres;
  static constexpr float MaximumDisplayOffsetMetres = OxuHandSurfacePlanner::MaximumDisplayOffsetMetres;
  static constexpr float IndexApproachMetres = OxuHandSurfacePlanner::IndexApproachMetres;
  static constexpr float IndexPrewarmMetres = OxuHandSurfacePlanner::IndexPrewarmMetres;
  static constexpr std::string_view HoldingReleaseReason = "holding-or-dragging";
  // Two candidate surfaces closer than this in index distance count as equally near.
  static constexpr float PrewarmTieMetres = 0.0001F;
  static constexpr double ObservationSeconds = 0.5;

  OxuMockHandSurfaceVisual() = default;
  ~OxuMockHandSurfaceVisual() override;
  OxuMockHandSurfaceVisual(const OxuMockHandSurfaceVisual&) = delete;
  OxuMockHandSurfaceVisual& operator=(const OxuMockHandSurfaceVisual&) = delete;

  // Once, first. Finds both hands of the outline rig with their synthetic hand, visual, poke
  // interactor and poke-limiter visual. Throws ArgumentNullException("visualRig"), and
  // InvalidOperationException "MOCK_HAND_SURFACE_ALREADY_CONFIGURED", "MOCK_SURFACE_HAND_IDENTITY",
  // "MOCK_SURFACE_OFFICIAL_VISUAL_COMPONENT_MISSING" or "MOCK_SURFACE_TWO_HANDS_REQUIRED"; sides
  // filled before a failure stay.
  void Configure(const engine::Ref<engine::GameObject>& visualRig);
  // Replaces the display surfaces by key. Throws ArgumentException for a binding without its key
  // or rectangle and "Duplicate display surface key."; the bindings before it keep their effect.
  void SetSurfaces(const std::vector<SurfaceBinding>* bindings);
  void SetSurfaces(const std::vector<SurfaceBinding>& bindings) { SetSurfaces(&bindings); }
  void SetPetSurface(engine::Ref<OxuPetVisibleSurfaceService> surface);
  // The content update of hand `index` (0 left, 1 right); `contactKey` empty when the hand touches
  // nothing. Throws InvalidOperationException "MOCK_HAND_SURFACE_NOT_CONFIGURED" before Configure
  // and ArgumentOutOfRangeException("index").
  void UpdateHand(int index, const Sample* sample, std::string_view contactKey, bool releaseForDrag,
                  std::optional<std::string_view> releaseReason);
  // The pet update of the same hand, after UpdateHand; same errors.
  void UpdatePetHand(int index, const Sample* sample, bool granted, std::optional<std::string_view> releaseReason);
  // Ends both holding sessions and frees both hands.
  void ReleaseAll(std::string_view reason);

  [[nodiscard]] const Evidence& Report() const noexcept { return report_; }
  [[nodiscard]] std::string_view Mode(int index) const { return SideAt(index).mode; }
  [[nodiscard]] const std::string& Key(int index) const { return SideAt(index).key; }
  [[nodiscard]] std::optional<std::string_view> ReleaseReason(int index) const;
  [[nodiscard]] const ConstraintPlan& Plan(int index) const { return SideAt(index).plan; }
  [[nodiscard]] bool Configured() const noexcept { return report_.configured; }
  [[nodiscard]] std::size_t SurfaceCount() const noexcept { return surfaces_.size(); }

  // The late step; the engine calls it last in every frame.
  void LateStep();

 protected:
  void LateUpdate() override { LateStep(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The pet mode releases and blocks hands through the limiter's own steps.
  friend class OxuMockHandPetContact;
  using SurfaceMap = std::map<std::string, std::unique_ptr<OxuHandDisplaySurface>, std::less<>>;

  [[nodiscard]] OxuHandDisplaySide& SideAt(int index);
  [[nodiscard]] const OxuHandDisplaySide& SideAt(int index) const;
  [[nodiscard]] OxuHandDisplaySide& UpdatableSide(int index);
  [[nodiscard]] OxuHandDisplaySurface* SurfaceOf(std::string_view key) const;
  [[nodiscard]] bool SurfaceAvailable(OxuHandDisplaySurface& surface) const;
  // The binding's finite region, found again only after the scene's geometry changed.
  [[nodiscard]] const std::optional<engine::Rect>& RegionOf(OxuHandDisplaySurface& surface) const {
    return RegionOf(surface, surface.binding.surface.get());
  }
  // The same with the binding's rectangle already resolved (`rect` is `surface.binding.surface.get()`).
  [[nodiscard]] const std::optional<engine::Rect>& RegionOf(OxuHandDisplaySurface& surface,
                                                            const engine::RectTransform* rect) const;
  // `OxuHandSurfacePlanner::Depth(surface.binding, point)`, its axis read again only after the
  // rectangle's chain changed (`rect` is `surface.binding.surface.get()`, not null).
  [[nodiscard]] float DepthOf(OxuHandDisplaySurface& surface, const engine::RectTransform& rect,
                              const engine::Vector3& point) const;
  // The region of an available surface, none otherwise.
  [[nodiscard]] std::optional<engine::Rect> AvailableRegionOf(OxuHandDisplaySurface& surface) const;
  [[nodiscard]] double Now() const;

  // `position` is the binding's place in the list, where the last call's surface is tried first.
  void BindSurface(const SurfaceBinding& binding, std::size_t position);
  // `sameKeyAndRectangle`: the caller found the surface's binding on the binding's key and rectangle.
  void UpdateBoundSurface(OxuHandDisplaySurface& surface, const SurfaceBinding& binding, bool sameKeyAndRectangle);
  void DropSurface(SurfaceMap::iterator at, std::string_view reason);
  void ReleaseHandsOn(std::string_view key, std::string_view reason);
  // Whether the surface's binding and region make it available (the component's own state aside).
  bool RefreshSurface(OxuHandDisplaySurface& surface);
  void DestroySurfaceObject(OxuHandDisplaySurface& surface);
  void ListSurfacesByKey();

  // True with the winner's key in `key` and its plan in `plan`.
  bool ChoosePrewarmSurface(const OxuHandDisplaySide& side, std::string_view preferredKey, std::string& key,
                            ConstraintPlan& plan) const;
  void Commit(OxuHandDisplaySide& side, std::string_view key, const ConstraintPlan& plan);
  void Release(OxuHandDisplaySide& side, std::string_view reason);
  void SetFilterTag(OxuHandDisplaySide& side, const std::string& tag);
  void PublishModes();

  void StepPalm(OxuHandDisplaySide& side);
  void StepIndex(OxuHandDisplaySide& side);
  void ObserveHand(OxuHandDisplaySide& side);
  void ObserveHolding(OxuHandDisplaySide& side);

  SurfaceMap surfaces_;
  // surfaces_ in key order, for the loops that run every frame; made again whenever it changes.
  std::vector<OxuHandDisplaySurface*> byKey_;
  std::uint64_t bindPass_ = 0;  // advances with every SetSurfaces call
  // The surfaces the last SetSurfaces call bound, in its order: a list bound again in the same
  // order finds each surface without a look-up by key. Emptied whenever a surface is dropped.
  std::vector<OxuHandDisplaySurface*> boundOrder_;
  std::array<OxuHandDisplaySide, 2> sides_;
  OxuMockHandPetContact petContact_{*this};
  Evidence report_;
  double started_ = 0;
  std::string targetKey_;  // scratch of UpdateHand, kept so that rewriting it never allocates
};

}  // namespace oxu
