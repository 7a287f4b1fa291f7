#pragma once
// Scalar helpers with the engine's float semantics. Transcendental wrappers evaluate in double and
// round once to float, as the managed runtime's Math does; clamps and lerps stay in float.
#include <cmath>
#include <limits>

namespace oxu::engine {

struct Mathf {
  static constexpr float PI = 3.14159274F;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0F / 360.0F;
  static constexpr float Rad2Deg = 1.0F / Deg2Rad;
  // Smallest positive (subnormal) float.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
  static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
  static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
  static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
  static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
  static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
  static float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  }
  static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
  static float Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
  }
  static float Exp(float p) { return static_cast<float>(std::exp(static_cast<double>(p))); }
  static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
  static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }
  static float Abs(float f) { return std::fabs(f); }
  static int Abs(int value) { return value < 0 ? -value : value; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Floor(float f) { return static_cast<float>(std::floor(static_cast<double>(f))); }
  static float Ceil(float f) { return static_cast<float>(std::ceil(static_cast<double>(f))); }
  // Ties round to even.
  static float Round(float f) { return static_cast<float>(std::nearbyint(static_cast<double>(f))); }
  // Integer conversions saturate at the int range and map NaN to 0 instead of leaving the cast
  // undefined.
  static int RoundToInt(float f) { return ToIntSaturated(std::nearbyint(static_cast<double>(f))); }
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(static_cast<double>(f))); }
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(static_cast<double>(f))); }
  // 1 for zero and positive values (including +0 and -0), else -1.
  static float Sign(float f) { return f >= 0.0F ? 1.0F : -1.0F; }

  static float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static float Clamp01(float value) { return Clamp(value, 0.0F, 1.0F); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b.
  static float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0F;
  }
  static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0F, length); }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0F);
    return length - Abs(t - length);
  }
  // Shortest signed difference from current to target, in -180..180.
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0F);
    if (delta > 180.0F) delta -= 360.0F;
    return delta;
  }
  static float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0F);
    if (delta > 180.0F) delta -= 360.0F;
    return a + delta * Clamp01(t);
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0F * t * t * t + 3.0F * t * t;
    return to * t + from * (1.0F - t);
  }
  static bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001F * Max(Abs(a), Abs(b)), Epsilon * 8.0F);
  }
  // Critically damped spring towards target; velocity carries over between calls. maxSpeed bounds
  // how far behind the target the spring may lag, and the result never passes the target.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);

 private:
  static int ToIntSaturated(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
  }
};

namespace detail {
// The exact comparison behind the types' Equals: NaN equals NaN.
[[nodiscard]] inline bool SameFloat(float a, float b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

// Spring terms shared by the scalar and vector SmoothDamp: the smoothing time floored at 1e-4,
// omega = 2 / smoothTime and the decay factor, exp(-omega·dt) by its polynomial approximation.
struct SmoothDampTerms {
  float smoothTime;
  float omega;
  float decay;
};
[[nodiscard]] SmoothDampTerms SmoothDampPrepare(float smoothTime, float deltaTime);
}  // namespace detail

}  // namespace oxu::engine
