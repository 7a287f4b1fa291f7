// Side wings, the movement fold solver and the pet's reserved area.
//
// Positions are view-local metres (y up, z away from the user); element rectangles are canvas
// units (x 0.001). sigma is -1 for the left wing and +1 for the right one.
#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Places the two side wings beside the pages and folds them round the user as movementLayoutAmount
// goes from 0 to 1. RegisterWing stores each element's offset from its wing centre, and the solver
// turns those offsets into corner extents and sight-line spans. From these it picks a yaw and a
// centre that keep the wings clear of the pages and, where that can be met, no farther from the
// reference eye than at rest. ApplyMovementWing writes the result directly, while AddWingPoses
// hands it to the layout animation.
Quaternion Yaw(float degrees) { return Quaternion::Euler(0.0F, degrees, 0.0F); }

// Leaves out height and the square root; its results are compared only with other squared
// distances.
float HorizontalSquared(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The fold's bounded parameters, read once per evaluation.
struct FoldParameters {
  float lateral;    // lambda
  float forward;    // mu
  float yaw;        // Y0
  float clearance;  // c
  float front;      // phi
  Vector3 eye;      // E
};

// Non-finite settings take the fallback and the rest are clamped, so a yaw of 90 becomes 75 and a
// NaN becomes 65. The solver relies on these ranges, for example on a yaw of at least 55.
FoldParameters Bounded(const GeometryParameters& g) {
  using View = OxuMockWorkspaceView;
  FoldParameters p{};
  p.lateral = View::FiniteOr(g.movementShoulderLateralMetres, 0.35F, 0.3F, 0.45F);
  p.forward = View::FiniteOr(g.movementShoulderForwardMetres, 0.25F, 0.2F, 0.35F);
  p.yaw = View::FiniteOr(g.movementShoulderYawDegrees, 65.0F, 55.0F, 75.0F);
  p.clearance = View::FiniteOr(g.movementShoulderCentralClearanceMetres, 0.012F, 0.0F, 0.03F);
  p.front = View::FiniteOr(g.movementShoulderMinimumFrontMetres, 0.05F, 0.05F, 0.12F);
  // The eye lies above the view origin and on the user's side of it, hence positive y and negative
  // z.
  p.eye = Vector3(0.0F, View::FiniteOr(g.movementShoulderReferenceDownMetres, 0.08F, 0.0F, 0.2F),
                  -View::FiniteOr(g.movementShoulderReferenceForwardMetres, 0.48F, 0.4F, 0.6F));
  return p;
}

// One wing's extents at one rotation, with its inner reach towards the pages.
struct WingExtent {
  Vector3 minimum;
  Vector3 maximum;
  // Measured from the wing centre and positive towards the pages, for either side.
  float inner = 0.0F;
};

}  // namespace

// An infinite value yields the fallback, not the nearer bound. NaN has to be replaced before the
// clamp, whose comparisons would not catch it.
float OxuMockWorkspaceView::FiniteOr(float value, float fallback, float minimum, float maximum) {
  return Mathf::Clamp(std::isfinite(value) ? value : fallback, minimum, maximum);
}

Vector3 OxuMockWorkspaceView::ShoulderReferenceEyeLocal() const { return Bounded(geometry).eye; }

// The presence of a lower page alone selects the dual width.
float OxuMockWorkspaceView::CurrentPageWidth() const {
  return lower ? geometry.dualWindowSize.x : geometry.singleWindowSize.x;
}

// The element must still stand at its resting place for the given centre. Undoing the base yaw
// stores the offset in the wing's own frame, so centre + q * offset places it for any later
// rotation q.
void OxuMockWorkspaceView::RegisterWing(const RectRef& rect, bool right, const Vector3& centre) {
  if (!rect) return;
  (right ? rightWingRects : leftWingRects).push_back(rect);
  const float baseYaw = right ? geometry.rightYawDegrees : geometry.leftYawDegrees;
  wingOffsets[rect.get()] = Quaternion::Inverse(Yaw(baseYaw)) * (rect->localPosition() - centre);
}

