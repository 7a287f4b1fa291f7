#pragma once
// The three sprites the view draws with, made at run time: a rounded card (sliced backgrounds),
// a circle (round controls, markers) and a thin ring (the raw drop point). Each is a 32 x 32
// white texture whose alpha alone carries the shape, so an image's colour tints it fully.
#include <cstdint>
#include <memory>

#include "platform/engine/ui/sprite.h"

namespace oxu {

class OxuRuntimeSprites {
 public:
  static constexpr int Size = 32;
  static constexpr int RoundedCardRadius = 6;
  static constexpr int CircleRadius = 16;

  // Alpha (0..255) of pixel (x, y) of a square with corners rounded by `radius` pixels.
  [[nodiscard]] static std::uint8_t RoundedAlpha(int x, int y, int radius);
  // Alpha of pixel (x, y) of a ring between radius 10 and 15 with one-pixel soft edges.
  [[nodiscard]] static std::uint8_t RingAlpha(int x, int y);

  // Texture "OxuWorkspaceRoundedCard", border of 6 pixels for sliced drawing.
  [[nodiscard]] static std::shared_ptr<engine::Sprite> RoundedCard();
  // Same texture name with radius 16: a disc; border 16.
  [[nodiscard]] static std::shared_ptr<engine::Sprite> Circle();
  // Texture "OxuHeldDropRing", no border.
  [[nodiscard]] static std::shared_ptr<engine::Sprite> ProxyRing();
};

}  // namespace oxu
