// The generated pet drawn by the snapshot renderer: its mouth shape shows in the picture, and a
// panel in front of it hides it.
#include <gtest/gtest.h>

#include <filesystem>

#include "pet/asset/pet_resources.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::pet {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 400;

// No test here steps the engine, so two pictures differ by what the test changed between them.
class PetSnapshotTest : public ::testing::Test {
 protected:
  PetSnapshotTest() {
    engine_.Play();
    resources_ = LoadPetResources(OXU_PET_MODEL_DIR);
    pet_ = engine::Object::Instantiate(resources_.model.prefab);
    skin_ = pet_->transform()->Find("OxuMesh")->GetComponent<engine::SkinnedMeshRenderer>();
    auto eye = engine::GameObject::Create("Eye");
    // The eye stands 1.6 m out on +z and is turned by 180 degrees to look back along -z. The face
    // is therefore on the pet's +z side, and a larger z is nearer to the camera.
    eye->transform()->set_position(engine::Vector3(0, 0.5F, 1.6F));
    eye->transform()->set_rotation(engine::Quaternion::Euler(0, 180, 0));
    camera_ = eye->AddComponent<engine::Camera>();
    camera_->set_fieldOfView(40);
    // Must match the size in Render's options, or Pixel would point at other pixels than those
    // drawn.
    camera_->SetTargetSize(kWidth, kHeight);
    std::filesystem::create_directories(OXU_PET_SNAPSHOT_DIR);
  }

  // Draws twice, once into the file for a person to look at and once for the frame the test
  // compares.
  engine::FrameBuffer Render(const char* png) {
    engine::SnapshotOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.camera = camera_;
    renderer_.RenderToPng(std::filesystem::path(OXU_PET_SNAPSHOT_DIR) / png, options);
    return renderer_.Render(options);
  }

  // Pixel row and column of a world point (row 0 at the top).
  [[nodiscard]] std::pair<int, int> Pixel(const engine::Vector3& world) const {
    const engine::Vector3 screen = camera_->WorldToScreenPoint(world);
    // Screen y counts from the bottom, rows from the top: y = 0 becomes row 399 and y = 399
    // becomes row 0.
    return {static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y)};
  }

  engine::Engine engine_;
  PetResources resources_;
  engine::Ref<engine::GameObject> pet_;
  engine::Ref<engine::SkinnedMeshRenderer> skin_;
  engine::Ref<engine::Camera> camera_;
  engine::SnapshotRenderer renderer_;
};

// The sum over three channels, so from 0 to 3 for channels between 0 and 1. Alpha is left out.
float Difference(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(PetSnapshotTest, TheOpenMouthShowsWhereTheMouthIs) {
  const int mouthOpen = skin_->sharedMesh()->GetBlendShapeIndex("oxu_mouth_open");
  const engine::FrameBuffer closed = Render("pet-mouth-closed.png");
  // One mesh drawn shows that the pet is in the picture; two empty pictures could not be told
  // apart by the comparison below.
  EXPECT_EQ(renderer_.lastStats().meshes, 1);
  skin_->SetBlendShapeWeight(mouthOpen, 100.0F);
  const engine::FrameBuffer open = Render("pet-mouth-open.png");
  // The mouth opens downwards within about 5 cm of its centre (0, 0.57) on the face.
  const auto [ax, ay] = Pixel(engine::Vector3(-0.07F, 0.63F, 0.24F));
  // The two corners reach 6 cm above the centre (0.63) and 8 cm below it (0.49), leaving more room
  // on the side the mouth opens to.
  const auto [bx, by] = Pixel(engine::Vector3(0.07F, 0.49F, 0.24F));
  // Seen from +z, world +x lies on the left of the picture, and a higher y has a smaller row, so
  // min and max put the corners in order.
  const int left = std::min(ax, bx);
  const int right = std::max(ax, bx);
  const int top = std::min(ay, by);
  const int bottom = std::max(ay, by);
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Changes under 0.1 of the possible 3 count neither for nor against, so faint differences in
      // shading do not fail the outside check.
      if (Difference(closed.At(x, y), open.At(x, y)) < 0.1F) continue;
      const bool nearMouth = x >= left && x <= right && y >= top && y <= bottom;
      ++(nearMouth ? inside : outside);
    }
  }
  EXPECT_GT(inside, 200) << "the open mouth changes the picture in (" << left << ", " << top << ")-(" << right << ", " << bottom << ")";
  EXPECT_EQ(outside, 0) << "nothing but the mouth moves";

  // The mouth is closed again first, so the blink is the one difference from the closed picture.
  skin_->SetBlendShapeWeight(mouthOpen, 0.0F);
  skin_->SetBlendShapeWeight(skin_->sharedMesh()->GetBlendShapeIndex("まばたき"), 100.0F);
  const engine::FrameBuffer blink = Render("pet-blink.png");
  const auto [ex, ey] = Pixel(engine::Vector3(0.085F, 0.70F, 0.22F));
  EXPECT_GT(Difference(closed.At(ex, ey), blink.At(ex, ey)), 0.5F) << "the closed lid no longer shows the dark eye";
}

TEST_F(PetSnapshotTest, APanelInFrontHidesThePetAndOneBehindIsCoveredByIt) {
  // Both cases are judged at this one pixel on the face, against its colour without a panel.
  const auto [hx, hy] = Pixel(engine::Vector3(0, 0.66F, 0.235F));
  const engine::Color bare = Render("pet-bare.png").At(hx, hy);
  struct Case {
    const char* png;
    float z;
    bool petVisible;
  };
  for (const Case& c : {Case{"pet-panel-behind.png", -0.5F, true}, Case{"pet-panel-in-front.png", 0.8F, false}}) {
    auto rect = engine::RectTransform::Create("Panel");
    // At a scale of 0.001 the front panel is 0.15 m wide and the rear one 0.6 m. The line from the
    // eye through the face point passes z = 0.8 at y of about 0.59, inside the front panel's 0.545
    // to 0.695, and z = -0.5 at about 0.75, inside the rear panel's 0.2 to 0.8. So both panels lie
    // on that pixel, and depth alone decides what shows.
    rect->set_sizeDelta({c.z > 0.0F ? 150.0F : 600.0F, c.z > 0.0F ? 150.0F : 600.0F});
    rect->set_localScale({0.001F, 0.001F, 0.001F});
    rect->set_localPosition({0, c.z > 0.0F ? 0.62F : 0.5F, c.z});
    rect->set_localRotation(engine::Quaternion::Euler(0, 180, 0));
    rect->gameObject()->AddComponent<engine::Canvas>();
    rect->gameObject()->AddComponent<engine::Image>()->set_color(engine::Color(0.1F, 0.2F, 0.9F, 1.0F));
    const engine::Color seen = Render(c.png).At(hx, hy);
    if (c.petVisible) {
      EXPECT_LT(Difference(seen, bare), 0.05F) << c.png;
    } else {
      EXPECT_LT(Difference(seen, engine::Color(0.1F, 0.2F, 0.9F, 1.0F)), 0.05F) << c.png;
    }
    // Removed at once, as no frame is stepped in which a delayed destroy could happen; otherwise
    // this panel would also be in the next case's picture.
    engine::Object::DestroyImmediate(rect->gameObject());
  }
}

}  // namespace
}  // namespace oxu::pet
