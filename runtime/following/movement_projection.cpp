#include "runtime/following/movement_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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

// The view's placement, as the capture read it.
struct ViewPlacement {
  const engine::Matrix4x4& worldToLocal;
  const Quaternion& worldRotation;
};

void MeasureFiniteShoulderRect(const MovementShoulderRectReading& rect, const ViewPlacement& view, float sigma,
                               float width, const Vector3& reference, ShoulderMeasure& measure) {
  const engine::Rect& region = rect.region;
  const engine::Matrix4x4& world = rect.localToWorld;
  // The transforms' TransformPoint, InverseTransformPoint, InverseTransformDirection and forward().
  const Vector3 centre = view.worldToLocal.MultiplyPoint3x4(
      world.MultiplyPoint3x4(Vector3{region.center().x, region.center().y, 0.0F}));
  const Vector3 normal = SafeUnit(Quaternion::Inverse(view.worldRotation) * -(rect.worldRotation * Vector3::forward));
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
    corners[i] = view.worldToLocal.MultiplyPoint3x4(world.MultiplyPoint3x4(local[i])) - reference;
    measure.front = std::min(measure.front, corners[i].z);
    measure.central = std::min(measure.central, sigma * corners[i].x - 0.0005F * width);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    measure.horizontal = std::min(measure.horizontal, HorizontalDistanceToSegment(Vector3::zero, corners[i], corners[(i + 1) % 4]));
  }
}

// Only surfaces with an area are measured.
void ReadFiniteShoulderRect(const engine::Ref<engine::RectTransform>& element, const engine::Rect& region,
                            std::vector<MovementShoulderRectReading>& rects) {
  if (!(region.width() > 0.0F) || !(region.height() > 0.0F)) return;
  const auto transform = element->transform();
  rects.push_back({region, transform->localToWorldMatrix(), transform->rotation()});
}

// The shoulder's fields that its finite surfaces decide.
void CompleteShoulder(MovementShoulderEvidence& evidence, std::span<const MovementShoulderRectReading> rects,
                      const ViewPlacement& view, float sigma, float width, const Vector3& reference, float front) {
  ShoulderMeasure measure;
  for (const auto& rect : rects) MeasureFiniteShoulderRect(rect, view, sigma, width, reference, measure);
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
}

}  // namespace

MovementShoulderEvidence OxuMovementProjection::ReadShoulderEvidence(OxuMockWorkspaceView& view, bool right,
                                                                     float pageWidth, float targetYaw,
                                                                     const Vector3& target,
                                                                     std::vector<MovementShoulderRectReading>& rects) {
  const auto& g = view.Geometry();
  const float sigma = right ? 1.0F : -1.0F;
  const float lateral = OxuMockWorkspaceView::FiniteOr(g.movementShoulderLateralMetres, 0.35F, 0.3F, 0.45F);
  const float forward = OxuMockWorkspaceView::FiniteOr(g.movementShoulderForwardMetres, 0.25F, 0.2F, 0.35F);
  const Vector3 reference = view.ShoulderReferenceEyeLocal();
  const Vector3 normalCentre = view.WingCenter(right, pageWidth);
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

  const auto& petArea = view.PetReservedRect();
  const auto& wing = right ? view.rightWingRects : view.leftWingRects;
  for (const auto& element : wing) {
    if (!element || element == petArea || !element->gameObject()->activeInHierarchy()) continue;
    ReadFiniteShoulderRect(element, view.VisibleRegion(element), rects);
  }
  if (right) {
    for (const auto& card : view.backgroundCards) {
      if (!card || !card->rect || !card->rect->gameObject()->activeInHierarchy()) continue;
      ReadFiniteShoulderRect(card->rect, view.VisibleRegion(card->rect), rects);
    }
  }
  return evidence;
}

