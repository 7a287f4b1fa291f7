// Surface registry queries over the panels Initialize builds.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Vector3;

class BuiltGeometryRegistryTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    page_ = Place("notes");
  }
  SurfacePtr Button(const std::string& key) {
    for (const auto& button : view().buttonSurfaces) {
      if (button->key == key && button->rect->gameObject()->activeInHierarchy()) return button;
    }
    return nullptr;
  }
  // A world point at a local point (canvas units) of a surface, `depth` units behind it.
  static Vector3 On(const SurfacePtr& surface, float x, float y, float depth = 0.0F) {
    return surface->rect->TransformPoint(Vector3(x, y, depth));
  }
  std::shared_ptr<MockInstance> page_;
};

TEST_F(BuiltGeometryRegistryTest, RevisionIsSteadyAndStepsOncePerHiddenButton) {
  auto& v = view();
  const std::uint64_t first = v.RaySurfaceRevision();
  EXPECT_EQ(v.RaySurfaceRevision(), first);
  EXPECT_FALSE(v.RaySurfaces().empty());
  EXPECT_EQ(v.RaySurfaceRevision(), first);

  Button("button:follow")->rect->gameObject()->SetActive(false);
  EXPECT_EQ(v.RaySurfaceRevision(), first + 1);
  EXPECT_EQ(v.RaySurfaceRevision(), first + 1);
  RaySurfaceInfoPtr info;
  EXPECT_FALSE(v.TryGetRaySurface("button:follow", info));
  ASSERT_TRUE(v.TryGetRaySurface("button:end", info));
  EXPECT_EQ(info->identity, "control:button:end");
  ASSERT_TRUE(v.TryGetRaySurface("button:tilted", info));
  EXPECT_EQ(info->identity, page_->identity);  // a page's button stands for the page
  ASSERT_TRUE(v.TryGetRaySurface("slot:single", info));
  EXPECT_EQ(info->scrollLogical, "content:" + page_->identity);
}

TEST_F(BuiltGeometryRegistryTest, ContactSourcePrefersAButtonOverItsPagePanel) {
  auto& v = view();
  const SurfacePtr tilted = Button("button:tilted");
  ASSERT_TRUE(tilted);
  EXPECT_EQ(v.ContactSource(On(tilted, 0.0F, 0.0F, 5.0F), 0.025F), "button:tilted");
  EXPECT_EQ(v.ContactSource(On(v.upperPanel, -150.0F, -20.0F, 5.0F), 0.025F), "slot:single");
  // A status button is a surface of its own in the wing.
  EXPECT_EQ(v.ContactSource(On(Button("button:follow"), 0.0F, 0.0F, 5.0F), 0.025F), "button:follow");
  // Beyond the depth tolerance nothing is touched.
  EXPECT_EQ(v.ContactSource(On(v.upperPanel, -150.0F, -20.0F, 60.0F), 0.025F), std::nullopt);
  // The Safari tab button of a non-Safari page is hidden and never hit.
  EXPECT_EQ(v.ContactSource(On(v.upperPanel->safariTag, 0.0F, 0.0F, 5.0F), 0.025F), "slot:single");
}

}  // namespace
}  // namespace oxu
