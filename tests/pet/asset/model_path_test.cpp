// Bone paths written from the model root's own name resolve below that root.
#include <gtest/gtest.h>

#include "pet/asset/model_path.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet {
namespace {

// Builds a three-level hierarchy, OxuRoot, Skeleton and 頭, and looks up paths from its root. A
// path may start with the root's own name or leave it out, and both forms reach the same
// transform.
TEST(ModelPathTest, DropsALeadingSegmentEqualToTheRootsName) {
  engine::Engine engine;
  engine.Play();
  auto root = engine::GameObject::Create("OxuRoot");
  auto skeleton = engine::GameObject::Create("Skeleton");
  skeleton->transform()->SetParent(root->transform(), false);
  auto head = engine::GameObject::Create("頭");
  head->transform()->SetParent(skeleton->transform(), false);
  struct Case {
    const char* path;
    engine::Ref<engine::Transform> expected;
  };
  // Only a whole segment equal to the root's name is dropped. OxuRootX merely begins with it, so
  // that lookup gives null, as a missing child does.
  const Case cases[] = {{"OxuRoot/Skeleton/頭", head->transform()}, {"Skeleton/頭", head->transform()}, {".", root->transform()},
                        {"OxuRoot", root->transform()}, {"OxuRootX/Skeleton", nullptr}, {"OxuRoot/Missing", nullptr}};
  for (const auto& c : cases) EXPECT_TRUE(FindBelowModelRoot(root->transform(), c.path) == c.expected) << c.path;
}

}  // namespace
}  // namespace oxu::pet
