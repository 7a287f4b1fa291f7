#include "runtime/following/movement_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/rect_transform.h"
#include "runtime/runtime_math.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Quaternion;
using engine::Vector3;
constexpr float kRadToDeg = 57.29578F;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool FiniteQuaternion(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool FiniteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Corners in the order (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin), in panel units.
std::array<Vector3, 4> RegionCorners(const engine::Rect& region) {
  return {Vector3{region.xMin(), region.yMin(), 0.0F}, Vector3{region.xMin(), region.yMax(), 0.0F},
          Vector3{region.xMax(), region.yMax(), 0.0F}, Vector3{region.xMax(), region.yMin(), 0.0F}};
}

Vector3 SafeUnit(const Vector3& v) {
  const float length = v.magnitude();
  return length > 1e-5F ? v / length : Vector3::zero;
}

float HorizontalDistanceToSegment(const Vector3& point, const Vector3& a, const Vector3& b) {
  const float abx = b.x - a.x;
  const float abz = b.z - a.z;
  const float lengthSquared = abx * abx + abz * abz;
  float t = 0.0F;
  if (lengthSquared > 1e-12F) t = std::clamp(((point.x - a.x) * abx + (point.z - a.z) * abz) / lengthSquared, 0.0F, 1.0F);
  const float dx = point.x - (a.x + abx * t);
  const float dz = point.z - (a.z + abz * t);
  return std::sqrt(dx * dx + dz * dz);
}

struct EyeFrame {
  float heading = 0;
  float elevation = 0;
  float depth = 0;
  float distance = 0;
  Vector3 local;
};

EyeFrame InEye(const engine::Pose& eye, const Vector3& point) {
  EyeFrame frame;
  frame.local = Quaternion::Inverse(eye.rotation) * (point - eye.position);
  const Vector3& l = frame.local;
  frame.heading = std::atan2(l.x, l.z) * kRadToDeg;
  frame.elevation = std::atan2(l.y, std::sqrt(l.x * l.x + l.z * l.z)) * kRadToDeg;
  frame.depth = l.z;
  frame.distance = l.magnitude();
  return frame;
}

// Minimums and the maximum of one wing's finite surfaces relative to the reference eye.
struct ShoulderMeasure {
  float front = kInfinity;
  float horizontal = kInfinity;
  float plane = kInfinity;
  float facing = kInfinity;
  float central = kInfinity;
  float maximumDistance = 0;
};

void CaptureFiniteShoulderRect(OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element,
                               const engine::Rect& region, float sigma, float width, const Vector3& reference,
                               ShoulderMeasure& measure) {
  if (!(region.width() > 0.0F) || !(region.height() > 0.0F)) return;
  const auto viewTransform = view.transform();
  const auto elementTransform = element->transform();
  const Vector3 centre = viewTransform->InverseTransformPoint(
      elementTransform->TransformPoint(Vector3{region.center().x, region.center().y, 0.0F}));
  const Vector3 normal = SafeUnit(viewTransform->InverseTransformDirection(-elementTransform->forward()));
  const Vector3 d = centre - reference;
  const float dLength = d.magnitude();
  float facing = 0.0F;
  if (d.sqrMagnitude() > 1e-12F) {
    const Vector3 unit = dLength > 1e-5F ? d / dLength : Vector3::zero;
    facing = -Vector3::Dot(unit, normal);
  }
  const float plane = -Vector3::Dot(d, normal);
  measure.plane = std::min(measure.plane, plane);
  measure.facing = std::min(measure.facing, facing);
  measure.maximumDistance = std::max(measure.maximumDistance, dLength);

  std::array<Vector3, 4> corners{};
  const auto local = RegionCorners(region);
  for (std::size_t i = 0; i < 4; ++i) {
    corners[i] = viewTransform->InverseTransformPoint(elementTransform->TransformPoint(local[i])) - reference;
    measure.front = std::min(measure.front, corners[i].z);
    measure.central = std::min(measure.central, sigma * corners[i].x - 0.0005F * width);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    measure.horizontal = std::min(measure.horizontal, HorizontalDistanceToSegment(Vector3::zero, corners[i], corners[(i + 1) % 4]));
  }
}

}  // namespace