// Stacks the pet area under the status panel. Heights of 200 and 300 units with a 0.02 m gap give
// -(0.25 + 0.02) = -0.27 m between the centres. The offset is purely vertical, so a yaw would not
// change it.
Vector3 OxuMockWorkspaceView::PetReservedOffset() const {
  return {0.0F, -0.001F * (geometry.statusSize.y + geometry.petReservedSize.y) / 2.0F - geometry.notificationPetGapMetres,
          0.0F};
}

// The three low bits of index choose the far or near side on x, y and z: index 5 is +x, -y, +z.
// The result is relative to the left wing's centre.
Vector3 OxuMockWorkspaceView::PetActivityWingPoint(int index, const Quaternion& rotation) const {
  const Vector3 c = petActivityBoundsMetres.center();
  const Vector3 e = petActivityBoundsMetres.extents();
  const Vector3 local((index & 1) != 0 ? c.x + e.x : c.x - e.x, (index & 2) != 0 ? c.y + e.y : c.y - e.y,
                      (index & 4) != 0 ? c.z + e.z : c.z - e.z);
  return PetReservedOffset() + rotation * local;
}

namespace {

// Calls visit(point) for every corner of a side's wing set at rotation q.
template <typename Visit>
void ForEachWingCorner(const OxuMockWorkspaceView& view, bool right, const Quaternion& q, Visit&& visit) {
  const auto& elements = right ? view.rightWingRects : view.leftWingRects;
  for (const auto& element : elements) {
    // The pet's reserved rect does not count by itself; its registered activity bounds stand in
    // for it below.
    if (!element || element == view.petReservedRect) continue;
    const auto offset = view.wingOffsets.find(element.get());
    if (offset == view.wingOffsets.end()) continue;
    const engine::Rect r = element->rect();
    const float xs[4] = {r.xMin(), r.xMin(), r.xMax(), r.xMax()};
    const float ys[4] = {r.yMin(), r.yMax(), r.yMax(), r.yMin()};
    // Turns canvas units into metres. The visited points are relative to the wing centre, so
    // callers add the centre's depth or side distance themselves.
    for (int i = 0; i < 4; ++i) visit(q * (offset->second + Vector3(0.001F * xs[i], 0.001F * ys[i], 0.0F)));
  }
  // The pet hangs on the left wing, so its eight box corners widen only that side.
  if (!right && view.petActivityRegistered) {
    for (int i = 0; i < 8; ++i) visit(view.PetActivityWingPoint(i, q));
  }
}

WingExtent Extent(const OxuMockWorkspaceView& view, bool right, const Quaternion& q) {
  WingExtent extent;
  view.WingFiniteExtents(right, q, extent.minimum, extent.maximum);
  // The pages lie towards -x from the right wing and +x from the left one. A right wing whose
  // minimum x is -0.2 reaches 0.2 inwards.
  extent.inner = right ? -extent.minimum.x : extent.maximum.x;
  return extent;
}

}  // namespace

void OxuMockWorkspaceView::WingFiniteExtents(bool right, const Quaternion& rotation, Vector3& minimum,
                                             Vector3& maximum) const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo(inf, inf, inf);
  Vector3 hi(-inf, -inf, -inf);
  ForEachWingCorner(*this, right, rotation, [&](const Vector3& p) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  });
  // With no corner visited the infinite seeds remain; zero extents keep them out of the solver's
  // arithmetic.
  if (!Finite(lo) || !Finite(hi)) {
    minimum = Vector3::zero;
    maximum = Vector3::zero;
    return;
  }
  minimum = lo;
  maximum = hi;
}

float OxuMockWorkspaceView::WingPerspectiveSpan(bool right, const Quaternion& rotation, float depth, float slope,
                                                float margin) const {
  float span = 0.0F;
  ForEachWingCorner(*this, right, rotation, [&](const Vector3& p) {
    span = Mathf::Max(span, (p.z + depth) * slope + (right ? -p.x : p.x) + margin);
  });
  return span;
}

