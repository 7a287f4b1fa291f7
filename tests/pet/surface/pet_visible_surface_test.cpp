// The visible surface over a unit quad (two triangles on one bone, facing +z) and over the
// generated pet: the alpha threshold, shader filter, morph range, weight refusals and frame rule.
#include "pet/surface/pet_visible_surface.h"

#include <gtest/gtest.h>

#include "pet/rig/pet_rig.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/shader.h"
#include "tests/pet/support/pet_stage.h"

namespace oxu::pet {
namespace {

using engine::Vector3;

std::shared_ptr<engine::Shader> Lit(const std::string& name) {
  if (auto shader = engine::Shader::Find(name)) return shader;
  return engine::Shader::Register(name, {{"_Color", engine::ShaderPropertyType::Color},
                                         {"_Cutoff", engine::ShaderPropertyType::Range},
                                         {"_MainTex", engine::ShaderPropertyType::Texture}});
}

struct Quad {
  engine::Ref<engine::SkinnedMeshRenderer> skin;
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::Texture2D> texture;
};

// A 1 x 1 m quad at z = 0 with a 2 x 2 texture whose every texel has the given alpha.
Quad BuildQuad(std::uint8_t alpha, float cutoff, const std::string& shader = "Oxu/CandidateBuiltInLit", bool weighted = true) {
  Quad quad;
  auto object = engine::GameObject::Create("OxuMesh");
  auto bone = engine::GameObject::Create("Bone");
  quad.mesh = engine::Mesh::Create("quad");
  quad.mesh->set_vertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)});
  quad.mesh->set_normals(std::vector<Vector3>(4, Vector3(0, 0, 1)));
  quad.mesh->set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  quad.mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  quad.mesh->set_bindposes({engine::Matrix4x4::identity});
  if (weighted) quad.mesh->SetBoneWeights(std::vector<std::uint8_t>(4, 1), {{1, 0}, {1, 0}, {1, 0}, {1, 0}});
  quad.mesh->AddBlendShapeFrame("push", 100.0F, std::vector<Vector3>(4, Vector3(0, 0, 0.1F)));
  quad.texture = engine::Texture2D::Create(2, 2);
  quad.texture->SetPixels32(std::vector<engine::Color32>(4, {255, 255, 255, alpha}));
  quad.texture->Apply();
  quad.material = engine::Material::Create(Lit(shader));
  quad.material->SetColor("_Color", engine::Color(1, 1, 1, 1));
  quad.material->SetFloat("_Cutoff", cutoff);
  quad.material->set_mainTexture(quad.texture);
  quad.skin = object->AddComponent<engine::SkinnedMeshRenderer>();
  quad.skin->set_sharedMesh(quad.mesh);
  quad.skin->set_bones({bone->transform()});
  quad.skin->set_sharedMaterials({quad.material});
  return quad;
}

class VisibleSurfaceTest : public ::testing::Test {
 protected:
  VisibleSurfaceTest() { engine_.Play(); }
  engine::Ref<OxuPetVisibleSurface> Surface(const Quad& quad) {
    auto surface = engine::GameObject::Create("pet")->AddComponent<OxuPetVisibleSurface>();
    surface->Bind({quad.skin}, [this] { return available_; });
    return surface;
  }
  static std::string BindError(const Quad& quad) {
    auto surface = engine::GameObject::Create("pet")->AddComponent<OxuPetVisibleSurface>();
    try {
      surface->Bind({quad.skin}, [] { return true; });
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  }
  engine::Engine engine_;
  bool available_ = true;
};

TEST_F(VisibleSurfaceTest, TheAlphaCutOffHasAHalfPercentMargin) {
  struct Case {
    std::uint8_t alpha;
    float cutoff;
    bool visible;
  };
  // 128 / 255 = 0.502: under a 0.5 cut-off it needs 0.505.
  for (const Case& c : {Case{128, 0.5F, false}, Case{129, 0.5F, true}, Case{128, 0.0F, true}, Case{0, 0.0F, true}}) {
    SCOPED_TRACE(::testing::Message() << int(c.alpha) << " under " << c.cutoff);
    const Quad quad = BuildQuad(c.alpha, c.cutoff);
    auto surface = Surface(quad);
    ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
    OxuPetSurfaceHit hit;
    EXPECT_EQ(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 0.05F), hit, 0.12F), c.visible);
    if (c.visible) {
      EXPECT_NEAR(hit.Point.z, 0.0F, 1e-6);
      EXPECT_NEAR(hit.Normal.z, 1.0F, 1e-6);
      EXPECT_NEAR(hit.Distance, 0.05F, 1e-6);
    } else {
      EXPECT_GT(surface->Report().alphaRejected, 0);
    }
  }
}

TEST_F(VisibleSurfaceTest, OtherShadersAreNeverHitAndAreCounted) {
  const Quad quad = BuildQuad(255, 0.5F, "Standard");
  auto surface = Surface(quad);
  EXPECT_EQ(surface->Report().unknownAlphaSubmeshes, 1);
  EXPECT_EQ(surface->Report().triangles, 0);
  EXPECT_FALSE(surface->SamplePose());
  EXPECT_EQ(surface->Report().unavailableReason, "no-alpha-observable-triangles");
}