MovementShoulderEvidence OxuMovementProjection::CaptureShoulderEvidence(OxuMockWorkspaceView& view, bool right,
                                                                        float pageWidth, float targetYaw) {
  const auto& g = view.Geometry();
  const float sigma = right ? 1.0F : -1.0F;
  const float lateral = OxuMockWorkspaceView::FiniteOr(g.movementShoulderLateralMetres, 0.35F, 0.3F, 0.45F);
  const float forward = OxuMockWorkspaceView::FiniteOr(g.movementShoulderForwardMetres, 0.25F, 0.2F, 0.35F);
  const float front = OxuMockWorkspaceView::FiniteOr(g.movementShoulderMinimumFrontMetres, 0.05F, 0.05F, 0.12F);
  const Vector3 reference = view.ShoulderReferenceEyeLocal();
  const Vector3 normalCentre = view.WingCenter(right, pageWidth);
  const Vector3 target = view.MovementWingTargetCenter(right, pageWidth, targetYaw);
  const Vector3 current = view.MovementWingCenter(right, pageWidth);

  MovementShoulderEvidence evidence;
  evidence.requestedReferenceCenter = {sigma * lateral, normalCentre.y - reference.y, forward};
  evidence.normalReferenceCenter = normalCentre - reference;
  evidence.targetReferenceCenter = target - reference;
  evidence.currentReferenceCenter = current - reference;
  evidence.targetSignedYawDegrees = sigma * targetYaw;
  evidence.currentSignedYawDegrees = runtime_math::WrapDegrees(view.MovementWingRotation(right, targetYaw).eulerAngles().y);
  evidence.normalCenterDistanceMetres = evidence.normalReferenceCenter.magnitude();
  evidence.targetCenterDistanceMetres = evidence.targetReferenceCenter.magnitude();
  evidence.currentCenterDistanceMetres = evidence.currentReferenceCenter.magnitude();
  evidence.adaptedForCentralOrFrontClearance =
      (evidence.requestedReferenceCenter - evidence.targetReferenceCenter).magnitude() > 1e-5F;
  const Vector3& n = evidence.normalReferenceCenter;
  evidence.adaptedForNearerNormal = lateral * lateral + forward * forward > n.x * n.x + n.z * n.z;
  evidence.currentCenterNotFartherThanNormal =
      evidence.currentCenterDistanceMetres <= evidence.normalCenterDistanceMetres + 1e-5F;

  ShoulderMeasure measure;
  const auto& petArea = view.PetReservedRect();
  for (const auto& element : right ? view.rightWingRects : view.leftWingRects) {
    if (!element || element == petArea || !element->gameObject()->activeInHierarchy()) continue;
    CaptureFiniteShoulderRect(view, element, view.VisibleRegion(element), sigma, pageWidth, reference, measure);
  }
  if (right) {
    for (const auto& card : view.backgroundCards) {
      if (!card || !card->rect || !card->rect->gameObject()->activeInHierarchy()) continue;
      CaptureFiniteShoulderRect(view, card->rect, view.VisibleRegion(card->rect), sigma, pageWidth, reference, measure);
    }
  }
  if (!std::isfinite(measure.front)) measure.front = measure.horizontal = measure.plane = measure.facing = measure.central = 0.0F;
  evidence.minimumReferenceFrontMetres = measure.front;
  evidence.minimumReferenceHorizontalDistanceMetres = measure.horizontal;
  evidence.minimumReferencePlaneDistanceMetres = measure.plane;
  evidence.minimumReferenceFacingDot = measure.facing;
  evidence.minimumCentralXClearanceMetres = measure.central;
  evidence.maximumReferenceCenterDistanceMetres = measure.maximumDistance;
  evidence.finiteSurfacesInFront = measure.front >= front - 1e-5F;
  evidence.finiteSurfacesOutsideCentral = measure.central >= -1e-5F;
  evidence.finiteSurfacesFaceReference = measure.facing > 0.0F;
  evidence.compatible = evidence.targetCenterDistanceMetres <= evidence.normalCenterDistanceMetres + 1e-5F &&
                        evidence.currentCenterNotFartherThanNormal && evidence.finiteSurfacesInFront &&
                        evidence.finiteSurfacesOutsideCentral && evidence.finiteSurfacesFaceReference;
  return evidence;
}

