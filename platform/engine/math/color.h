#pragma once
// Colours: Color holds (r, g, b, a) floats, nominally 0..1; Color32 holds bytes 0..255.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector4.h"

namespace oxu::engine {

struct Color {
  float r = 0.0F;
  float g = 0.0F;
  float b = 0.0F;
  float a = 0.0F;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  constexpr Color(float red, float green, float blue) : r(red), g(green), b(blue), a(1.0F) {}
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color white;
  static const Color black;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Component by index 0..3; throws ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);

  [[nodiscard]] float grayscale() const { return 0.299F * r + 0.587F * g + 0.114F * b; }
  [[nodiscard]] float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  [[nodiscard]] static Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  [[nodiscard]] static Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }

  // Exact comparison (NaN equals NaN); operator== is approximate like Vector4's.
  [[nodiscard]] bool Equals(const Color& other) const { return Vector4(*this).Equals(Vector4(other)); }
  [[nodiscard]] std::string ToString() const;  // "RGBA(1.000, 0.000, 0.000, 1.000)"
};

inline constexpr Color Color::red{1.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::green{0.0F, 1.0F, 0.0F, 1.0F};
inline constexpr Color Color::blue{0.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::white{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::black{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::yellow{1.0F, 0.921568632F, 0.0156862754F, 1.0F};
inline constexpr Color Color::cyan{0.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::magenta{1.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::gray{0.5F, 0.5F, 0.5F, 1.0F};
inline constexpr Color Color::grey{0.5F, 0.5F, 0.5F, 1.0F};
inline constexpr Color Color::clear{0.0F, 0.0F, 0.0F, 0.0F};

[[nodiscard]] inline Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
[[nodiscard]] inline Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
[[nodiscard]] inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
[[nodiscard]] inline Color operator*(const Color& a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
[[nodiscard]] inline Color operator*(float d, const Color& a) { return a * d; }
[[nodiscard]] inline Color operator/(const Color& a, float d) { return {a.r / d, a.g / d, a.b / d, a.a / d}; }
[[nodiscard]] inline bool operator==(const Color& a, const Color& b) { return Vector4(a) == Vector4(b); }
[[nodiscard]] inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Color& c);

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  // Each channel clamped to 0..1, scaled by 255 and rounded (ties to even).
  explicit Color32(const Color& c);
  [[nodiscard]] explicit operator Color() const {
    return {r / 255.0F, g / 255.0F, b / 255.0F, a / 255.0F};
  }

  // Channels interpolate in float and truncate towards zero; Lerp clamps t to 0..1.
  [[nodiscard]] static Color32 Lerp(const Color32& a, const Color32& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  [[nodiscard]] static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);

  [[nodiscard]] std::string ToString() const;  // "RGBA(255, 0, 0, 255)"

  friend bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }
};

std::ostream& operator<<(std::ostream& out, const Color32& c);

}  // namespace oxu::engine
