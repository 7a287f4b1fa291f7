#include "platform/engine/math/quaternion.h"

#include <ostream>

#include "platform/engine/base/log.h"
#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {
namespace {

// Entries by (row, column).
struct Basis {
  detail::RotationMatrix r;
  [[nodiscard]] float Get(int row, int column) const { return r.m[row][column]; }
};

Basis ToBasis(const Quaternion& q) { return {detail::ToRotationMatrix(q)}; }

// Trace-based extraction with the largest-diagonal fallback for turns near 180 degrees.
Quaternion FromBasis(const Basis& r) {
  Quaternion q;
  const float trace = r.Get(0, 0) + r.Get(1, 1) + r.Get(2, 2);
  if (trace > 0.0F) {
    float root = std::sqrt(trace + 1.0F);
    q.w = 0.5F * root;
    root = 0.5F / root;
    q.x = (r.Get(2, 1) - r.Get(1, 2)) * root;
    q.y = (r.Get(0, 2) - r.Get(2, 0)) * root;
    q.z = (r.Get(1, 0) - r.Get(0, 1)) * root;
  } else {
    constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (r.Get(1, 1) > r.Get(0, 0)) i = 1;
    if (r.Get(2, 2) > r.Get(i, i)) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    float root = std::sqrt(r.Get(i, i) - r.Get(j, j) - r.Get(k, k) + 1.0F);
    float* axis[3] = {&q.x, &q.y, &q.z};
    *axis[i] = 0.5F * root;
    root = 0.5F / root;
    q.w = (r.Get(k, j) - r.Get(j, k)) * root;
    *axis[j] = (r.Get(j, i) + r.Get(i, j)) * root;
    *axis[k] = (r.Get(k, i) + r.Get(i, k)) * root;
  }
  return Quaternion::Normalize(q);
}

Basis BasisFromColumns(const Vector3& x, const Vector3& y, const Vector3& z) {
  return {{{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}}};
}

// Rotation matrix taking unit vector from onto unit vector to (Moller and Hughes, 1999).
Basis FromToBasis(const Vector3& from, const Vector3& to) {
  const float e = Vector3::Dot(from, to);
  if (std::fabs(e) > 1.0F - 0.000001F) {
    // Parallel or opposite: reflect twice through the axis least aligned with from.
    const Vector3 a{std::fabs(from.x), std::fabs(from.y), std::fabs(from.z)};
    Vector3 axis;
    if (a.x < a.y) {
      axis = a.x < a.z ? Vector3::right : Vector3::forward;
    } else {
      axis = a.y < a.z ? Vector3::up : Vector3::forward;
    }
    const Vector3 u = axis - from;
    const Vector3 v = axis - to;
    const float c1 = 2.0F / Vector3::Dot(u, u);
    const float c2 = 2.0F / Vector3::Dot(v, v);
    const float c3 = c1 * c2 * Vector3::Dot(u, v);
    Basis r{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        r.r.m[i][j] = -c1 * u[i] * u[j] - c2 * v[i] * v[j] + c3 * v[i] * u[j];
      }
      r.r.m[i][i] += 1.0F;
    }
    return r;
  }
  const Vector3 v = Vector3::Cross(from, to);
  const float h = 1.0F / (1.0F + e);
  const float hvx = h * v.x;
  const float hvz = h * v.z;
  const float hvxy = hvx * v.y;
  const float hvxz = hvx * v.z;
  const float hvyz = hvz * v.y;
  return {{{{e + hvx * v.x, hvxy - v.z, hvxz + v.y},
            {hvxy + v.z, e + h * v.y * v.y, hvyz - v.x},
            {hvxz - v.y, hvyz + v.x, e + hvz * v.z}}}};
}

// Wraps degrees into [0, 360), turning -0 into +0.
float WrapDegrees(float degrees) {
  if (degrees < 0.0F) degrees += 360.0F;
  if (degrees >= 360.0F) degrees -= 360.0F;
  return degrees + 0.0F;
}

}  // namespace

Quaternion detail::QuaternionFromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
  return FromBasis(BasisFromColumns(xAxis, yAxis, zAxis));
}

float Quaternion::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: detail::ThrowBadComponent("Quaternion");
  }
}

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: detail::ThrowBadComponent("Quaternion");
  }
}

std::string Quaternion::ToString() const { return detail::ToString(*this, 5); }

std::ostream& operator<<(std::ostream& out, const Quaternion& q) { return detail::Print(out, q); }

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const float halfX = xDegrees * Mathf::Deg2Rad * 0.5F;
  const float halfY = yDegrees * Mathf::Deg2Rad * 0.5F;
  const float halfZ = zDegrees * Mathf::Deg2Rad * 0.5F;
  const Quaternion qx{Mathf::Sin(halfX), 0.0F, 0.0F, Mathf::Cos(halfX)};
  const Quaternion qy{0.0F, Mathf::Sin(halfY), 0.0F, Mathf::Cos(halfY)};
  const Quaternion qz{0.0F, 0.0F, Mathf::Sin(halfZ), Mathf::Cos(halfZ)};
  return (qy * qx) * qz;
}