std::optional<MovementProjectionPanelEvidence> OxuMovementProjection::CaptureProjectionPanel(
    OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element, const std::string& key,
    const std::string& identity, bool right, const engine::Pose& eye, bool eyeValid) {
  if (!element) return std::nullopt;
  const auto& g = view.Geometry();
  const float nearReach = OxuMockWorkspaceView::FiniteOr(g.movementShoulderPrototypeNearReachMetres, 1.05F, 0.9F, 1.05F);
  const auto transform = element->transform();
  const auto viewTransform = view.transform();
  const Vector3 reference = view.ShoulderReferenceEyeLocal();
  const engine::Rect region = view.VisibleRegion(element);
  const engine::Rect rect = element->rect();

  MovementProjectionPanelEvidence panel;
  panel.key = key;
  panel.identity = identity;
  panel.visible = element->gameObject()->activeInHierarchy() && region.width() > 0.0F && region.height() > 0.0F;
  panel.eyeValid = eyeValid;
  panel.worldPosition = transform->position();
  panel.worldRotation = transform->rotation();
  panel.clipRect = {region.xMin(), region.yMin(), region.width(), region.height()};
  const Vector3 scale = transform->lossyScale();
  panel.sizeMetres = {rect.width() * std::fabs(scale.x), rect.height() * std::fabs(scale.y)};
  panel.worldCenter = transform->TransformPoint(Vector3{region.center().x, region.center().y, 0.0F});
  const auto local = RegionCorners(region);
  for (std::size_t i = 0; i < 4; ++i) panel.worldCorners[i] = transform->TransformPoint(local[i]);
  const std::size_t innerBottom = right ? 0 : 3;
  const std::size_t innerTop = right ? 1 : 2;
  const std::size_t outerBottom = right ? 3 : 0;
  const std::size_t outerTop = right ? 2 : 1;
  panel.innerEdgeBottom = panel.worldCorners[innerBottom];
  panel.innerEdgeTop = panel.worldCorners[innerTop];
  panel.outerEdgeBottom = panel.worldCorners[outerBottom];
  panel.outerEdgeTop = panel.worldCorners[outerTop];
  panel.uiFrontNormalWorld = -transform->forward();
  panel.referenceLocalCenter = viewTransform->InverseTransformPoint(panel.worldCenter) - reference;
  for (std::size_t i = 0; i < 4; ++i) {
    panel.referenceLocalCorners[i] = viewTransform->InverseTransformPoint(panel.worldCorners[i]) - reference;
  }
  if (!eyeValid) return panel;

  const EyeFrame centre = InEye(eye, panel.worldCenter);
  panel.centerHeadingDegrees = centre.heading;
  panel.centerElevationDegrees = centre.elevation;
  panel.centerDepthMetres = centre.depth;
  panel.centerDistanceMetres = centre.distance;
  panel.centerWithinPrototypeNearReach = nearReach >= centre.distance;
  const Vector3 toCentre = panel.worldCenter - eye.position;
  if (toCentre.sqrMagnitude() > 1e-12F) {
    panel.frontNormalDotToEye = Vector3::Dot(transform->forward(), SafeUnit(toCentre));
    panel.frontFacing = panel.frontNormalDotToEye > 0.0F;
  }
  panel.eyeSlantDegrees = std::acos(std::clamp(panel.frontNormalDotToEye, -1.0F, 1.0F)) * kRadToDeg;
  for (std::size_t i = 0; i < 4; ++i) {
    const EyeFrame corner = InEye(eye, panel.worldCorners[i]);
    panel.eyeLocalCorners[i] = corner.local;
    panel.cornerHeadingDegrees[i] = corner.heading;
    panel.cornerElevationDegrees[i] = corner.elevation;
    panel.cornerDepthMetres[i] = corner.depth;
    panel.cornerDistanceMetres[i] = corner.distance;
    panel.cornerWithinPrototypeNearReach[i] = nearReach >= corner.distance;
  }
  return panel;
}

