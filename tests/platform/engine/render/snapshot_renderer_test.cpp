#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/line_renderer.h"
#include "platform/engine/ui/material.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace oxu::engine::testing {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

bool IsBackdrop(const Color& c) {
  return std::abs(c.r - c.g) < 0.03F && std::abs(c.g - c.b) < 0.03F && c.r < 0.7F && c.r > 0.15F;
}

// A camera at the origin looking along +z, and a 1 mm per unit canvas of 600 x 400 one metre ahead.
class SnapshotRendererTest : public ::testing::Test {
 protected:
  SnapshotRendererTest() {
    engine_.Play();
    camera_ = GameObject::Create("Eye")->AddComponent<Camera>();
    camera_->set_fieldOfView(40);
    camera_->SetTargetSize(kWidth, kHeight);
    canvas_ = MakeCanvas("Canvas", 1.0F, 0);
  }

  Ref<Canvas> MakeCanvas(const std::string& name, float depth, int order) {
    auto rect = RectTransform::Create(name);
    rect->set_sizeDelta({600, 400});
    rect->set_localScale({0.001F, 0.001F, 0.001F});
    rect->set_localPosition({0, 0, depth});
    auto canvas = rect->gameObject()->AddComponent<Canvas>();
    canvas->set_sortingOrder(order);
    return canvas;
  }

  static Ref<Image> Quad(const std::string& name, const Ref<RectTransform>& parent, const Vector2& position,
                         const Vector2& size, const Color& color) {
    auto rect = RectTransform::Create(name, parent->transform());
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
    auto image = rect->gameObject()->AddComponent<Image>();
    image->set_color(color);
    return image;
  }

  Ref<RectTransform> Root() const { return canvas_->GetComponent<RectTransform>(); }

  // The pixel showing a canvas point (canvas units of `canvas`).
  Color PixelAt(const FrameBuffer& frame, const Vector2& point, const Ref<Canvas>& canvas = nullptr) const {
    const auto on = (canvas ? canvas : canvas_)->transform();
    const Vector3 screen = camera_->WorldToScreenPoint(on->TransformPoint(Vector3(point.x, point.y, 0)));
    const int x = static_cast<int>(screen.x);
    const int y = kHeight - 1 - static_cast<int>(screen.y);
    return frame.At(x, y);
  }

  FrameBuffer Render() {
    SnapshotOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.camera = camera_;
    return renderer_.Render(options);
  }

  Engine engine_;
  Ref<Camera> camera_;
  Ref<Canvas> canvas_;
  SnapshotRenderer renderer_;
};

TEST_F(SnapshotRendererTest, DrawsQuadsClipsToRectMasksAndLeavesTheRestToTheBackdrop) {
  Quad("Red", Root(), {-180, 100}, {120, 80}, Color::red);
  auto viewport = RectTransform::Create("Viewport", Root()->transform());
  viewport->set_sizeDelta({100, 100});
  viewport->set_anchoredPosition({150, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  Quad("Green", viewport, {0, 0}, {300, 40}, Color::green);

  const FrameBuffer frame = Render();
  EXPECT_EQ(PixelAt(frame, {-180, 100}), Color::red);
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {-180, 160})));
  EXPECT_EQ(PixelAt(frame, {150, 100}), Color::green);
  EXPECT_EQ(PixelAt(frame, {190, 100}), Color::green);
  // Inside the green quad but outside the viewport.
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {230, 100})));
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {70, 100})));
}