Vector3 Quaternion::eulerAngles() const {
  const Basis r = ToBasis(Normalize(*this));
  // Row 1 is unit length, so its first two entries give cos(pitch) without the ill-conditioned asin.
  const float sinPitch = -r.Get(1, 2);
  const float cosPitch = std::sqrt(r.Get(1, 0) * r.Get(1, 0) + r.Get(1, 1) * r.Get(1, 1));
  Vector3 radians;
  constexpr float kGimbalCos = 0.00001F;
  if (cosPitch > kGimbalCos) {
    radians.x = std::atan2(sinPitch, cosPitch);
    radians.y = std::atan2(r.Get(0, 2), r.Get(2, 2));
    radians.z = std::atan2(r.Get(1, 0), r.Get(1, 1));
  } else if (sinPitch > 0.0F) {
    // Pitch +90: yaw and roll turn about the same axis; their difference is what is observable.
    radians = {Mathf::PI * 0.5F, std::atan2(r.Get(0, 1), r.Get(0, 0)), 0.0F};
  } else {
    radians = {-Mathf::PI * 0.5F, std::atan2(-r.Get(0, 1), r.Get(0, 0)), 0.0F};
  }
  return {WrapDegrees(radians.x * Mathf::Rad2Deg), WrapDegrees(radians.y * Mathf::Rad2Deg),
          WrapDegrees(radians.z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
  const float mag = axis.magnitude();
  if (!(mag > 0.000001F)) return identity;
  const float half = angleDegrees * Mathf::Deg2Rad * 0.5F;
  const float s = Mathf::Sin(half) / mag;
  return {s * axis.x, s * axis.y, s * axis.z, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  // Clamped so a unit quaternion whose w rounds past 1 still has an angle.
  const float w = Mathf::Clamp(q.w, -1.0F, 1.0F);
  const float radians = 2.0F * Mathf::Acos(w);
  angle = radians * Mathf::Rad2Deg;
  if (Mathf::Abs(radians) <= 0.000001F) {
    axis = Vector3::right;
    return;
  }
  const float div = 1.0F / Mathf::Sqrt(1.0F - w * w);
  axis = {q.x * div, q.y * div, q.z * div};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const float forwardMag = forward.magnitude();
  if (forwardMag < Vector3::kEpsilon) {
    Log::Info("Look rotation viewing vector is zero");
    return identity;
  }
  const Vector3 zAxis = forward / forwardMag;
  Vector3 xAxis = Vector3::Cross(upwards, zAxis);
  const float xMag = xAxis.magnitude();
  if (xMag < Vector3::kEpsilon) return FromToRotation(Vector3::forward, zAxis);
  xAxis /= xMag;
  const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
  return FromBasis(BasisFromColumns(xAxis, yAxis, zAxis));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const float fromMag = from.magnitude();
  const float toMag = to.magnitude();
  if (fromMag < Vector3::kEpsilon || toMag < Vector3::kEpsilon) return identity;
  return FromBasis(FromToBasis(from / fromMag, to / toMag));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0F);
  return dot > 1.0F - kEpsilon ? 0.0F : Mathf::Acos(dot) * 2.0F * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float dot = Dot(a, b);
  Quaternion target = b;
  if (dot < 0.0F) {
    dot = -dot;
    target = {-b.x, -b.y, -b.z, -b.w};
  }
  // Close rotations interpolate linearly: 1/sin(angle) loses precision as the angle shrinks.
  if (dot >= 0.95F) return LerpUnclamped(a, target, t);
  const float angle = std::acos(dot);
  const float inverseSin = 1.0F / std::sin(angle);
  const float sinT = std::sin(angle * t);
  const float sinRest = std::sin(angle * (1.0F - t));
  return {(a.x * sinRest + target.x * sinT) * inverseSin, (a.y * sinRest + target.y * sinT) * inverseSin,
          (a.z * sinRest + target.z * sinT) * inverseSin, (a.w * sinRest + target.w * sinT) * inverseSin};
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0.0F ? -1.0F : 1.0F;
  return Normalize({a.x + t * (sign * b.x - a.x), a.y + t * (sign * b.y - a.y), a.z + t * (sign * b.z - a.z),
                    a.w + t * (sign * b.w - a.w)});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // A step that covers the rest lands on the target itself rather than on a rounded slerp of it.
  if (angle == 0.0F || maxDegreesDelta >= angle) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0F, maxDegreesDelta / angle));
}

}  // namespace oxu::engine
