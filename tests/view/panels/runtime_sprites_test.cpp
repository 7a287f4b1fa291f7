#include "view/panels/runtime_sprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/ui/texture2d.h"

namespace oxu {
namespace {

struct SpriteCase {
  const char* name;
  std::shared_ptr<engine::Sprite> (*make)();
  const char* textureName;
  float border;
};

class RuntimeSpriteTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(RuntimeSpriteTest, WhiteTextureCarriesTheShapeInAlphaOnly) {
  const SpriteCase& c = GetParam();
  const auto sprite = c.make();
  ASSERT_NE(sprite, nullptr);
  const auto& texture = sprite->texture();
  EXPECT_EQ(texture->name(), c.textureName);
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 32);
  EXPECT_EQ(texture->format(), engine::TextureFormat::RGBA32);
  EXPECT_EQ(texture->filterMode(), engine::FilterMode::Bilinear);
  EXPECT_EQ(texture->wrapMode(), engine::TextureWrapMode::Clamp);
  EXPECT_EQ(sprite->rect(), engine::Rect(0.0F, 0.0F, 32.0F, 32.0F));
  EXPECT_EQ(sprite->pivotNormalized(), engine::Vector2(0.5F, 0.5F));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.0F);
  EXPECT_EQ(sprite->border(), engine::Vector4(c.border, c.border, c.border, c.border));
  EXPECT_EQ(sprite->meshType(), engine::SpriteMeshType::FullRect);
  for (const auto& pixel : texture->GetPixels32()) {
    ASSERT_EQ(pixel.r, 255);
    ASSERT_EQ(pixel.g, 255);
    ASSERT_EQ(pixel.b, 255);
  }
  // What drawing samples is the same as what was written.
  EXPECT_EQ(texture->updateCount(), 1U);
}

INSTANTIATE_TEST_SUITE_P(All, RuntimeSpriteTest,
                         ::testing::Values(SpriteCase{"RoundedCard", &OxuRuntimeSprites::RoundedCard, "OxuWorkspaceRoundedCard", 6.0F},
                                           SpriteCase{"Circle", &OxuRuntimeSprites::Circle, "OxuWorkspaceRoundedCard", 16.0F},
                                           SpriteCase{"ProxyRing", &OxuRuntimeSprites::ProxyRing, "OxuHeldDropRing", 0.0F}),
                         [](const ::testing::TestParamInfo<SpriteCase>& row) { return std::string(row.param.name); });

TEST(RuntimeSpriteShapes, AlphaFollowsTheRoundedCornersAndTheRing) {
  struct Probe {
    const char* what;
    int x;
    int y;
    int alpha;
  };
  const Probe rounded[] = {
      {"corner pixel", 0, 0, 0},
      {"far corner pixel", 31, 31, 0},
      {"centre", 16, 16, 255},
      {"edge middle", 0, 16, 255},  // straight edges are not rounded
      {"inside the corner arc", 2, 2, 255},
  };
  for (const auto& p : rounded) {
    EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(p.x, p.y, 6), p.alpha) << p.what;
  }
  // The arc's soft pixel: dx = dy = 4.5 from the corner centre, 6.5 - 6.364 = 0.136 -> 35.
  EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(1, 1, 6), 35);

  // Radius 16 makes a disc: its rim is soft, its corners empty.
  EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(0, 0, 16), 0);
  EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(3, 3, 16), 0);
  EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(4, 4, 16), 60);  // the rim: 16.5 - 16.26 of coverage
  EXPECT_EQ(OxuRuntimeSprites::RoundedAlpha(15, 15, 16), 255);

  const Probe ring[] = {
      {"centre", 16, 16, 0},
      {"inside the hole", 20, 16, 0},        // d = 4.5
      {"on the band", 28, 16, 255},          // d = 12.5
      {"outside", 31, 16, 0},                // d = 15.5
      {"texture corner", 0, 0, 0},
  };
  for (const auto& p : ring) {
    EXPECT_EQ(OxuRuntimeSprites::RingAlpha(p.x, p.y), p.alpha) << p.what;
  }
  // Soft inner edge: d = 10.512 gives 0.512 of coverage.
  EXPECT_EQ(OxuRuntimeSprites::RingAlpha(26, 16), 131);
}

}  // namespace
}  // namespace oxu