namespace {

// The capture-wide inputs of the panels' evidence.
struct PanelFrame {
  const engine::Matrix4x4& viewWorldToLocal;
  Vector3 reference;
  float nearReach;
  const engine::Pose& eye;
  bool eyeValid;
};

MovementProjectionPanelEvidence CompletePanel(const MovementProjectionPanelReading& reading, const PanelFrame& frame) {
  const engine::Rect& region = reading.region;
  const engine::Matrix4x4& world = reading.localToWorld;
  // The transform's forward(): its world rotation applied to +z.
  const Vector3 forward = reading.worldRotation * Vector3::forward;

  MovementProjectionPanelEvidence panel;
  panel.key = reading.key;
  panel.identity = reading.identity;
  panel.visible = reading.visible;
  panel.eyeValid = frame.eyeValid;
  panel.worldPosition = reading.worldPosition;
  panel.worldRotation = reading.worldRotation;
  panel.clipRect = {region.xMin(), region.yMin(), region.width(), region.height()};
  panel.sizeMetres = reading.sizeMetres;
  panel.worldCenter = world.MultiplyPoint3x4(Vector3{region.center().x, region.center().y, 0.0F});
  const auto local = RegionCorners(region);
  for (std::size_t i = 0; i < 4; ++i) panel.worldCorners[i] = world.MultiplyPoint3x4(local[i]);
  const bool right = reading.right;
  const std::size_t innerBottom = right ? 0 : 3;
  const std::size_t innerTop = right ? 1 : 2;
  const std::size_t outerBottom = right ? 3 : 0;
  const std::size_t outerTop = right ? 2 : 1;
  panel.innerEdgeBottom = panel.worldCorners[innerBottom];
  panel.innerEdgeTop = panel.worldCorners[innerTop];
  panel.outerEdgeBottom = panel.worldCorners[outerBottom];
  panel.outerEdgeTop = panel.worldCorners[outerTop];
  panel.uiFrontNormalWorld = -forward;
  panel.referenceLocalCenter = frame.viewWorldToLocal.MultiplyPoint3x4(panel.worldCenter) - frame.reference;
  for (std::size_t i = 0; i < 4; ++i) {
    panel.referenceLocalCorners[i] = frame.viewWorldToLocal.MultiplyPoint3x4(panel.worldCorners[i]) - frame.reference;
  }
  if (!frame.eyeValid) return panel;

  const engine::Pose& eye = frame.eye;
  const EyeFrame centre = InEye(eye, panel.worldCenter);
  panel.centerHeadingDegrees = centre.heading;
  panel.centerElevationDegrees = centre.elevation;
  panel.centerDepthMetres = centre.depth;
  panel.centerDistanceMetres = centre.distance;
  panel.centerWithinPrototypeNearReach = frame.nearReach >= centre.distance;
  const Vector3 toCentre = panel.worldCenter - eye.position;
  if (toCentre.sqrMagnitude() > 1e-12F) {
    panel.frontNormalDotToEye = Vector3::Dot(forward, SafeUnit(toCentre));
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
    panel.cornerWithinPrototypeNearReach[i] = frame.nearReach >= corner.distance;
  }
  return panel;
}

bool EyeValid(const engine::Pose& eye) {
  return FiniteVector(eye.position) && FiniteQuaternion(eye.rotation) &&
         std::fabs(eye.rotation.x * eye.rotation.x + eye.rotation.y * eye.rotation.y +
                   eye.rotation.z * eye.rotation.z + eye.rotation.w * eye.rotation.w - 1.0F) < 0.01F;
}

float NearReach(const GeometryParameters& g) {
  return OxuMockWorkspaceView::FiniteOr(g.movementShoulderPrototypeNearReachMetres, 1.05F, 0.9F, 1.05F);
}

}  // namespace

std::optional<MovementProjectionPanelReading> OxuMovementProjection::ReadPanel(
    OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element, std::string_view key,
    std::string_view identity, bool right) {
  if (!element) return std::nullopt;
  const auto transform = element->transform();
  std::optional<MovementProjectionPanelReading> reading(std::in_place);
  reading->key = key;
  reading->identity = identity;
  reading->right = right;
  reading->region = view.VisibleRegion(element);
  const engine::Rect& region = reading->region;
  reading->visible = element->gameObject()->activeInHierarchy() && region.width() > 0.0F && region.height() > 0.0F;
  reading->worldPosition = transform->position();
  reading->worldRotation = transform->rotation();
  const engine::Rect rect = element->rect();
  const Vector3 scale = transform->lossyScale();
  reading->sizeMetres = {rect.width() * std::fabs(scale.x), rect.height() * std::fabs(scale.y)};
  reading->localToWorld = transform->localToWorldMatrix();
  return reading;
}

std::optional<MovementProjectionPanelEvidence> OxuMovementProjection::CaptureProjectionPanel(
    OxuMockWorkspaceView& view, const engine::Ref<engine::RectTransform>& element, const std::string& key,
    const std::string& identity, bool right, const engine::Pose& eye, bool eyeValid) {
  const auto reading = ReadPanel(view, element, key, identity, right);
  if (!reading) return std::nullopt;
  const engine::Matrix4x4 viewWorldToLocal = view.transform()->worldToLocalMatrix();
  return CompletePanel(*reading, {viewWorldToLocal, view.ShoulderReferenceEyeLocal(), NearReach(view.Geometry()), eye, eyeValid});
}

MovementProjectionEvidence MovementProjectionReading::Complete() const {
  MovementProjectionEvidence evidence = evidence_;
  const ViewPlacement placement{viewWorldToLocal_, viewWorldRotation_};
  const std::span<const MovementShoulderRectReading> rects(shoulderRects_);
  CompleteShoulder(evidence.notificationShoulder, rects.first(leftShoulderRects_), placement, -1.0F, pageWidth_,
                   reference_, shoulderFront_);
  CompleteShoulder(evidence.backgroundShoulder, rects.subspan(leftShoulderRects_), placement, 1.0F, pageWidth_,
                   reference_, shoulderFront_);
  const PanelFrame frame{viewWorldToLocal_, reference_, nearReach_, eye_, eyeValid_};
  using Panel = std::optional<MovementProjectionPanelEvidence> MovementProjectionEvidence::*;
  constexpr std::array<Panel, 5> kNamed{&MovementProjectionEvidence::notification, &MovementProjectionEvidence::background,
                                        &MovementProjectionEvidence::upper, &MovementProjectionEvidence::lower,
                                        &MovementProjectionEvidence::empty};
  for (std::size_t i = 0; i < kNamed.size(); ++i) {
    if (named_[i]) evidence.*kNamed[i] = CompletePanel(*named_[i], frame);
  }
  evidence.backgroundCards.reserve(backgroundCards_.size());
  for (const auto& card : backgroundCards_) evidence.backgroundCards.push_back(CompletePanel(card, frame));
  return evidence;
}

