#pragma once
// How one hand may be displayed against one surface: the geometry rules of a limiter surface (its
// finite region, the projection test, depth along its forward axis) and the palm and index-prewarm
// plans. Depths are metres along the rectangle's forward axis: negative in front (the user's side),
// positive behind. Plans name their mode and reason with static texts, so planning never allocates.
#include <optional>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "input/workspace_hand_sample.h"
#include "view/hands/hand_surface_binding.h"

namespace oxu {

namespace hand_modes {
inline constexpr std::string_view Free = "free";
inline constexpr std::string_view Palm = "palm";
inline constexpr std::string_view Index = "index";
inline constexpr std::string_view IndexPrewarm = "index-prewarm";
inline constexpr std::string_view Pet = "pet";
[[nodiscard]] constexpr bool IsIndex(std::string_view mode) noexcept { return mode == Index || mode == IndexPrewarm; }
}  // namespace hand_modes

struct OxuHandConstraintPlan {
  std::string_view mode = hand_modes::Free;
  std::string_view reason;  // why the plan is free; empty otherwise
  bool palmInside = false;
  bool indexInside = false;
  float palmDepth = 0;
  float indexDepth = 0;
  float offset = 0;
  engine::Vector3 translation;
};

struct OxuHandSurfacePlanner {
  static constexpr float PalmApproachMetres = 0.035F;
  static constexpr float FrontGapMetres = 0.002F;
  static constexpr float MaximumDisplayOffsetMetres = 0.12F;
  static constexpr float IndexApproachMetres = 0.035F;
  static constexpr float IndexPrewarmMetres = 0.09F;

  using Sample = OxuWorkspaceHandSample;

  // The visible part of the binding's rectangle in its local units, when it is finite and not empty.
  [[nodiscard]] static std::optional<engine::Rect> FiniteRegion(const OxuHandSurfaceBinding& binding);
  // A finite point over the finite region (half-open).
  [[nodiscard]] static bool Projects(const OxuHandSurfaceBinding& binding, const engine::Vector3& point);
  [[nodiscard]] static float Depth(const OxuHandSurfaceBinding& binding, const engine::Vector3& point);
  // `Depth` from the rectangle's world origin and forward axis as read from its transform.
  [[nodiscard]] static float Depth(const engine::Vector3& origin, const engine::Vector3& forward,
                                   const engine::Vector3& point) {
    return engine::Vector3::Dot(point - origin, forward);
  }
  // Active binding, rectangle active in the scene, finite region.
  [[nodiscard]] static bool Available(const OxuHandSurfaceBinding& binding);
  // The finite region of an available binding, none otherwise: one walk of the rectangle's chain
  // that the plans below can share while nothing moves in between.
  [[nodiscard]] static std::optional<engine::Rect> AvailableRegion(const OxuHandSurfaceBinding& binding);
  // `Available` with the binding's `FiniteRegion` already found.
  [[nodiscard]] static bool Available(const OxuHandSurfaceBinding& binding, const std::optional<engine::Rect>& region);
  // The same with the binding's rectangle already resolved (`rect` is `binding.surface.get()`).
  [[nodiscard]] static bool Available(const OxuHandSurfaceBinding& binding, const engine::RectTransform* rect,
                                      const std::optional<engine::Rect>& region);

  [[nodiscard]] static OxuHandConstraintPlan PalmPlan(const OxuHandSurfaceBinding& binding, const Sample* sample);
  // True with the prewarm plan in `plan`; false leaves `plan` free with its reason.
  [[nodiscard]] static bool IndexPrewarmPlan(const OxuHandSurfaceBinding& binding, const Sample* sample,
                                             OxuHandConstraintPlan& plan);
  // Whether the index tip lies at a prewarm depth before the surface: needed for a prewarm plan and
  // found without the region.
  [[nodiscard]] static bool IndexAtPrewarmDepth(const OxuHandSurfaceBinding& binding, const Sample* sample);
  // The two halves of that test: the sample's own part (any surface), and the depth's range.
  [[nodiscard]] static bool IndexCanPrewarm(const Sample* sample);
  [[nodiscard]] static bool PrewarmDepth(float indexDepth) {
    return indexDepth >= -IndexPrewarmMetres && indexDepth < -FrontGapMetres;
  }
  // The same plans against `region`, which must be the binding's `FiniteRegion` as it stands.
  [[nodiscard]] static OxuHandConstraintPlan PalmPlan(const OxuHandSurfaceBinding& binding,
                                                      const std::optional<engine::Rect>& region, const Sample* sample);
  [[nodiscard]] static bool IndexPrewarmPlan(const OxuHandSurfaceBinding& binding,
                                             const std::optional<engine::Rect>& region, const Sample* sample,
                                             OxuHandConstraintPlan& plan);
  // The same with the index tip's depth already found: `indexDepth` must be
  // `Depth(binding, sample->indexTip)` as the rectangle stands.
  [[nodiscard]] static bool IndexPrewarmPlan(const OxuHandSurfaceBinding& binding,
                                             const std::optional<engine::Rect>& region, const Sample* sample,
                                             float indexDepth, OxuHandConstraintPlan& plan);
};

}  // namespace oxu