// Gives sideways metres per metre of depth along the line from the eye past the page edge. A page
// 800 units wide whose nearest part is 0.5 m away gives 0.4 / 0.5 = 0.8.
float OxuMockWorkspaceView::CentralReferenceHorizontalSlope(float pageWidth) const {
  const Vector3 eye = ShoulderReferenceEyeLocal();
  float nearest = 0.0F;
  if (lower) {
    Vector3 upperCentre;
    Vector3 lowerCentre;
    CalculateDualCenters(upperCentre, lowerCentre);
    // The absolute sine selects the lower page's nearer edge for either sign of the pitch.
    const float lowerTop =
        lowerCentre.z - 0.0005F * geometry.dualWindowSize.y * std::fabs(Mathf::Sin(geometry.dualLowerPitchDegrees * Mathf::Deg2Rad));
    nearest = Mathf::Min(upperCentre.z, lowerTop) - eye.z;
  } else {
    nearest = geometry.workspaceDepthOffsetMetres - eye.z;
    if (upper && tiltedSingle) {
      nearest -= 0.0005F * geometry.singleWindowSize.y * std::fabs(Mathf::Sin(geometry.singleTiltDegrees * Mathf::Deg2Rad));
    }
  }
  // The 0.05 m floor prevents a division by zero, or a negative slope, when a page reaches the
  // eye.
  return 0.0005F * pageWidth / Mathf::Max(nearest, 0.05F);
}

// Resting centre, before any fold. The side distance is gap plus half the page plus half the yawed
// panel: gap 0.05, page 1000, card 400 and yaw 60 give 0.05 + 0.5 + 0.1 = 0.65 m.
Vector3 OxuMockWorkspaceView::WingCenter(bool right, float pageWidth) const {
  const float half = 0.0005F * pageWidth;
  if (right) {
    return {geometry.rightProjectedGapMetres + half +
                0.0005F * geometry.backgroundCardSize.x * std::fabs(Mathf::Cos(geometry.rightYawDegrees * Mathf::Deg2Rad)),
            geometry.rightCenter.y, geometry.rightCenter.z + geometry.backgroundDepthOffsetMetres};
  }
  Vector3 upperCentre;
  Vector3 lowerCentre;
  // Used for a single page as well, so the left wing keeps its height when a second page opens or
  // closes.
  CalculateDualCenters(upperCentre, lowerCentre);
  // Top-aligned with the upper of two pages.
  return {-(geometry.leftProjectedGapMetres + half +
            0.0005F * geometry.statusSize.x * std::fabs(Mathf::Cos(geometry.leftYawDegrees * Mathf::Deg2Rad))),
          upperCentre.y + 0.0005F * (geometry.dualWindowSize.y - geometry.statusSize.y),
          geometry.leftCenter.z + geometry.notificationDepthOffsetMetres};
}

// Returns the widest yaw, up to the configured one, at which both wings fit within the resting
// distance from the eye. It steps down a degree at a time and then refines between the last
// failure and the first success.
float OxuMockWorkspaceView::MovementWingTargetYaw() const {
  const FoldParameters p = Bounded(geometry);
  const float width = CurrentPageWidth();
  const float slope = CentralReferenceHorizontalSlope(width);
  // The nearer of the two resting wings sets the limit for both, since the folded wings mirror
  // each other.
  const float rhoSquared =
      Mathf::Min(HorizontalSquared(p.eye, WingCenter(false, width)), HorizontalSquared(p.eye, WingCenter(true, width)));
  const auto feasible = [&](float yaw) {
    const Quaternion qL = Yaw(-yaw);
    const Quaternion qR = Yaw(yaw);
    const WingExtent left = Extent(*this, false, qL);
    const WingExtent rightWing = Extent(*this, true, qR);
    // Least centre depth that keeps the nearest corner p.front ahead of the eye: a corner at -0.2
    // with front 0.05 needs 0.25.
    const float a = p.front - Mathf::Min(left.minimum.z, rightWing.minimum.z);
    const float x = Mathf::Max(p.clearance + 0.0005F * width + Mathf::Max(left.inner, rightWing.inner),
                               Mathf::Max(WingPerspectiveSpan(false, qL, a, slope, p.clearance),
                                          WingPerspectiveSpan(true, qR, a, slope, p.clearance)));
    return a * a + x * x <= rhoSquared - 1e-7F;
  };
  if (feasible(p.yaw)) return p.yaw;
  float infeasible = p.yaw;
  float yaw = p.yaw;
  for (;;) {
    // The clamp makes 55 the last yaw tried. If that fails too it is returned anyway, so the loop
    // ends.
    yaw = Mathf::Max(55.0F, yaw - 1.0F);
    if (feasible(yaw)) break;
    if (yaw <= 55.0F) return 55.0F;
    infeasible = yaw;
  }
  float lowerBound = yaw;
  float upperBound = infeasible;
  // Twelve halvings of at most one degree leave about 0.00024 degrees. lowerBound has passed the
  // test at each stage, so it is the one returned.
  for (int i = 0; i < 12; ++i) {
    const float mid = (lowerBound + upperBound) * 0.5F;
    if (feasible(mid)) {
      lowerBound = mid;
    } else {
      upperBound = mid;
    }
  }
  return lowerBound;
}

