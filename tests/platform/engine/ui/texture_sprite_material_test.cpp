#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/material.h"
#include "platform/engine/ui/sprite.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu::engine::testing {
namespace {

TEST(Texture2DTest, PixelsAreReadBackAtOnceButDrawnOnlyAfterApply) {
  auto texture = Texture2D::Create(2, 2, TextureFormat::RGBA32, false);
  EXPECT_EQ(texture->mipmapCount(), 1);
  texture->SetPixels32({Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255),
                        Color32(255, 255, 255, 0)});
  // Row 0 is the bottom row.
  EXPECT_EQ(texture->GetPixel(1, 0), Color::green);
  EXPECT_EQ(texture->GetPixel(0, 1), Color::blue);
  texture->set_filterMode(FilterMode::Point);
  EXPECT_EQ(texture->Sample(0.25F, 0.25F), Color::clear);
  texture->Apply();
  EXPECT_EQ(texture->Sample(0.25F, 0.25F), Color::red);
  EXPECT_EQ(texture->updateCount(), 1U);
}

TEST(Texture2DTest, SamplingFollowsFilterAndWrapModes) {
  auto texture = Texture2D::Create(2, 1, TextureFormat::RGBA32, false);
  texture->SetPixels32({Color32(0, 0, 0, 255), Color32(255, 255, 255, 255)});
  texture->Apply();
  struct Case {
    TextureWrapMode wrap;
    FilterMode filter;
    float u;
    float expectedRed;
  };
  const Case cases[] = {
      {TextureWrapMode::Clamp, FilterMode::Bilinear, 0.5F, 0.5F},  {TextureWrapMode::Clamp, FilterMode::Bilinear, 0.0F, 0.0F},
      {TextureWrapMode::Clamp, FilterMode::Bilinear, 1.0F, 1.0F},  {TextureWrapMode::Repeat, FilterMode::Bilinear, 0.0F, 0.5F},
      {TextureWrapMode::Repeat, FilterMode::Point, 1.25F, 0.0F},   {TextureWrapMode::Clamp, FilterMode::Point, 7.0F, 1.0F},
      {TextureWrapMode::Mirror, FilterMode::Point, 1.25F, 1.0F},
  };
  for (const Case& c : cases) {
    texture->set_wrapMode(c.wrap);
    texture->set_filterMode(c.filter);
    EXPECT_NEAR(texture->Sample(c.u, 0.5F).r, c.expectedRed, 1e-6F)
        << "wrap " << static_cast<int>(c.wrap) << " filter " << static_cast<int>(c.filter) << " u " << c.u;
  }
}

TEST(Texture2DTest, RefusesBadSizesAndArraysAndUnreadableAccess) {
  EXPECT_THROW(Texture2D::Create(0, 4), ArgumentOutOfRangeException);
  EXPECT_THROW(Texture2D::Create(4, 20000), ArgumentOutOfRangeException);
  auto texture = Texture2D::Create(32, 32);
  EXPECT_EQ(texture->mipmapCount(), 6);
  EXPECT_THROW(texture->SetPixels32(std::vector<Color32>(10)), ArgumentException);
  texture->Apply(false, true);
  EXPECT_FALSE(texture->isReadable());
  EXPECT_THROW((void)texture->GetPixel(0, 0), InvalidOperationException);
  EXPECT_NO_THROW((void)texture->Sample(0.5F, 0.5F));
}

TEST(SpriteTest, CreateKeepsGeometryAndRefusesRectsOutsideTheTexture) {
  auto texture = Texture2D::Create(32, 16);
  auto sprite = Sprite::Create(texture, {8, 0, 16, 16}, {0.5F, 0.5F}, 100, 0, SpriteMeshType::FullRect, {2, 3, 4, 5});
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_TRUE(sprite->pivot() == Vector2(8, 8));
  EXPECT_EQ(sprite->uvRect(), Rect(0.25F, 0, 0.5F, 1));
  EXPECT_EQ(sprite->border(), Vector4(2, 3, 4, 5));

  EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0}), ArgumentNullException);
  EXPECT_THROW(Sprite::Create(texture, {20, 0, 16, 16}, {0, 0}), ArgumentOutOfRangeException);
  EXPECT_THROW(Sprite::Create(texture, {0, 0, 16, 16}, {0, 0}, 0), ArgumentOutOfRangeException);
  EXPECT_THROW(Sprite::Create(texture, {0, 0, 16, 16}, {0, 0}, 100, 0, SpriteMeshType::Tight, {10, 0, 10, 0}),
               ArgumentOutOfRangeException);
}

TEST(MaterialTest, PropertiesAreAnsweredByTheShaderAndCopiesAreIndependent) {
  RegisterBuiltInResources();
  auto shader = Shader::Find("UI/Default");
  ASSERT_TRUE(shader);
  auto material = Material::Create(shader);
  EXPECT_TRUE(material->HasProperty("_Color"));
  EXPECT_FALSE(material->HasProperty("_Opacity"));
  EXPECT_EQ(material->color(), Color::white);
  material->SetColor("_Color", Color::red);
  material->SetFloat("_Opacity", 0.23F);
  EXPECT_FLOAT_EQ(material->GetFloat("_Opacity"), 0.23F);

  auto copy = Material::Create(*material);
  copy->SetColor("_Color", Color::blue);
  EXPECT_EQ(material->color(), Color::red);
  EXPECT_EQ(copy->color(), Color::blue);
  EXPECT_EQ(copy->shader(), shader);
  EXPECT_NE(copy->GetInstanceID(), material->GetInstanceID());
  EXPECT_FALSE(Shader::Find("OxuRayFeedback"));
  EXPECT_THROW(Material::Create(std::shared_ptr<Shader>{}), ArgumentNullException);
}

}  // namespace
}  // namespace oxu::engine::testing

namespace oxu::engine {
namespace {

TEST(TextureMipCountTest, AnExplicitMipCountMustFitTheChain) {
  EXPECT_EQ(Texture2D::FullMipChainLength(1024, 1024), 11);
  EXPECT_EQ(Texture2D::FullMipChainLength(5, 1), 3);
  const auto texture = Texture2D::CreateWithMipCount(256, 64, TextureFormat::ASTC_4x4, 3);
  EXPECT_EQ(texture->mipmapCount(), 3);
  EXPECT_EQ(texture->format(), TextureFormat::ASTC_4x4);
  EXPECT_THROW((void)Texture2D::CreateWithMipCount(256, 64, TextureFormat::RGBA32, 0), ArgumentOutOfRangeException);
  EXPECT_THROW((void)Texture2D::CreateWithMipCount(256, 64, TextureFormat::RGBA32, 10), ArgumentOutOfRangeException);
  EXPECT_THROW((void)Texture2D::CreateWithMipCount(0, 64, TextureFormat::RGBA32, 1), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace oxu::engine