MovementProjectionEvidence OxuMovementProjection::Capture(OxuMockWorkspaceView& view, const engine::Pose& eye) {
  return Read(view, eye).Complete();
}

MovementProjectionReading OxuMovementProjection::Read(OxuMockWorkspaceView& view, const engine::Pose& eye) {
  const auto& g = view.Geometry();
  const bool eyeValid = EyeValid(eye);
  const float pageWidth = view.LowerInstance() ? g.dualWindowSize.x : g.singleWindowSize.x;

  MovementProjectionReading reading;
  reading.eye_ = eye;
  reading.eyeValid_ = eyeValid;
  reading.reference_ = view.ShoulderReferenceEyeLocal();
  reading.nearReach_ = NearReach(g);
  reading.viewWorldToLocal_ = view.transform()->worldToLocalMatrix();
  reading.viewWorldRotation_ = view.transform()->rotation();
  reading.pageWidth_ = pageWidth;
  reading.shoulderFront_ = OxuMockWorkspaceView::FiniteOr(g.movementShoulderMinimumFrontMetres, 0.05F, 0.05F, 0.12F);

  MovementProjectionEvidence& evidence = reading.evidence_;
  evidence.eyeValid = eyeValid;
  evidence.calibrated = view.IsCalibrated();
  evidence.amount = view.MovementLayoutAmount();
  evidence.prototypeNearReachMetres = reading.nearReach_;
  evidence.requestedShoulderLateralMetres =
      OxuMockWorkspaceView::FiniteOr(g.movementShoulderLateralMetres, 0.35F, 0.3F, 0.45F);
  evidence.requestedShoulderForwardMetres =
      OxuMockWorkspaceView::FiniteOr(g.movementShoulderForwardMetres, 0.25F, 0.2F, 0.35F);
  evidence.requestedShoulderYawDegrees = OxuMockWorkspaceView::FiniteOr(g.movementShoulderYawDegrees, 65.0F, 55.0F, 75.0F);
  evidence.shoulderReferenceEyeLocal = reading.reference_;
  const float targetYaw = view.MovementWingTargetYaw();
  Vector3 leftTarget;
  Vector3 rightTarget;
  view.MovementWingTargetCenters(pageWidth, targetYaw, leftTarget, rightTarget);
  reading.shoulderRects_.reserve(view.leftWingRects.size() + view.rightWingRects.size() + view.backgroundCards.size());
  evidence.notificationShoulder =
      ReadShoulderEvidence(view, false, pageWidth, targetYaw, leftTarget, reading.shoulderRects_);
  reading.leftShoulderRects_ = reading.shoulderRects_.size();
  evidence.backgroundShoulder =
      ReadShoulderEvidence(view, true, pageWidth, targetYaw, rightTarget, reading.shoulderRects_);
  evidence.eyePosition = eyeValid ? eye.position : Vector3::zero;
  evidence.eyeRotation = eyeValid ? eye.rotation : Quaternion::identity;
  evidence.rootPosition = view.transform()->position();
  evidence.rootRotation = view.transform()->rotation();
  evidence.scrollGeometryEpoch = view.ScrollGeometryEpoch();

  const auto rectOf = [](const SurfacePtr& surface) {
    return surface ? surface->rect : engine::Ref<engine::RectTransform>{};
  };
  const auto identityOf = [](const OxuMockWorkspaceView::InstancePtr& page) {
    return page ? std::string_view(page->identity) : std::string_view();
  };
  const auto keyOf = [](const SurfacePtr& surface) { return surface ? std::string_view(surface->key) : std::string_view(); };
  reading.named_ = {
      ReadPanel(view, rectOf(view.statePanel), "notification", "notification", false),
      ReadPanel(view, view.backgroundRoot, "background:list", "background:list", true),
      ReadPanel(view, rectOf(view.upperPanel), keyOf(view.upperPanel), identityOf(view.UpperInstance()), false),
      ReadPanel(view, rectOf(view.lowerPanel), keyOf(view.lowerPanel), identityOf(view.LowerInstance()), false),
      ReadPanel(view, rectOf(view.emptyPanel), "workspace:empty", "workspace:empty", false)};
  std::string identity;
  reading.backgroundCards_.reserve(view.backgroundCards.size());
  for (const auto& card : view.backgroundCards) {
    if (!card) continue;
    view.AssignSourceIdentity(identity, card->key);
    if (auto panel = ReadPanel(view, card->rect, card->key, identity, true)) {
      reading.backgroundCards_.push_back(std::move(*panel));
    }
  }
  return reading;
}

}  // namespace oxu
