/*
 * Decides for one hand sample and one surface whether the palm is held in front, the index is
 * limited or prewarmed, or the hand stays free with a reason. FiniteRegion yields the usable
 * rectangle in local units, Over tests points against it, and Depth measures along the surface's
 * forward direction. The overloads that take a region let a caller compute it once for several
 * tests; it must come from the same binding. Nothing is kept between calls, so results depend only
 * on the arguments and the current transforms.
 */
#include "view/hands/hand_surface_plan.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace oxu {
namespace {

using engine::Rect;
using engine::Vector3;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}
bool Usable(const OxuWorkspaceHandSample* sample) { return sample != nullptr && sample->reliable && !sample->systemGesture; }

// A finite point over a finite region of the rectangle (half-open), in its local units.
bool Over(const engine::Transform& node, const Rect& region, const Vector3& point) {
  if (!Finite(point)) return false;
  const Vector3 local = node.InverseTransformPoint(point);
  // Local z is ignored: a point far in front still counts as over the region, and depth is tested
  // separately. With the upper edges excluded, a point on the border of two adjoining regions
  // belongs to only one.
  return local.x >= region.xMin() && local.x < region.xMax() && local.y >= region.yMin() && local.y < region.yMax();
}

bool InScene(const OxuHandSurfaceBinding& binding, const engine::RectTransform* rect) {
  return binding.active && rect != nullptr && rect->gameObject()->activeInHierarchy();
}
bool InScene(const OxuHandSurfaceBinding& binding) { return InScene(binding, binding.surface.get()); }

}  // namespace

std::optional<Rect> OxuHandSurfacePlanner::FiniteRegion(const OxuHandSurfaceBinding& binding) {
  const engine::RectTransform* rect = binding.surface.get();
  if (rect == nullptr) return std::nullopt;
  const Vector3 scale = rect->transform()->lossyScale();
  // A zero scale has no inverse for the local projection, and a mirrored one is refused as well.
  if (!Finite(scale) || !(scale.x > 0.0F) || !(scale.y > 0.0F) || !(scale.z > 0.0F)) return std::nullopt;
  const Rect own = rect->rect();
  if (!Finite(own)) return std::nullopt;
  const Rect region = binding.region.value_or(own);
  if (!Finite(region) || !(region.width() > 0.0F) || !(region.height() > 0.0F)) return std::nullopt;
  const float xMin = std::max(own.xMin(), region.xMin());
  const float yMin = std::max(own.yMin(), region.yMin());
  const float xMax = std::min(own.xMax(), region.xMax());
  const float yMax = std::min(own.yMax(), region.yMax());
  const Rect cut = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
  // With an own x range of -50 to 50, a region of 20 to 80 is cut to 20 to 50. A region of 60 to
  // 80 gives xMin 60 and xMax 50, so the width is not positive and there is no region.
  if (!Finite(cut) || !(cut.width() > 0.0F) || !(cut.height() > 0.0F)) return std::nullopt;
  return cut;
}

bool OxuHandSurfacePlanner::Projects(const OxuHandSurfaceBinding& binding, const Vector3& point) {
  if (!Finite(point)) return false;
  const auto region = FiniteRegion(binding);
  // The surface is dereferenced only once a region exists, which FiniteRegion never returns for a
  // null surface.
  return region && Over(*binding.surface->transform(), *region, point);
}

float OxuHandSurfacePlanner::Depth(const OxuHandSurfaceBinding& binding, const Vector3& point) {
  // The binding must have a surface here; callers test that first.
  const engine::Transform& node = *binding.surface->transform();
  return Depth(node.position(), node.forward(), point);
}

bool OxuHandSurfacePlanner::Available(const OxuHandSurfaceBinding& binding) {
  return AvailableRegion(binding).has_value();
}

bool OxuHandSurfacePlanner::Available(const OxuHandSurfaceBinding& binding, const std::optional<Rect>& region) {
  return InScene(binding) && region.has_value();
}

bool OxuHandSurfacePlanner::Available(const OxuHandSurfaceBinding& binding, const engine::RectTransform* rect,
                                      const std::optional<Rect>& region) {
  return InScene(binding, rect) && region.has_value();
}

std::optional<Rect> OxuHandSurfacePlanner::AvailableRegion(const OxuHandSurfaceBinding& binding) {
  // Surfaces that are out of the scene skip the region work.
  return InScene(binding) ? FiniteRegion(binding) : std::nullopt;
}

OxuHandConstraintPlan OxuHandSurfacePlanner::PalmPlan(const OxuHandSurfaceBinding& binding, const Sample* sample) {
  return PalmPlan(binding, FiniteRegion(binding), sample);
}