Quaternion OxuMockWorkspaceView::MovementWingTargetRotation(bool right) const {
  return Yaw((right ? 1.0F : -1.0F) * MovementWingTargetYaw());
}

Quaternion OxuMockWorkspaceView::MovementWingRotation(bool right) const {
  return MovementWingRotation(right, MovementWingTargetYaw());
}

// Amount 0 gives the resting yaw and 1 the target yaw, with the left wing turning to the negative
// side.
Quaternion OxuMockWorkspaceView::MovementWingRotation(bool right, float targetYaw) const {
  const Quaternion base = Yaw(right ? geometry.rightYawDegrees : geometry.leftYawDegrees);
  return Quaternion::Slerp(base, Yaw((right ? 1.0F : -1.0F) * targetYaw), movementLayoutAmount);
}

Vector3 OxuMockWorkspaceView::MovementWingTargetCenter(bool right, float pageWidth) const {
  return MovementWingTargetCenter(right, pageWidth, MovementWingTargetYaw());
}

Vector3 OxuMockWorkspaceView::MovementWingTargetCenter(bool right, float pageWidth, float yaw) const {
  Vector3 left;
  Vector3 rightCentre;
  MovementWingTargetCenters(pageWidth, yaw, left, rightCentre);
  return right ? rightCentre : left;
}

// Solves both fully folded centres together: they share one side distance and one depth and differ
// in sign and height. The configured distances are preferences, which give way to clearance and
// then to the distance limit.
void OxuMockWorkspaceView::MovementWingTargetCenters(float pageWidth, float yaw, Vector3& leftCentre,
                                                     Vector3& rightCentre) const {
  const FoldParameters p = Bounded(geometry);
  const float slope = CentralReferenceHorizontalSlope(pageWidth);
  const Quaternion qL = Yaw(-yaw);
  const Quaternion qR = Yaw(yaw);
  const WingExtent left = Extent(*this, false, qL);
  const WingExtent rightWing = Extent(*this, true, qR);
  const float minimumSpan = 0.0005F * pageWidth + p.clearance + Mathf::Max(left.inner, rightWing.inner);
  const float lateral = Mathf::Max(minimumSpan, p.lateral);
  const float minimumDepth = p.front - Mathf::Min(left.minimum.z, rightWing.minimum.z);
  float depth = Mathf::Max(minimumDepth, p.forward);
  // The side distance depends on depth, because the sight line past the page widens farther from
  // the eye.
  const auto span = [&](float z) {
    return Mathf::Max(minimumSpan, Mathf::Max(WingPerspectiveSpan(false, qL, z, slope, p.clearance),
                                              WingPerspectiveSpan(true, qR, z, slope, p.clearance)));
  };
  float across = Mathf::Max(lateral, span(depth));
  const float rhoSquared = Mathf::Min(HorizontalSquared(p.eye, WingCenter(false, pageWidth)),
                                      HorizontalSquared(p.eye, WingCenter(true, pageWidth)));
  if (depth * depth + across * across > rhoSquared) {
    float floor = Mathf::Max(p.lateral, span(minimumDepth));
    // Keeps the preferred side distance only if it fits the limit at the least depth; otherwise
    // just the page clearance is demanded.
    floor = minimumDepth * minimumDepth + floor * floor > rhoSquared ? minimumSpan : p.lateral;
    float lowerBound = minimumDepth;
    float upperBound = depth;
    // Looks for the greatest depth inside the limit. If no tried depth fits, minimumDepth remains
    // the answer.
    for (int i = 0; i < 16; ++i) {
      const float mid = (lowerBound + upperBound) * 0.5F;
      const float x = Mathf::Max(floor, span(mid));
      if (mid * mid + x * x <= rhoSquared) {
        lowerBound = mid;
      } else {
        upperBound = mid;
      }
    }
    // Worked out again for the chosen depth, as the earlier value belonged to the larger one.
    across = Mathf::Max(floor, span(lowerBound));
    depth = lowerBound;
  }
  // Depth counts from the eye, so adding the eye's z returns to view-local metres: 0.25 with the
  // eye at -0.48 gives -0.23.
  leftCentre = {-1.0F * across, WingCenter(false, pageWidth).y, p.eye.z + depth};
  rightCentre = {1.0F * across, WingCenter(true, pageWidth).y, p.eye.z + depth};
}

