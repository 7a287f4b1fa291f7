#pragma once
// Component-wise algorithms shared by Vector2, Vector3 and Vector4. Internal to the math module.
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/mathf.h"

namespace oxu::engine::detail {

template <typename V>
constexpr int Dimension() {
  return sizeof(V) / sizeof(float);
}

[[noreturn]] inline void ThrowBadComponent(const char* type) {
  throw ArgumentOutOfRangeException(std::string("Invalid ") + type + " index!");
}

template <typename V>
float SqrDistance(const V& a, const V& b) {
  float sum = 0.0F;
  for (int i = 0; i < Dimension<V>(); ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
  }
  return sum;
}

template <typename V>
V Normalized(const V& v) {
  const float mag = v.magnitude();
  return mag > V::kEpsilon ? v / mag : V{};
}

template <typename V>
V MoveTowards(const V& current, const V& target, float maxDistanceDelta) {
  const V toVector = target - current;
  const float sqDist = toVector.sqrMagnitude();
  if (sqDist == 0.0F || (maxDistanceDelta >= 0.0F && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  const float dist = Mathf::Sqrt(sqDist);
  return current + toVector / dist * maxDistanceDelta;
}

template <typename V>
V ClampMagnitude(const V& vector, float maxLength) {
  const float sqrMag = vector.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return vector;
  const float mag = Mathf::Sqrt(sqrMag);
  return vector / mag * maxLength;
}

template <typename V>
float Angle(const V& from, const V& to) {
  const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < V::kEpsilonNormalSqrt) return 0.0F;
  const float dot = Mathf::Clamp(V::Dot(from, to) / denominator, -1.0F, 1.0F);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

template <typename V>
V Reflect(const V& inDirection, const V& inNormal) {
  const float factor = -2.0F * V::Dot(inNormal, inDirection);
  return inNormal * factor + inDirection;
}

// The vector form of Mathf::SmoothDamp: the lag towards target is clamped in length to
// maxSpeed·smoothTime, and the overshoot guard tests the whole vector.
template <typename V>
V SmoothDamp(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  const auto terms = SmoothDampPrepare(smoothTime, deltaTime);
  const V originalTo = target;
  V change = current - target;
  const float maxChange = maxSpeed * terms.smoothTime;
  const float sqrMag = change.sqrMagnitude();
  if (sqrMag > maxChange * maxChange) change = change / Mathf::Sqrt(sqrMag) * maxChange;
  target = current - change;

  V output;
  for (int i = 0; i < Dimension<V>(); ++i) {
    const float temp = (velocity[i] + terms.omega * change[i]) * deltaTime;
    velocity[i] = (velocity[i] - terms.omega * temp) * terms.decay;
    output[i] = target[i] + (change[i] + temp) * terms.decay;
  }

  // Never pass the original target; arriving leaves the spring at rest (see Mathf::SmoothDamp).
  float overshoot = 0.0F;
  for (int i = 0; i < Dimension<V>(); ++i) overshoot += (originalTo[i] - current[i]) * (output[i] - originalTo[i]);
  if (overshoot > 0.0F) {
    output = originalTo;
    velocity = V{};
  }
  return output;
}

// Fixed-point text of a float with exact midpoints rounded away from zero ("0.125" → "0.13"), as
// the managed runtime's "F" formats do. value·10^decimals is exact in double for decimals ≤ 8.
inline std::string FormatFixed(float value, int decimals) {
  double scaled = static_cast<double>(value) * std::pow(10.0, decimals);
  std::ostringstream out;
  out << std::fixed << std::setprecision(decimals);
  if (std::isfinite(scaled) && std::fabs(scaled - std::trunc(scaled)) == 0.5) {
    out << std::round(scaled) / std::pow(10.0, decimals);
  } else {
    out << value;
  }
  return out.str();
}

// "(x, y, …)" with each component in fixed-point text.
template <typename V>
std::string ToString(const V& v, int decimals = 2) {
  std::string text = "(";
  for (int i = 0; i < Dimension<V>(); ++i) text += (i ? ", " : "") + FormatFixed(v[i], decimals);
  return text + ")";
}

template <typename V>
std::ostream& Print(std::ostream& out, const V& v) {
  std::ostringstream text;
  text << std::setprecision(9) << '(';
  for (int i = 0; i < Dimension<V>(); ++i) text << (i ? ", " : "") << v[i];
  text << ')';
  return out << text.str();
}

}  // namespace oxu::engine::detail