TEST_F(SnapshotRendererTest, HiddenDisabledTransparentAndBehindTheCameraAreNotDrawn) {
  const struct {
    const char* name;
    Vector2 at;
  } spots[] = {{"inactive", {-200, -100}}, {"disabled image", {-60, -100}}, {"group alpha 0", {60, -100}},
               {"disabled canvas", {200, -100}}};
  Quad("Inactive", Root(), spots[0].at, {60, 60}, Color::blue)->gameObject()->SetActive(false);
  Quad("Disabled", Root(), spots[1].at, {60, 60}, Color::blue)->set_enabled(false);
  Quad("Faded", Root(), spots[2].at, {60, 60}, Color::blue)->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0);
  auto off = MakeCanvas("Off", 1.0F, 5);
  Quad("OnOffCanvas", off->GetComponent<RectTransform>(), spots[3].at, {60, 60}, Color::blue);
  off->set_enabled(false);
  // A canvas behind the camera, facing it, large enough to cover the view if it were mirrored.
  auto behind = MakeCanvas("Behind", -1.0F, 9);
  Quad("Behind", behind->GetComponent<RectTransform>(), {0, 0}, {2000, 2000}, Color::yellow);

  const FrameBuffer frame = Render();
  for (const auto& spot : spots) EXPECT_TRUE(IsBackdrop(PixelAt(frame, spot.at))) << spot.name;
  EXPECT_TRUE(IsBackdrop(frame.At(kWidth / 2, kHeight / 2)));
}

TEST_F(SnapshotRendererTest, GroupAlphaBlendsAndSortingOrderBeatsDistance) {
  Quad("Half", Root(), {-150, 0}, {100, 100}, Color::white)->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0.5F);
  Quad("Red", Root(), {150, 0}, {100, 100}, Color::red);
  // Nearer, but sorted below the first canvas.
  auto near = MakeCanvas("Near", 0.8F, -1);
  Quad("Blue", near->GetComponent<RectTransform>(), {120, 0}, {100, 100}, Color::blue);

  FrameBuffer frame = Render();
  const FrameBuffer backdropOnly = [&] {
    canvas_->set_enabled(false);
    near->set_enabled(false);
    return Render();
  }();
  const Color under = PixelAt(backdropOnly, {-150, 0});
  const Color half = PixelAt(frame, {-150, 0});
  EXPECT_NEAR(half.r, 0.5F + under.r * 0.5F, 1e-3F);
  EXPECT_EQ(PixelAt(frame, {150, 0}), Color::red);

  // With its own sorting order above, a nested canvas draws over later siblings.
  near->set_enabled(true);
  canvas_->set_enabled(true);
  near->set_sortingOrder(1);
  frame = Render();
  EXPECT_EQ(PixelAt(frame, {150, 0}), Color::blue);
}

TEST_F(SnapshotRendererTest, StencilMaskShowsChildrenOnlyInsideItsGraphic) {
  auto frameRect = RectTransform::Create("Frame", Root()->transform());
  frameRect->set_sizeDelta({100, 100});
  frameRect->gameObject()->AddComponent<Image>()->set_color(Color::white);
  frameRect->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
  Quad("Child", frameRect, {0, 0}, {300, 60}, Color::yellow);
  Quad("Sibling", Root(), {0, -120}, {60, 40}, Color::green);

  const FrameBuffer frame = Render();
  EXPECT_EQ(PixelAt(frame, {0, 0}), Color::yellow);
  EXPECT_EQ(PixelAt(frame, {40, 20}), Color::yellow);
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {100, 0})));
  // The hidden mask graphic itself is not drawn, and the mask ends with its subtree.
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {0, 40})));
  EXPECT_EQ(PixelAt(frame, {0, -120}), Color::green);
}

TEST_F(SnapshotRendererTest, TextDrawsGlyphCoverageFromTheRealFont) {
  if (!RegisterBuiltInResources()) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
  auto rect = RectTransform::Create("Label", Root()->transform());
  rect->set_sizeDelta({400, 160});
  auto text = rect->gameObject()->AddComponent<Text>();
  text->set_font(Resources::Load<Font>(kKeyboardFontPath));
  text->set_fontSize(90);
  text->set_alignment(TextAnchor::MiddleCenter);
  text->set_color(Color::white);
  text->set_text("工工");

  const FrameBuffer frame = Render();
  // "工" has a full-width bottom stroke; its middle is ink, the space above the stroke is not.
  const TextLayout& layout = text->layout();
  ASSERT_EQ(layout.glyphs().size(), 2U);
  const engine::Rect ink = layout.glyphs()[0].rect;
  int bright = 0;
  for (float y = ink.yMin(); y < ink.yMax(); y += 2) {
    const Color c = PixelAt(frame, {ink.center().x, y});
    if (c.r > 0.9F && c.g > 0.9F && c.b > 0.9F) ++bright;
  }
  EXPECT_GT(bright, 5);
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {ink.xMin() + ink.width() * 0.2F, ink.center().y + ink.height() * 0.25F})));
  EXPECT_TRUE(IsBackdrop(PixelAt(frame, {0, 100})));
}