Vector3 OxuMockWorkspaceView::MovementWingCenter(bool right, float pageWidth) const {
  const Vector3 normal = WingCenter(right, pageWidth);
  // At rest the plain centre is returned untouched by the solver's limits.
  if (movementLayoutAmount == 0.0F) return normal;
  const FoldParameters p = Bounded(geometry);
  const float amount = movementLayoutAmount;
  const float t = Mathf::Clamp01(amount);
  const float slope = CentralReferenceHorizontalSlope(pageWidth);
  const Vector3 target = MovementWingTargetCenter(right, pageWidth);
  const Quaternion q = MovementWingRotation(right);
  const WingExtent extent = Extent(*this, right, q);
  const float innerMinimum = 0.0005F * pageWidth + p.clearance * amount + extent.inner;
  const Quaternion baseRotation = Yaw(right ? geometry.rightYawDegrees : geometry.leftYawDegrees);
  // A resting wing may already overlap the sight line; s0 is that overlap as a negative number, or
  // zero if there is none.
  const float s0 =
      Mathf::Min(std::fabs(normal.x) - WingPerspectiveSpan(right, baseRotation, normal.z - p.eye.z, slope, 0.0F), 0.0F);
  // Starts from the resting overlap so the wing does not jump when the fold begins. With s0 =
  // -0.04, clearance 0.012 and amount 0.5 the margin is -0.04 + 0.046 * 0.5 = -0.017.
  const float margin = s0 + (p.clearance * amount - s0) * t;
  const float xi = std::fabs(normal.x + (target.x - normal.x) * t);
  const float zi = normal.z + (target.z - normal.z) * t;
  const float yi = normal.y + (target.y - normal.y) * t;
  const float frontDepth = p.front - extent.minimum.z;
  // zi is view-local and frontDepth is measured from the eye, so the eye's z is added before
  // comparing them.
  float d = Mathf::Max(zi, frontDepth + p.eye.z);
  const float depth = d - p.eye.z;
  const auto across = [&](float z) {
    return Mathf::Max(Mathf::Max(xi, innerMinimum), WingPerspectiveSpan(right, q, z, slope, margin));
  };
  float f = across(depth);
  // The limit here is this wing's own resting distance, not the smaller of the two.
  const float rhoSquared = HorizontalSquared(p.eye, normal);
  // A blend of two valid centres can still swing too far out; the wing is then drawn towards the
  // eye until it fits.
  if (depth * depth + f * f > rhoSquared) {
    float lowerBound = frontDepth;
    float upperBound = depth;
    for (int i = 0; i < 16; ++i) {
      const float mid = (lowerBound + upperBound) * 0.5F;
      const float x = across(mid);
      if (mid * mid + x * x <= rhoSquared) {
        lowerBound = mid;
      } else {
        upperBound = mid;
      }
    }
    f = across(lowerBound);
    d = lowerBound + p.eye.z;
  }
  return {(right ? 1.0F : -1.0F) * f, yi, d};
}

