#include "platform/xr/scripted/synthetic_hand.h"

#include <algorithm>
#include <cmath>

namespace oxu::xr {

namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

// Double-precision working vector; joints are converted to the engine's floats at the end.
struct V {
  double x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V a) { return std::sqrt(Dot(a, a)); }
V Unit(V a) {
  const double length = Length(a);
  return length > 1e-12 ? a * (1.0 / length) : V{0, 0, 1};
}
V Lerp(V a, V b, double t) { return a + (b - a) * t; }
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// A canonical right hand at scale 1, metres. Metacarpal bases sit just ahead of the wrist joint;
// knuckles fan out across the palm.
struct FingerModel {
  V base;      // metacarpal base
  V knuckle;   // metacarpophalangeal joint
  double lengths[3];  // proximal, intermediate, distal (to the tip)
};
constexpr FingerModel kFingers[4] = {
    {{-0.012, 0.0, 0.022}, {-0.026, 0.0, 0.090}, {0.040, 0.024, 0.021}},    // index
    {{-0.002, 0.0, 0.022}, {-0.005, 0.0, 0.092}, {0.045, 0.028, 0.023}},    // middle
    {{0.008, 0.0, 0.020}, {0.014, -0.002, 0.086}, {0.042, 0.027, 0.022}},   // ring
    {{0.016, -0.002, 0.018}, {0.031, -0.006, 0.078}, {0.032, 0.019, 0.019}},  // little
};
// Full flexion of the three finger joints at curl 1, degrees (knuckle, middle, end joint).
constexpr double kFlexion[3] = {85.0, 105.0, 70.0};

// Thumb: carpometacarpal joint, bone lengths, and the metacarpal's direction spread and wrapped.
constexpr V kThumbBase{-0.021, -0.012, 0.026};
constexpr double kThumbMetacarpal = 0.046;
constexpr double kThumbProximal = 0.033;
constexpr double kThumbDistal = 0.027;
constexpr V kThumbSpreadDirection{-0.70, -0.20, 0.68};
constexpr V kThumbWrappedDirection{-0.22, -0.62, 0.75};
// The thumb's joints bulge away from the palm and the fingers.
constexpr V kThumbBendPole{-0.55, -0.83, 0.0};
// Wrapped thumb tip: over the curled index and middle fingers' middle bones.
constexpr V kThumbWrappedTip{-0.006, -0.049, 0.080};
constexpr double kPalmFraction = 0.65;

struct LocalHand {
  V wrist;
  V palm;
  V fingerJoints[4][5];  // base, knuckle, middle, end joint, tip
  V thumb[4];            // carpometacarpal, metacarpophalangeal, interphalangeal, tip
  V thumbTrapezium;      // between the wrist and the thumb base (legacy first thumb bone)
};

V Flexed(V straight, V up, double degrees) {
  return straight * std::cos(degrees * kDegrees) - up * std::sin(degrees * kDegrees);
}

void BuildFinger(const FingerModel& model, double curl, V joints[5]) {
  const V straight = Unit(model.knuckle - model.base);
  // The back-of-hand direction, square to the finger.
  const V up = Unit(V{0, 1, 0} - straight * straight.y);
  joints[0] = model.base;
  joints[1] = model.knuckle;
  double angle = 0.0;
  for (int bone = 0; bone < 3; ++bone) {
    angle += curl * kFlexion[bone];
    joints[bone + 2] = joints[bone + 1] + Flexed(straight, up, angle) * model.lengths[bone];
  }
}

// Two-bone reach from `root` towards `target`, bending towards `pole`; an unreachable target is
// reached as far as the bones allow along the same line.
void Reach(V root, V target, V pole, double upper, double lower, V& middle, V& tip) {
  V toTarget = target - root;
  double distance = Length(toTarget);
  const double maximum = (upper + lower) * 0.999;
  const double minimum = std::abs(upper - lower) * 1.001 + 1e-6;
  const V direction = Unit(toTarget);
  distance = std::clamp(distance, minimum, maximum);
  const double along = (upper * upper - lower * lower + distance * distance) / (2.0 * distance);
  const double height = std::sqrt(std::max(0.0, upper * upper - along * along));
  V bend = pole - direction * Dot(pole, direction);
  if (Length(bend) < 1e-9) bend = Cross(direction, V{1, 0, 0});
  bend = Unit(bend);
  middle = root + direction * along + bend * height;
  tip = root + direction * distance;
}

LocalHand BuildCanonical(const HandShape& shape) {
  LocalHand hand;
  hand.wrist = {0, 0, 0};
  for (int finger = 0; finger < 4; ++finger) {
    BuildFinger(kFingers[finger], std::clamp(static_cast<double>(shape.curls[static_cast<std::size_t>(finger + 1)]), 0.0, 1.0),
                hand.fingerJoints[finger]);
  }
  hand.palm = Lerp(hand.wrist, kFingers[1].knuckle, kPalmFraction);

  const double thumbCurl = std::clamp(static_cast<double>(shape.curls[0]), 0.0, 1.0);
  const V metacarpal = Unit(Lerp(Unit(kThumbSpreadDirection), Unit(kThumbWrappedDirection), thumbCurl));
  hand.thumb[0] = kThumbBase;
  hand.thumb[1] = kThumbBase + metacarpal * kThumbMetacarpal;
  // Spread: the thumb nearly straight along its metacarpal; wrapped: its tip over the fingers.
  const V spreadTip = hand.thumb[1] + Unit(metacarpal + V{-0.05, 0.02, 0.08}) * ((kThumbProximal + kThumbDistal) * 0.995);
  V tipTarget = Lerp(spreadTip, kThumbWrappedTip, thumbCurl);
  if (shape.pinch) tipTarget = hand.fingerJoints[0][4];
  Reach(hand.thumb[1], tipTarget, kThumbBendPole, kThumbProximal, kThumbDistal, hand.thumb[2], hand.thumb[3]);
  hand.thumbTrapezium = Lerp(hand.wrist, kThumbBase, 0.5);
  return hand;
}

// Mirrors for the left hand and scales; then places in the wrist's frame.
struct Placement {
  Handedness hand;
  double scale;
  Pose wrist;

