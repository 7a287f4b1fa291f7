#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/vertex_helper.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

// A custom graphic: a triangle fan of `sides` around the rect's centre, in the graphic's colour.
class FanGraphic final : public Cloneable<FanGraphic, Graphic> {
 public:
  void SetSides(int sides) {
    if (sides == sides_) return;
    sides_ = sides;
    SetVerticesDirty();
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    const engine::Rect r = GetPixelAdjustedRect();
    const Color32 c(color());
    vh.AddVert(Vector3(r.center().x, r.center().y, 0), c, Vector2(0.5F, 0.5F));
    for (int i = 0; i < sides_; ++i) {
      const float a = 6.2831853F * static_cast<float>(i) / static_cast<float>(sides_);
      vh.AddVert(Vector3(r.center().x + r.width() / 2 * std::cos(a), r.center().y + r.height() / 2 * std::sin(a), 0), c,
                 Vector2(0, 0));
    }
    for (int i = 0; i < sides_; ++i) vh.AddTriangle(0, 1 + i, 1 + (i + 1) % sides_);
  }

 private:
  int sides_ = 3;
};

class GraphicMeshTest : public UiTest {
 protected:
  GraphicMeshTest() : canvas_(RootCanvas("Canvas", {200, 200})) {}

  template <typename T>
  Ref<T> Add(const Vector2& size) {
    return Rect("Graphic", canvas_->GetComponent<RectTransform>(), {0, 0}, size)->gameObject()->AddComponent<T>();
  }

  // A texture of w x h whose sprite has the given border.
  static std::shared_ptr<Sprite> MakeSprite(int w, int h, const Vector4& border, float pixelsPerUnit = 100) {
    auto texture = Texture2D::Create(w, h);
    return Sprite::Create(texture, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5F, 0.5F}, pixelsPerUnit,
                          0, SpriteMeshType::FullRect, border);
  }

  Ref<Canvas> canvas_;
};

TEST_F(GraphicMeshTest, CustomMeshIsFilledOnDemandAndRefilledOnlyWhenDirtyOrResized) {
  auto fan = Add<FanGraphic>({40, 20});
  fan->set_color(Color::red);
  const UIMesh& mesh = fan->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4U);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 1}));
  EXPECT_EQ(mesh.vertices[1].position, Vector3(20, 0, 0));
  EXPECT_EQ(mesh.vertices[1].color, Color32(255, 0, 0, 255));
  EXPECT_EQ(fan->meshRebuildCount(), 1U);

  (void)fan->mesh();
  fan->set_color(Color::red);
  EXPECT_EQ(fan->meshRebuildCount(), 1U);

  fan->SetSides(5);
  EXPECT_EQ(fan->mesh().indices.size(), 15U);
  fan->rectTransform()->set_sizeDelta({80, 20});
  EXPECT_EQ(fan->mesh().vertices[1].position, Vector3(40, 0, 0));
  EXPECT_EQ(fan->meshRebuildCount(), 3U);
}

TEST_F(GraphicMeshTest, VertexHelperRefusesTrianglesOverMissingVertices) {
  VertexHelper vh;
  vh.AddVert(Vector3::zero, Color32(), Vector2::zero);
  vh.AddVert(Vector3::one, Color32(), Vector2::zero);
  EXPECT_THROW(vh.AddTriangle(0, 1, 2), ArgumentOutOfRangeException);
  EXPECT_THROW(vh.AddTriangle(-1, 0, 1), ArgumentOutOfRangeException);
  EXPECT_EQ(vh.currentIndexCount(), 0);
  UIVertex read;
  EXPECT_THROW(vh.PopulateUIVertex(read, 2), ArgumentOutOfRangeException);
  vh.Clear();
  EXPECT_EQ(vh.currentVertCount(), 0);
}

TEST_F(GraphicMeshTest, ImageWithoutSpriteIsOneQuadOverItsRect) {
  auto image = Add<Image>({40, 20});
  const UIMesh& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4U);
  EXPECT_EQ(mesh.vertices[0].position, Vector3(-20, -10, 0));
  EXPECT_EQ(mesh.vertices[2].position, Vector3(20, 10, 0));
  EXPECT_EQ(image->mainTexture(), Texture2D::whiteTexture());
}