TEST_F(SnapshotRendererTest, WritesADecodablePngAndNeedsACamera) {
  Quad("Red", Root(), {0, 0}, {100, 100}, Color::red);
  const auto path = std::filesystem::temp_directory_path() / "oxu-snapshot-test" / "shot.png";
  SnapshotOptions options;
  options.camera = camera_;
  renderer_.RenderToPng(path, options);
  const PngImage image = ReadPng(path);
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);
  const std::uint8_t* centre = image.Pixel(640, 480);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[3], 255);
  std::filesystem::remove_all(path.parent_path());

  Object::DestroyImmediate(camera_->gameObject());
  EXPECT_THROW((void)renderer_.Render(), InvalidOperationException);
  // The headset's centre eye serves when no camera is there.
  GameObject::Create("CenterEyeAnchor");
  SnapshotOptions small;
  small.width = 64;
  small.height = 48;
  EXPECT_NO_THROW((void)renderer_.Render(small));
}

}  // namespace
}  // namespace oxu::engine::testing

namespace oxu::engine::testing {
namespace {

// Line renderers draw over the canvases as ribbons of their width, tinted by "_Color" (a property
// block's before the material's), tapered by the width curve; without a material they draw nothing.
TEST_F(SnapshotRendererTest, LinesDrawOverCanvasesWithWidthCurveAndTint) {
  (void)Quad("Panel", Root(), {0, 0}, {600, 400}, Color::blue);
  auto shader = Shader::Register("Test/Line", {{"_Color", ShaderPropertyType::Color}});
  auto material = Material::Create(shader);
  material->SetColor("_Color", Color::red);
  auto line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  // The width is taken at the positions, so the curve needs a middle one to show.
  line->set_positionCount(3);
  line->SetPosition(0, {-0.2F, 0.0F, 0.9F});
  line->SetPosition(1, {0.0F, 0.0F, 0.9F});
  line->SetPosition(2, {0.2F, 0.0F, 0.9F});
  line->set_widthMultiplier(0.02F);
  line->set_widthCurve({{0.0F, 0.0F}, {0.5F, 1.0F}, {1.0F, 0.0F}});

  FrameBuffer frame = Render();
  EXPECT_EQ(PixelAt(frame, {0, 0}), Color::blue) << "no material: not drawn";

  line->set_sharedMaterial(material);
  frame = Render();
  EXPECT_EQ(renderer_.lastStats().lines, 1);
  // Canvas points at 1 m; the line at 0.9 m projects 1/0.9 larger, so its middle is at (0, 0).
  EXPECT_EQ(PixelAt(frame, {0, 0}), Color::red);
  EXPECT_EQ(PixelAt(frame, {0, 9}), Color::red);  // half of 20 mm, times 1/0.9, at the middle
  EXPECT_EQ(PixelAt(frame, {0, 14}), Color::blue);
  EXPECT_EQ(PixelAt(frame, {200, 8}), Color::blue);  // tapered to nothing near the end

  MaterialPropertyBlock block;
  block.SetColor("_Color", {0.0F, 1.0F, 0.0F, 1.0F});
  line->SetPropertyBlock(block);
  frame = Render();
  EXPECT_EQ(PixelAt(frame, {0, 0}), Color::green);
  line->set_enabled(false);
  frame = Render();
  EXPECT_EQ(PixelAt(frame, {0, 0}), Color::blue);
}

}  // namespace
}  // namespace oxu::engine::testing
