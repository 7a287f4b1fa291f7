#include "view/panels/runtime_sprites.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/math/mathf.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu {

namespace {

using engine::Color32;
using engine::Mathf;

// Coverage 0..1 to a byte, rounding half to even like the rest of the view's percentages.
std::uint8_t AlphaByte(float coverage) {
  return static_cast<std::uint8_t>(std::nearbyint(Mathf::Clamp01(coverage) * 255.0F));
}

template <typename AlphaOf>
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name, float border, AlphaOf alphaOf) {
  constexpr int n = OxuRuntimeSprites::Size;
  auto texture = engine::Texture2D::Create(n, n, engine::TextureFormat::RGBA32, false);
  texture->set_name(name);
  texture->set_filterMode(engine::FilterMode::Bilinear);
  texture->set_wrapMode(engine::TextureWrapMode::Clamp);
  std::vector<Color32> pixels(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) pixels[static_cast<std::size_t>(y * n + x)] = Color32(255, 255, 255, alphaOf(x, y));
  }
  texture->SetPixels32(pixels);
  texture->Apply(false, false);
  return engine::Sprite::Create(texture, engine::Rect(0.0F, 0.0F, n, n), engine::Vector2(0.5F, 0.5F), 100.0F, 0,
                                engine::SpriteMeshType::FullRect, engine::Vector4(border, border, border, border));
}

}  // namespace

std::uint8_t OxuRuntimeSprites::RoundedAlpha(int x, int y, int radius) {
  const float r = static_cast<float>(radius);
  const auto inset = [&](int i) {
    const float centre = static_cast<float>(i) + 0.5F;
    return std::max({r - centre, 0.0F, centre - (static_cast<float>(Size) - r)});
  };
  const float dx = inset(x);
  const float dy = inset(y);
  return AlphaByte(r + 0.5F - std::sqrt(dx * dx + dy * dy));
}

std::uint8_t OxuRuntimeSprites::RingAlpha(int x, int y) {
  const float dx = static_cast<float>(x) + 0.5F - 16.0F;
  const float dy = static_cast<float>(y) + 0.5F - 16.0F;
  const float d = std::sqrt(dx * dx + dy * dy);
  return AlphaByte(Mathf::Clamp01(15.0F - d) * Mathf::Clamp01(d - 10.0F));
}

std::shared_ptr<engine::Sprite> OxuRuntimeSprites::RoundedCard() {
  return MakeSprite("OxuWorkspaceRoundedCard", RoundedCardRadius,
                    [](int x, int y) { return RoundedAlpha(x, y, RoundedCardRadius); });
}

std::shared_ptr<engine::Sprite> OxuRuntimeSprites::Circle() {
  return MakeSprite("OxuWorkspaceRoundedCard", CircleRadius, [](int x, int y) { return RoundedAlpha(x, y, CircleRadius); });
}

std::shared_ptr<engine::Sprite> OxuRuntimeSprites::ProxyRing() { return MakeSprite("OxuHeldDropRing", 0.0F, RingAlpha); }

}  // namespace oxu
