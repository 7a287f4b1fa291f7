#include "platform/engine/math/color.h"

#include <ostream>
#include <sstream>

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {
namespace {

std::uint8_t ChannelByte(float value) {
  return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(value) * 255.0F));
}

// Truncates towards zero and keeps the result a byte even for t outside 0..1.
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
  const float value = static_cast<float>(a) + static_cast<float>(b - a) * t;
  if (!(value > 0.0F)) return 0;
  if (value >= 255.0F) return 255;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

float Color::operator[](int index) const {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: detail::ThrowBadComponent("Color");
  }
}

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: detail::ThrowBadComponent("Color");
  }
}

std::string Color::ToString() const { return "RGBA" + detail::ToString(*this, 3); }

std::ostream& operator<<(std::ostream& out, const Color& c) { return out << c.ToString(); }

Color32::Color32(const Color& c) : r(ChannelByte(c.r)), g(ChannelByte(c.g)), b(ChannelByte(c.b)), a(ChannelByte(c.a)) {}

Color32 Color32::LerpUnclamped(const Color32& a, const Color32& b, float t) {
  return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
}

std::string Color32::ToString() const {
  std::ostringstream out;
  out << "RGBA(" << int{r} << ", " << int{g} << ", " << int{b} << ", " << int{a} << ')';
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const Color32& c) { return out << c.ToString(); }

}  // namespace oxu::engine