// The region is found once per plan: every projection test of the plan is against it.
OxuHandConstraintPlan OxuHandSurfacePlanner::PalmPlan(const OxuHandSurfaceBinding& binding,
                                                      const std::optional<Rect>& region, const Sample* sample) {
  OxuHandConstraintPlan plan;
  plan.reason = "tracking-unreliable";
  if (!binding.surface || !Usable(sample) || !Finite(sample->palm)) return plan;
  if (!region) {
    plan.reason = "surface-region-unavailable";
    return plan;
  }
  const engine::Transform& node = *binding.surface->transform();
  // Hides the member of the same name inside this method, so that each test uses the region passed
  // in instead of computing it again.
  const auto Projects = [&](const Vector3& point) { return Over(node, *region, point); };
  if (!sample->geometryComplete) {
    plan.reason = "raw-geometry-incomplete";
    return plan;
  }
  // Filled in before the mode is chosen, so a plan refused further down still carries these flags
  // and depths.
  plan.palmInside = Projects(sample->palm);
  plan.indexInside = sample->indexReliable && Finite(sample->indexTip) && Projects(sample->indexTip);
  plan.palmDepth = Depth(binding, sample->palm);
  plan.indexDepth = Finite(sample->indexTip) ? Depth(binding, sample->indexTip) : 0.0F;

  // The palm is tried before the index, so a hand that qualifies for both gets the palm mode.
  if (plan.palmInside && plan.palmDepth >= -PalmApproachMetres) {
    float deepest = plan.palmDepth;
    for (std::size_t finger = 0; finger < sample->tips.size(); ++finger) {
      // The index has its own reliability flag; the other fingers use the array.
      const bool reliable = finger == 1 ? sample->indexReliable : sample->fingerReliable[finger];
      const Vector3& tip = sample->tips[finger];
      if (!sample->fingerGeometryValid[finger] || !reliable || !Finite(tip) || !Projects(tip)) continue;
      // A fingertip over the region can lie deeper than the palm and then sets the push: palm at
      // 0.001 and tip at 0.006 give 0.006 plus the gap. Tips beside the region do not count.
      deepest = std::max(deepest, Depth(binding, tip));
    }
    // A hand already farther in front than the gap gets offset 0 but still enters the palm mode.
    const float offset = std::max(0.0F, deepest + FrontGapMetres);
    plan.offset = offset;
    if (offset > MaximumDisplayOffsetMetres) {
      plan.reason = "excessive-display-depth";
      return plan;
    }
    plan.mode = hand_modes::Palm;
    plan.reason = {};
    // Depth grows along forward, so the push goes the opposite way.
    plan.translation = binding.surface->transform()->forward() * -offset;
    return plan;
  }
  if (!plan.indexInside) {
    // A palm over the region can only have failed the depth test, hence the different reason.
    plan.reason = plan.palmInside ? "left-surface-depth" : "left-finite-surface-edge";
    return plan;
  }
  if (plan.indexDepth < -IndexApproachMetres || plan.indexDepth > MaximumDisplayOffsetMetres) {
    plan.reason = "left-surface-depth";
    return plan;
  }
  // Translation and offset stay at their defaults: this mode does not ask for the wrist to be
  // moved.
  plan.mode = hand_modes::Index;
  plan.reason = {};
  return plan;
}

bool OxuHandSurfacePlanner::IndexPrewarmPlan(const OxuHandSurfaceBinding& binding, const Sample* sample,
                                             OxuHandConstraintPlan& plan) {
  // A hand that cannot prewarm costs no region walk.
  const auto region = IndexAtPrewarmDepth(binding, sample) ? FiniteRegion(binding) : std::nullopt;
  return IndexPrewarmPlan(binding, region, sample, plan);
}

bool OxuHandSurfacePlanner::IndexCanPrewarm(const Sample* sample) {
  return Usable(sample) && sample->geometryComplete && sample->indexReliable && sample->fingerGeometryValid[1] &&
         Finite(sample->indexTip);
}

bool OxuHandSurfacePlanner::IndexAtPrewarmDepth(const OxuHandSurfaceBinding& binding, const Sample* sample) {
  return binding.surface && IndexCanPrewarm(sample) && PrewarmDepth(Depth(binding, sample->indexTip));
}

bool OxuHandSurfacePlanner::IndexPrewarmPlan(const OxuHandSurfaceBinding& binding, const std::optional<Rect>& region,
                                             const Sample* sample, OxuHandConstraintPlan& plan) {
  // Tested before the call below, because Depth dereferences both the surface and the sample.
  if (!binding.surface || !IndexCanPrewarm(sample)) {
    plan = {};
    plan.reason = "index-not-in-front-approach";
    return false;
  }
  return IndexPrewarmPlan(binding, region, sample, Depth(binding, sample->indexTip), plan);
}

// The caller supplies indexDepth, which must be the depth of this sample's index tip on this
// binding; it is not measured again.
bool OxuHandSurfacePlanner::IndexPrewarmPlan(const OxuHandSurfaceBinding& binding, const std::optional<Rect>& region,
                                             const Sample* sample, float indexDepth, OxuHandConstraintPlan& plan) {
  plan = {};
  plan.reason = "index-not-in-front-approach";
  // Every refusal leaves the same free plan, so the cheapest tests come first.
  if (!binding.surface || !IndexCanPrewarm(sample) || !PrewarmDepth(indexDepth)) return false;
  const engine::Transform& node = *binding.surface->transform();
  if (!region || !Over(node, *region, sample->indexTip)) return false;
  // The palm mode takes precedence over prewarming. This test builds a full plan, so it comes
  // last.
  if (PalmPlan(binding, region, sample).mode == hand_modes::Palm) return false;
  const float depth = indexDepth;
  plan.mode = hand_modes::IndexPrewarm;
  plan.reason = {};
  plan.indexInside = true;
  plan.indexDepth = depth;
  // The palm can be non-finite here, since PalmPlan then returns a free plan and not a palm one.
  plan.palmDepth = Finite(sample->palm) ? Depth(binding, sample->palm) : 0.0F;
  plan.palmInside = Finite(sample->palm) && Over(node, *region, sample->palm);
  return true;
}

}  // namespace oxu