  V Local(V point) const {
    if (hand == Handedness::Left) point.x = -point.x;
    return point * scale;
  }
  Vector3 World(V point) const {
    const V local = Local(point);
    return wrist.position + wrist.rotation * Vector3(static_cast<float>(local.x), static_cast<float>(local.y),
                                                     static_cast<float>(local.z));
  }
  Quaternion WorldRotation(V forward, V up) const {
    V f = forward;
    V u = up;
    if (hand == Handedness::Left) {
      f.x = -f.x;
      u.x = -u.x;
    }
    const Quaternion local = Quaternion::LookRotation(
        Vector3(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z)),
        Vector3(static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z)));
    return wrist.rotation * local;
  }
};

// Joint rotation: forward along the bone that starts at the joint, up towards the back of the hand.
Pose JointPose(const Placement& place, V joint, V next, V up) {
  const V forward = Unit(next - joint);
  V square = up - forward * Dot(up, forward);
  if (Length(square) < 1e-9) square = Cross(forward, V{1, 0, 0});
  return {place.World(joint), place.WorldRotation(forward, Unit(square))};
}

void Chain(const Placement& place, const V* joints, int count, V up, Pose* out) {
  for (int i = 0; i < count; ++i) {
    const V next = i + 1 < count ? joints[i + 1] : joints[i] + (joints[i] - joints[i - 1]);
    out[i] = JointPose(place, joints[i], next, up);
  }
}

}  // namespace