TEST_F(VisibleSurfaceTest, MorphWeightsBeyondTenTimesTheFrameMakeThePoseUnavailable) {
  const Quad quad = BuildQuad(255, 0.5F);
  auto surface = Surface(quad);
  quad.skin->SetBlendShapeWeight(0, 1000.0F);
  ASSERT_TRUE(surface->SamplePose());
  OxuPetSurfaceHit hit;
  ASSERT_TRUE(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 2.0F), hit, 0.0F));
  EXPECT_NEAR(hit.Point.z, 1.0F, 1e-5) << "ten frame weights push the quad by 1 m";
  quad.skin->SetBlendShapeWeight(0, 1050.0F);
  EXPECT_FALSE(surface->SamplePose());
  EXPECT_EQ(surface->Report().unavailableReason, "morph-weight-outside-audited-range");
}

TEST_F(VisibleSurfaceTest, BindRefusesWeightsThatDoNotSumToOne) {
  struct Case {
    std::vector<std::uint8_t> perVertex;
    std::vector<engine::BoneWeight1> weights;
    const char* error;
  };
  const float slightlyLow = 1.0F - 0.00005F;
  const float tooLow = 1.0F - 0.0002F;
  const Case cases[] = {
      {{1, 1, 1, 1}, {{slightlyLow, 0}, {1, 0}, {1, 0}, {1, 0}}, ""},
      {{1, 1, 1, 1}, {{tooLow, 0}, {1, 0}, {1, 0}, {1, 0}}, "PET_VISIBLE_NONNORMALIZED_SOURCE_WEIGHT"},
      {{1, 1, 1, 1}, {{1, 3}, {1, 0}, {1, 0}, {1, 0}}, "PET_VISIBLE_INVALID_SOURCE_WEIGHT"},
      {{0, 1, 1, 1}, {{1, 0}, {1, 0}, {1, 0}}, "PET_VISIBLE_UNWEIGHTED_VERTEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Quad quad = BuildQuad(255, 0.5F);
    quad.mesh->SetBoneWeights(c.perVertex, c.weights);
    EXPECT_EQ(BindError(quad), c.error);
  }
  EXPECT_EQ(BindError(BuildQuad(255, 0.5F, "Oxu/CandidateBuiltInLit", false)), "PET_VISIBLE_WEIGHT_MAPPING_INVALID");
}

TEST_F(VisibleSurfaceTest, QueriesHoldOnlyInTheFrameOfTheSnapshotAndWithinTheirReach) {
  const Quad quad = BuildQuad(255, 0.5F);
  auto surface = Surface(quad);
  ASSERT_TRUE(surface->SamplePose());
  OxuPetSurfaceHit hit;
  EXPECT_FALSE(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 0.5F), hit, 0.12F)) << "beyond 0.12 m";
  EXPECT_TRUE(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 0.5F), hit, 0.0F)) << "0 is unlimited";
  EXPECT_TRUE(surface->Raycast({Vector3(0.25F, 0.5F, 1), Vector3(0, 0, -1)}, hit, 0.0F));
  EXPECT_NEAR(hit.Distance, 1.0F, 1e-6);
  EXPECT_FALSE(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 0.05F), hit, -1.0F));
  engine_.Step(1.0F / 72.0F);
  EXPECT_FALSE(surface->Available());
  EXPECT_FALSE(surface->ClosestSurfacePoint(Vector3(0.5F, 0.5F, 0.05F), hit, 0.12F)) << "a later frame";
  available_ = false;
  EXPECT_FALSE(surface->SamplePose());
  EXPECT_EQ(surface->Report().unavailableReason, "pet-hidden-or-input-unavailable");
  EXPECT_EQ(surface->Report().perQueryArrayAllocations, 0);
  EXPECT_EQ(surface->Report().runtimeBakeCalls, 0);
}

TEST(GeneratedPetSurfaceTest, TheGeneratedPetIsCachedAndItsSkinIsFoundNearItsHead) {
  testing::PetStage stage;
  auto rig = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<OxuPetRig>();
  rig->Bind(stage.resources.definition, stage.resources.expressions, stage.slot, 0.18F, 0.18F);
  auto surface = rig->gameObject()->AddComponent<OxuPetVisibleSurface>();
  surface->Bind(rig->Character()->VisualRoot()->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true),
                [rig] { return rig && rig->ContactReady(); });
  stage.engine.Step(1.0F / 72.0F);
  ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
  EXPECT_GT(surface->Report().triangles, 0);
  const Vector3 head = rig->Anchor(PetZone::Head)->position();
  OxuPetSurfaceHit hit;
  ASSERT_TRUE(surface->ClosestSurfacePoint(head + Vector3(0, 0.05F, 0), hit, 0.12F));
  EXPECT_LT((hit.Point - head).magnitude(), 0.05F);
  EXPECT_NEAR(hit.Normal.magnitude(), 1.0F, 1e-4);
  EXPECT_TRUE(surface->Identity().starts_with("pet-visible:"));
}

}  // namespace
}  // namespace oxu::pet