TEST_F(GraphicMeshTest, RawImageDrawsItsTextureThroughTheUvWindow) {
  auto image = Add<RawImage>({40, 20});
  EXPECT_EQ(image->mainTexture(), Texture2D::whiteTexture()) << "no texture draws white";
  const auto texture = Texture2D::Create(4, 8, TextureFormat::RGBA32, false);
  image->set_texture(texture);
  image->set_uvRect(engine::Rect(0.0F, 0.75F, 1.0F, 0.25F));  // the top quarter
  const UIMesh& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4U);
  EXPECT_EQ(image->mainTexture(), texture);
  EXPECT_EQ(mesh.vertices[0].position, Vector3(-20, -10, 0));
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv0.y, 0.75F);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv0.x, 1.0F);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv0.y, 1.0F);
  const auto rebuilds = image->meshRebuildCount();
  image->set_uvRect(engine::Rect(0.0F, 0.75F, 1.0F, 0.25F));
  (void)image->mesh();
  EXPECT_EQ(image->meshRebuildCount(), rebuilds) << "the same window rebuilds nothing";
}

TEST_F(GraphicMeshTest, SlicedImageKeepsBordersAndShrinksThemInSmallRects) {
  auto image = Add<Image>({100, 60});
  image->set_sprite(MakeSprite(32, 32, {6, 6, 6, 6}));
  image->set_type(Image::Type::Sliced);
  struct Case {
    Vector2 size;
    float innerLeft;  // x of the second vertex column
    int quads;
  };
  const Case cases[] = {{{100, 60}, -44.0F, 9}, {{8, 60}, -0.0F, 9}};
  for (const Case& c : cases) {
    image->rectTransform()->set_sizeDelta(c.size);
    const UIMesh& mesh = image->mesh();
    ASSERT_EQ(mesh.vertices.size(), static_cast<std::size_t>(4 * c.quads));
    // The first quad is the lower-left corner slice: its uv runs to the border's texel edge.
    EXPECT_NEAR(mesh.vertices[2].position.x, c.innerLeft, 1e-4F);
    EXPECT_NEAR(mesh.vertices[2].uv0.x, 6.0F / 32.0F, 1e-6F);
  }
  image->set_fillCenter(false);
  EXPECT_EQ(image->mesh().vertices.size(), 32U);
  // A sprite without a border draws simple even when sliced.
  image->set_sprite(MakeSprite(32, 32, Vector4::zero));
  EXPECT_EQ(image->mesh().vertices.size(), 4U);
}

TEST_F(GraphicMeshTest, SimpleImagePreservesAspectAlongThePivot) {
  auto image = Add<Image>({100, 100});
  image->set_sprite(MakeSprite(64, 32, Vector4::zero));
  image->set_preserveAspect(true);
  const UIMesh& mesh = image->mesh();
  EXPECT_EQ(mesh.vertices[0].position, Vector3(-50, -25, 0));
  EXPECT_EQ(mesh.vertices[2].position, Vector3(50, 25, 0));
  image->rectTransform()->set_pivot({0.5F, 0});
  EXPECT_EQ(image->mesh().vertices[0].position, Vector3(-50, 0, 0));
}

TEST_F(GraphicMeshTest, RaycastHitsTheRectOfAnActiveTargetUnderBlockingGroups) {
  auto image = Add<Image>({40, 20});
  const Ray ahead({0, 0, -1}, {0, 0, 1});
  const Ray aside({30, 0, -1}, {0, 0, 1});
  float distance = 0;
  EXPECT_TRUE(image->Raycast(ahead, &distance));
  EXPECT_FLOAT_EQ(distance, 1.0F);
  EXPECT_FALSE(image->Raycast(aside));
  image->set_raycastTarget(false);
  EXPECT_FALSE(image->Raycast(ahead));
}

}  // namespace
}  // namespace oxu::engine::testing
