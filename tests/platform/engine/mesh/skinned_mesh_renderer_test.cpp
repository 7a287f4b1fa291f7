// Blend shape and skinning semantics the bounds and face code depend on: frame weights, baking
// with and without the renderer's scale, bones with bind poses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/mesh.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4F) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, 1e-4F) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, 1e-4F) << actual << " vs " << expected;
}

class SkinnedMeshTest : public ::testing::Test {
 protected:
  SkinnedMeshTest() { engine_.Play(); }

  // One vertex at (0, 1, 0); a shape "up" moving it by (0, 1, 0) at frame weight 100.
  static std::shared_ptr<Mesh> OneVertex() {
    auto mesh = Mesh::Create("one");
    mesh->set_vertices({Vector3(0, 1, 0)});
    mesh->AddBlendShapeFrame("up", 100.0F, {Vector3(0, 1, 0)});
    return mesh;
  }

  Ref<SkinnedMeshRenderer> Renderer(const std::shared_ptr<Mesh>& mesh) {
    auto object = GameObject::Create("skin");
    auto skin = object->AddComponent<SkinnedMeshRenderer>();
    skin->set_sharedMesh(mesh);
    return skin;
  }

  Engine engine_;
};

TEST_F(SkinnedMeshTest, SingleFrameShapesScaleLinearlyWithTheWeightAlsoBeyondTheFrame) {
  struct Case {
    float weight;
    float y;
  };
  const Case cases[] = {{0, 1}, {50, 1.5F}, {100, 2}, {150, 2.5F}, {-100, 0}};
  auto skin = Renderer(OneVertex());
  auto baked = Mesh::Create("baked");
  for (const auto& c : cases) {
    skin->SetBlendShapeWeight(0, c.weight);
    skin->BakeMesh(*baked, true);
    ExpectNear(baked->vertices()[0], Vector3(0, c.y, 0));
  }
}

TEST_F(SkinnedMeshTest, SeveralFramesInterpolateBetweenBracketingFrames) {
  auto mesh = Mesh::Create("two");
  mesh->set_vertices({Vector3::zero});
  mesh->AddBlendShapeFrame("s", 50.0F, {Vector3(1, 0, 0)});
  mesh->AddBlendShapeFrame("s", 100.0F, {Vector3(1, 2, 0)});
  EXPECT_THROW(mesh->AddBlendShapeFrame("s", 80.0F, {Vector3::zero}), ArgumentException);
  struct Case {
    float weight;
    Vector3 expected;
  };
  const Case cases[] = {{25, {0.5F, 0, 0}}, {75, {1, 1, 0}}, {150, {1, 4, 0}}};
  auto skin = Renderer(mesh);
  auto baked = Mesh::Create("baked");
  for (const auto& c : cases) {
    skin->SetBlendShapeWeight(0, c.weight);
    skin->BakeMesh(*baked, true);
    ExpectNear(baked->vertices()[0], c.expected);
  }
}

TEST_F(SkinnedMeshTest, BakeWithScaleIsRendererLocalAndWithoutBakesTheScaleIn) {
  auto skin = Renderer(OneVertex());
  skin->transform()->set_position(Vector3(5, 0, 0));
  skin->transform()->set_localScale(Vector3(2, 2, 2));
  skin->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
  auto baked = Mesh::Create("baked");
  skin->BakeMesh(*baked, true);
  ExpectNear(baked->vertices()[0], Vector3(0, 1, 0));
  ExpectNear(skin->transform()->TransformPoint(baked->vertices()[0]), Vector3(3, 0, 0));
  skin->BakeMesh(*baked, false);
  ExpectNear(baked->vertices()[0], Vector3(0, 2, 0));
}

TEST_F(SkinnedMeshTest, BonesMoveVerticesThroughTheirBindPoses) {
  auto mesh = Mesh::Create("boned");
  mesh->set_vertices({Vector3(0, 1, 0), Vector3(0, 2, 0)});
  // Bone 0 at the origin, bone 1 at y = 1 in the bind pose.
  mesh->set_bindposes({Matrix4x4::identity, Matrix4x4::Translate(Vector3(0, -1, 0))});
  mesh->SetBoneWeights({1, 2}, {{1.0F, 0}, {0.5F, 0}, {0.5F, 1}});
  auto skin = Renderer(mesh);
  auto root = GameObject::Create("root")->transform();
  auto child = GameObject::Create("child")->transform();
  child->SetParent(root, false);
  child->set_localPosition(Vector3(0, 1, 0));
  skin->set_bones({root, child});
  child->set_localRotation(Quaternion::Euler(0, 0, 90));  // bends the upper vertex to the left
  std::vector<Vector3> world;
  skin->SkinToWorld(world, nullptr);
  ExpectNear(world[0], Vector3(0, 1, 0));
  // Half of (0, 2, 0) by bone 0, half of (-1, 1, 0) by the bent bone 1.
  ExpectNear(world[1], Vector3(-0.5F, 1.5F, 0));
}

TEST_F(SkinnedMeshTest, WeightsOutsideTheShapesAreIgnoredAndMeshesWithoutCpuCopyRefuseToBake) {
  auto mesh = OneVertex();
  auto skin = Renderer(mesh);
  skin->SetBlendShapeWeight(5, 10.0F);
  EXPECT_EQ(skin->GetBlendShapeWeight(5), 0.0F);
  mesh->UploadMeshData(true);
  EXPECT_FALSE(mesh->isReadable());
  auto baked = Mesh::Create("baked");
  EXPECT_THROW(skin->BakeMesh(*baked, true), InvalidOperationException);
  EXPECT_THROW((void)mesh->vertices(), InvalidOperationException);
}

TEST_F(SkinnedMeshTest, DestroyedMeshesReadAsMissing) {
  auto mesh = OneVertex();
  const Ref<Mesh> handle(mesh);
  Object::DestroyImmediate(handle);
  EXPECT_FALSE(handle);
}

TEST_F(SkinnedMeshTest, InstantiatedRenderersFollowTheClonedBones) {
  auto prefab = GameObject::CreatePrefab("model");
  auto bone = GameObject::Create("bone");
  bone->transform()->SetParent(prefab->transform(), false);
  auto skin = prefab->AddComponent<SkinnedMeshRenderer>();
  skin->set_bones({bone->transform()});
  auto clone = Object::Instantiate(prefab);
  auto cloned = clone->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(cloned);
  ASSERT_EQ(cloned->bones().size(), 1U);
  EXPECT_TRUE(cloned->bones()[0] == clone->transform()->Find("bone"));
}

}  // namespace
}  // namespace oxu::engine