SyntheticHandFrame SyntheticHand::Build(Handedness hand, const Pose& wrist, float scale, const HandShape& shape) {
  const LocalHand local = BuildCanonical(shape);
  const Placement place{hand, static_cast<double>(scale), {wrist.position, wrist.rotation.normalized()}};
  const V up{0, 1, 0};

  SyntheticHandFrame frame;
  auto& xr = frame.openXrJoints;
  auto& legacy = frame.legacyBones;
  const Pose wristPose{place.World(local.wrist), place.wrist.rotation};
  const Pose palmPose{place.World(local.palm), place.wrist.rotation};

  Pose thumb[4];
  Chain(place, local.thumb, 4, up, thumb);
  Pose fingers[4][5];
  for (int finger = 0; finger < 4; ++finger) Chain(place, local.fingerJoints[finger], 5, up, fingers[finger]);

  xr[static_cast<int>(OpenXrJoint::Palm)] = palmPose;
  xr[static_cast<int>(OpenXrJoint::Wrist)] = wristPose;
  for (int i = 0; i < 4; ++i) xr[static_cast<std::size_t>(static_cast<int>(OpenXrJoint::ThumbMetacarpal) + i)] = thumb[i];
  for (int finger = 0; finger < 4; ++finger) {
    const int first = static_cast<int>(OpenXrJoint::IndexMetacarpal) + finger * 5;
    for (int i = 0; i < 5; ++i) xr[static_cast<std::size_t>(first + i)] = fingers[finger][i];
  }

  legacy[static_cast<int>(LegacyBone::WristRoot)] = wristPose;
  // The forearm stub points back from the wrist along the forearm.
  legacy[static_cast<int>(LegacyBone::ForearmStub)] = {place.World(V{0, 0, -0.04}), place.wrist.rotation};
  legacy[static_cast<int>(LegacyBone::Thumb0)] = JointPose(place, local.thumbTrapezium, local.thumb[0], up);
  for (int i = 0; i < 3; ++i) legacy[static_cast<std::size_t>(static_cast<int>(LegacyBone::Thumb1) + i)] = thumb[i];
  legacy[static_cast<int>(LegacyBone::ThumbTip)] = thumb[3];
  const LegacyBone firsts[4] = {LegacyBone::Index1, LegacyBone::Middle1, LegacyBone::Ring1, LegacyBone::Pinky1};
  const LegacyBone tips[4] = {LegacyBone::IndexTip, LegacyBone::MiddleTip, LegacyBone::RingTip, LegacyBone::PinkyTip};
  for (int finger = 0; finger < 4; ++finger) {
    for (int i = 0; i < 3; ++i) legacy[static_cast<std::size_t>(static_cast<int>(firsts[finger]) + i)] = fingers[finger][i + 1];
    legacy[static_cast<std::size_t>(tips[finger])] = fingers[finger][4];
  }
  legacy[static_cast<int>(LegacyBone::Pinky0)] = fingers[3][0];

  frame.palm = palmPose.position;
  frame.indexTip = fingers[0][4].position;

  // Pointer: between the thumb's base and the index knuckle, which no finger curl moves, along
  // wrist -> index knuckle. Aim() turns it to the headset's shoulder-through-hand direction.
  const V origin = Lerp(local.thumb[0], local.fingerJoints[0][1], 0.5);
  const V pointing = Unit(local.fingerJoints[0][1] - local.wrist);
  frame.pointerPose = {place.World(origin), place.WorldRotation(pointing, Unit(up - pointing * Dot(up, pointing)))};

  const double tipGap = Length(local.thumb[3] - local.fingerJoints[0][4]);  // at scale 1
  frame.pinchStrength = static_cast<float>(std::clamp(1.0 - (tipGap - 0.01) / 0.03, 0.0, 1.0));
  frame.indexPinching = tipGap <= kPinchingDistanceMetres;
  return frame;
}

Vector3 SyntheticHand::ShoulderFor(Handedness hand, const Pose& head) {
  // The head's yaw alone: the shoulders do not tilt with a nod.
  Vector3 forward = head.rotation * Vector3::forward;
  forward.y = 0.0F;
  if (forward.sqrMagnitude() < 1e-8F) forward = Vector3::forward;
  const Quaternion yaw = Quaternion::LookRotation(forward.normalized(), Vector3::up);
  const float side = hand == Handedness::Left ? -1.0F : 1.0F;
  return head.position + yaw * Vector3(side * kShoulderSideMetres, -kShoulderDropMetres, -kShoulderBackMetres);
}

Pose SyntheticHand::AimPointer(const Pose& pointer, const Vector3& from) {
  return PointerToward(pointer, pointer.position + (pointer.position - from));
}

Pose SyntheticHand::PointerToward(const Pose& pointer, const Vector3& target) {
  const Vector3 direction = target - pointer.position;
  if (!(direction.sqrMagnitude() > 1e-8F)) return pointer;
  const Vector3 up = pointer.rotation * Vector3::up;
  return {pointer.position, Quaternion::LookRotation(direction.normalized(), up)};
}

Vector3 SyntheticHand::LocalPalm(Handedness hand, float scale) {
  const Placement place{hand, static_cast<double>(scale), Pose::identity};
  return place.World(Lerp(V{}, kFingers[1].knuckle, kPalmFraction));
}

Vector3 SyntheticHand::LocalIndexTip(Handedness hand, float scale, const HandShape& shape) {
  const LocalHand local = BuildCanonical(shape);
  const Placement place{hand, static_cast<double>(scale), Pose::identity};
  return place.World(local.fingerJoints[0][4]);
}

}  // namespace oxu::xr