MovementProjectionEvidence OxuMovementProjection::Capture(OxuMockWorkspaceView& view, const engine::Pose& eye) {
  const auto& g = view.Geometry();
  const bool eyeValid = FiniteVector(eye.position) && FiniteQuaternion(eye.rotation) &&
                        std::fabs(eye.rotation.x * eye.rotation.x + eye.rotation.y * eye.rotation.y +
                                  eye.rotation.z * eye.rotation.z + eye.rotation.w * eye.rotation.w - 1.0F) < 0.01F;
  const float pageWidth = view.LowerInstance() ? g.dualWindowSize.x : g.singleWindowSize.x;

  MovementProjectionEvidence evidence;
  evidence.eyeValid = eyeValid;
  evidence.calibrated = view.IsCalibrated();
  evidence.amount = view.MovementLayoutAmount();
  evidence.prototypeNearReachMetres =
      OxuMockWorkspaceView::FiniteOr(g.movementShoulderPrototypeNearReachMetres, 1.05F, 0.9F, 1.05F);
  evidence.requestedShoulderLateralMetres =
      OxuMockWorkspaceView::FiniteOr(g.movementShoulderLateralMetres, 0.35F, 0.3F, 0.45F);
  evidence.requestedShoulderForwardMetres =
      OxuMockWorkspaceView::FiniteOr(g.movementShoulderForwardMetres, 0.25F, 0.2F, 0.35F);
  evidence.requestedShoulderYawDegrees = OxuMockWorkspaceView::FiniteOr(g.movementShoulderYawDegrees, 65.0F, 55.0F, 75.0F);
  evidence.shoulderReferenceEyeLocal = view.ShoulderReferenceEyeLocal();
  const float targetYaw = view.MovementWingTargetYaw();
  evidence.notificationShoulder = CaptureShoulderEvidence(view, false, pageWidth, targetYaw);
  evidence.backgroundShoulder = CaptureShoulderEvidence(view, true, pageWidth, targetYaw);
  evidence.eyePosition = eyeValid ? eye.position : Vector3::zero;
  evidence.eyeRotation = eyeValid ? eye.rotation : Quaternion::identity;
  evidence.rootPosition = view.transform()->position();
  evidence.rootRotation = view.transform()->rotation();
  evidence.scrollGeometryEpoch = view.ScrollGeometryEpoch();

  const auto rectOf = [](const SurfacePtr& surface) {
    return surface ? surface->rect : engine::Ref<engine::RectTransform>{};
  };
  evidence.notification =
      CaptureProjectionPanel(view, rectOf(view.statePanel), "notification", "notification", false, eye, eyeValid);
  evidence.background =
      CaptureProjectionPanel(view, view.backgroundRoot, "background:list", "background:list", true, eye, eyeValid);
  const auto identityOf = [](const OxuMockWorkspaceView::InstancePtr& page) {
    return page ? page->identity : std::string();
  };
  const auto keyOf = [](const SurfacePtr& surface) { return surface ? surface->key : std::string(); };
  evidence.upper = CaptureProjectionPanel(view, rectOf(view.upperPanel), keyOf(view.upperPanel),
                                          identityOf(view.UpperInstance()), false, eye, eyeValid);
  evidence.lower = CaptureProjectionPanel(view, rectOf(view.lowerPanel), keyOf(view.lowerPanel),
                                          identityOf(view.LowerInstance()), false, eye, eyeValid);
  evidence.empty =
      CaptureProjectionPanel(view, rectOf(view.emptyPanel), "workspace:empty", "workspace:empty", false, eye, eyeValid);
  for (const auto& card : view.backgroundCards) {
    if (!card) continue;
    const std::string identity = view.SourceIdentity(card->key).value_or("");
    if (auto panel = CaptureProjectionPanel(view, card->rect, card->key, identity, true, eye, eyeValid)) {
      evidence.backgroundCards.push_back(std::move(*panel));
    }
  }
  return evidence;
}

}  // namespace oxu