// Moves the elements at once, leaving size and scale alone. It uses the same placement as
// AddWingPoses, so change the two together or the wings will jump between folding and layout.
void OxuMockWorkspaceView::ApplyMovementWing(const std::vector<RectRef>& elements, bool right, float pageWidth) {
  const Vector3 centre = MovementWingCenter(right, pageWidth);
  const Quaternion q = MovementWingRotation(right);
  for (const auto& element : elements) {
    if (!element) continue;
    if (element == petReservedRect) {
      element->set_localPosition(centre + PetReservedOffset());
    } else {
      // Elements without a registered offset are left where they are.
      const auto offset = wingOffsets.find(element.get());
      if (offset == wingOffsets.end()) continue;
      element->set_localPosition(centre + q * offset->second);
    }
    element->set_localRotation(q);
  }
}

void OxuMockWorkspaceView::AddWingPoses(std::vector<std::shared_ptr<Pose>>& poses, const std::vector<RectRef>& elements,
                                        bool right, float pageWidth) const {
  const Vector3 centre = MovementWingCenter(right, pageWidth);
  const Quaternion q = MovementWingRotation(right);
  for (const auto& element : elements) {
    if (!element) continue;
    const bool pet = element == petReservedRect;
    Vector3 position;
    if (pet) {
      position = centre + PetReservedOffset();
    } else {
      const auto offset = wingOffsets.find(element.get());
      if (offset == wingOffsets.end()) continue;
      position = centre + q * offset->second;
    }
    // Only the pet area gets a size from the geometry; other elements keep their present size as
    // the target.
    auto pose = PreparePose(element, position, q, pet ? geometry.petReservedSize : element->rect().size());
    pose->pulse = false;
    poses.push_back(std::move(pose));
  }
}

void OxuMockWorkspaceView::SetMovementLayout(float amount) {
  // The finite test comes first because NaN would slip through both range comparisons.
  if (!std::isfinite(amount) || amount < 0.0F || amount > 1.0F) {
    throw engine::ArgumentOutOfRangeException("amount");
  }
  // Set every frame by the runtime: only a new amount moves the wings.
  if (amount == movementLayoutAmount) return;
  MarkRaySurfacesChanged();
  // Must be stored before the wings are placed, since the centre and rotation are computed from
  // it. Before initialisation it is only remembered.
  movementLayoutAmount = amount;
  if (initialized) {
    const float width = CurrentPageWidth();
    ApplyMovementWing(leftWingRects, false, width);
    ApplyMovementWing(rightWingRects, true, width);
  }
  AlignStatusLabel(amount > 0.0F);
}

// Needs a finite centre and a positive size on each axis, and throws before changing any state
// otherwise.
void OxuMockWorkspaceView::RegisterPetActivityBounds(const engine::Bounds& bounds) {
  const Vector3 size = bounds.size();
  if (!Finite(bounds.center()) || !Finite(size) || size.x <= 0.0F || size.y <= 0.0F || size.z <= 0.0F) {
    throw engine::ArgumentException("Pet activity bounds must be finite positive metres.");
  }
  petActivityBoundsMetres = bounds;
  petActivityRegistered = true;
  if (initialized) {
    const float width = CurrentPageWidth();
    // The left wing's extents feed the shared yaw and target centres, so a new pet box can shift
    // the right wing too.
    ApplyMovementWing(leftWingRects, false, width);
    ApplyMovementWing(rightWingRects, true, width);
  }
}

// Treats the anchored position as the rect's middle and ignores scale. Position (10, 20) with size
// (100, 40) gives x -40, y 0, width 100, height 40.
engine::Rect OxuMockWorkspaceView::LocalBounds(const RectRef& element) {
  if (!element) return {};
  const engine::Vector2 size = element->sizeDelta();
  const engine::Vector2 position = element->anchoredPosition();
  return {position.x - size.x / 2.0F, position.y - size.y / 2.0F, size.x, size.y};
}

}  // namespace oxu
