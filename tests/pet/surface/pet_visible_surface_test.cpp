// The visible surface over a unit quad (two triangles on one bone, facing +z) and over the
// generated pet: the alpha threshold, shader filter, morph range, weight refusals and frame rule.
#include "pet/surface/pet_visible_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "pet/rig/pet_rig.h"
#include "pet/surface/closest_point_on_triangle.h"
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

// A 1 x 1 m quad at z = 0 (or a row of `cells` of them along +x) with a 2 x 2 texture whose every
// texel has the given alpha; its blend shape pushes it 0.1 m along +z per 100 of weight.
Quad BuildQuad(std::uint8_t alpha, float cutoff, const std::string& shader = "Oxu/CandidateBuiltInLit", bool weighted = true,
               int cells = 1) {
  Quad quad;
  auto object = engine::GameObject::Create("OxuMesh");
  auto bone = engine::GameObject::Create("Bone");
  quad.mesh = engine::Mesh::Create("quad");
  std::vector<Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int> triangles;
  for (int cell = 0; cell < cells; ++cell) {
    const auto x = static_cast<float>(cell);
    const int first = 4 * cell;
    vertices.insert(vertices.end(), {Vector3(x, 0, 0), Vector3(x + 1, 0, 0), Vector3(x + 1, 1, 0), Vector3(x, 1, 0)});
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    triangles.insert(triangles.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  }
  const std::size_t n = vertices.size();
  quad.mesh->set_vertices(vertices);
  quad.mesh->set_normals(std::vector<Vector3>(n, Vector3(0, 0, 1)));
  quad.mesh->set_uv(uv);
  quad.mesh->SetTriangles(triangles, 0);
  quad.mesh->set_bindposes({engine::Matrix4x4::identity});
  if (weighted) quad.mesh->SetBoneWeights(std::vector<std::uint8_t>(n, 1), std::vector<engine::BoneWeight1>(n, {1, 0}));
  quad.mesh->AddBlendShapeFrame("push", 100.0F, std::vector<Vector3>(n, Vector3(0, 0, 0.1F)));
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

// A hit's normal faces the way its vertices' normals face in the pose sampled last, not in the
// pose its vertices were first asked in: turning the bone between two samples of one frame turns
// the outward side with it (a half turn about x puts the quad's outside at -z).
TEST_F(VisibleSurfaceTest, AHitsNormalFollowsThePoseItWasSampledIn) {
  struct Case {
    const char* name;
    engine::Quaternion turn;
    Vector3 onSkin;
    Vector3 normal;
  };
  const Case cases[] = {
      {"unturned", engine::Quaternion::identity, Vector3(0.6F, 0.3F, 0.0F), Vector3(0, 0, 1)},
      {"half turn about x", engine::Quaternion::Euler(180.0F, 0.0F, 0.0F), Vector3(0.6F, -0.3F, 0.0F), Vector3(0, 0, -1)},
      {"quarter turn about y", engine::Quaternion::Euler(0.0F, 90.0F, 0.0F), Vector3(0.0F, 0.3F, -0.6F), Vector3(1, 0, 0)},
      {"back again", engine::Quaternion::identity, Vector3(0.6F, 0.3F, 0.0F), Vector3(0, 0, 1)},
  };
  const Quad quad = BuildQuad(255, 0.5F);
  auto surface = Surface(quad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quad.skin->bones().front()->set_rotation(c.turn);
    ASSERT_TRUE(surface->SamplePose());
    OxuPetSurfaceHit hit;
    // Asked on both sides of the quad: the closest point is the same, the normal faces outwards.
    for (const float side : {1.0F, -1.0F}) {
      const Vector3 p = c.onSkin + c.normal * (0.05F * side);
      ASSERT_TRUE(surface->ClosestSurfacePoint(p, hit, 0.12F)) << p.ToString();
      EXPECT_LT(Vector3::Distance(hit.Point, c.onSkin), 1e-5F) << hit.Point.ToString();
      EXPECT_LT(Vector3::Distance(hit.Normal, c.normal), 1e-5F) << hit.Normal.ToString();
    }
  }
}

// The bounds follow the bones and morphs as they stand, with no pose sampled.
TEST_F(VisibleSurfaceTest, TheWorldBoundsHoldTheSkinAsItStandsWithoutASample) {
  const Quad quad = BuildQuad(255, 0.5F);
  auto surface = Surface(quad);
  quad.skin->bones().front()->set_position(Vector3(2, 0, 0));
  quad.skin->SetBlendShapeWeight(0, 50.0F);  // half the frame: 5 cm along +z
  engine::Bounds bounds;
  ASSERT_TRUE(surface->TryGetWorldBounds(bounds));
  EXPECT_EQ(surface->Report().poseSnapshots, 0);
  EXPECT_TRUE(Vector3::Distance(bounds.min(), Vector3(2, 0, -0.05F)) < 1e-3F) << bounds.ToString();
  EXPECT_TRUE(Vector3::Distance(bounds.max(), Vector3(3, 1, 0.05F)) < 1e-3F) << bounds.ToString();
  ASSERT_TRUE(surface->SamplePose());
  OxuPetSurfaceHit hit;
  ASSERT_TRUE(surface->ClosestSurfacePoint(Vector3(2.5F, 0.5F, 0.2F), hit, 0.0F));
  EXPECT_TRUE(bounds.Contains(hit.Point)) << hit.Point.ToString();
  available_ = false;
  EXPECT_FALSE(surface->TryGetWorldBounds(bounds)) << "a hidden pet offers none";
}

// A blend shape moves the boxes of every group and node it moves triangles of, in each pose by its
// weight then: over a row of eight quads (several groups under the search tree's nodes) pushed to
// and fro pose after pose, a point just above the pushed row is found within a 0.12 m reach, by a
// surface that has answered the poses before and by a new one (which has no recent hits to start
// from, so only the boxes lead it there).
TEST_F(VisibleSurfaceTest, TheSearchFollowsTheBlendShapesPoseAfterPose) {
  const Quad row = BuildQuad(255, 0.5F, "Oxu/CandidateBuiltInLit", true, 8);
  auto lasting = Surface(row);
  for (const float weight : {0.0F, 1000.0F, 0.0F, 500.0F, -300.0F, 0.0F}) {
    row.skin->SetBlendShapeWeight(0, weight);
    for (const auto& surface : {lasting, Surface(row)}) {
      SCOPED_TRACE(::testing::Message() << "weight " << weight << (surface == lasting ? "" : ", new surface"));
      ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
      const float z = weight / 1000.0F;
      for (const float x : {0.5F, 3.7F, 7.5F}) {
        OxuPetSurfaceHit hit;
        ASSERT_TRUE(surface->ClosestSurfacePoint(Vector3(x, 0.5F, z + 0.05F), hit, 0.12F)) << x;
        EXPECT_NEAR(hit.Point.z, z, 1e-5F) << x;
        EXPECT_NEAR(hit.Distance, 0.05F, 1e-5F) << x;
      }
    }
  }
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

// The nearest visible point by brute force: every triangle of the alpha-observable submeshes at
// the surface's own skinned vertices, the textbook closest point on a triangle, the texture's
// alpha read bilinearly with clamped coordinates (the generated model's sampler), and the rules
// of a hit (no degenerate face, visible texel).
struct BruteForce {
  OxuPetVisibleSurface& surface;
  const engine::SkinnedMeshRenderer& skin;
  std::map<const engine::Texture2D*, std::vector<engine::Color32>> pixels;

  static Vector3 Closest(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, Vector3& bary) {
    // Minimises over the interior (when the projection falls inside) and the three edges.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const float area = n.sqrMagnitude();
    const Vector3 projected = p - n * (Vector3::Dot(p - a, n) / area);
    const float u = Vector3::Dot(Vector3::Cross(c - b, projected - b), n) / area;
    const float v = Vector3::Dot(Vector3::Cross(a - c, projected - c), n) / area;
    if (u >= 0 && v >= 0 && u + v <= 1) {
      bary = {u, v, 1 - u - v};
      return projected;
    }
    float best = std::numeric_limits<float>::infinity();
    Vector3 point;
    const auto edge = [&](const Vector3& from, const Vector3& to, int i, int j) {
      const float t = std::clamp(Vector3::Dot(p - from, to - from) / (to - from).sqrMagnitude(), 0.0F, 1.0F);
      const Vector3 q = from + (to - from) * t;
      if ((p - q).sqrMagnitude() >= best) return;
      best = (p - q).sqrMagnitude();
      point = q;
      bary = Vector3::zero;
      (i == 0 ? bary.x : i == 1 ? bary.y : bary.z) = 1 - t;
      (j == 0 ? bary.x : j == 1 ? bary.y : bary.z) = t;
    };
    edge(a, b, 0, 1);
    edge(b, c, 1, 2);
    edge(c, a, 2, 0);
    return point;
  }

  bool Visible(const engine::Material& material, const engine::Vector2& uv) {
    const auto texture = material.mainTexture();
    auto& texels = pixels[texture.get()];
    if (texels.empty()) texels = texture->GetPixels32();
    const engine::Vector4 st = material.HasProperty("_MainTex_ST") ? material.GetVector("_MainTex_ST") : engine::Vector4(1, 1, 0, 0);
    const float u = std::clamp(uv.x * st.x + st.z, 0.0F, 1.0F);
    const float v = std::clamp(uv.y * st.y + st.w, 0.0F, 1.0F);
    const int w = texture->width();
    const int h = texture->height();
    const auto alpha = [&](int x, int y) {
      return texels[static_cast<std::size_t>(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))].a / 255.0F;
    };
    const float x = u * static_cast<float>(w) - 0.5F;
    const float y = v * static_cast<float>(h) - 0.5F;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = std::clamp(x - static_cast<float>(x0), 0.0F, 1.0F);
    const float fy = std::clamp(y - static_cast<float>(y0), 0.0F, 1.0F);
    const float bottom = alpha(x0, y0) * (1 - fx) + alpha(x0 + 1, y0) * fx;
    const float top = alpha(x0, y0 + 1) * (1 - fx) + alpha(x0 + 1, y0 + 1) * fx;
    const float cutoff = material.GetFloat("_Cutoff");
    return (bottom * (1 - fy) + top * fy) * material.GetColor("_Color").a >= cutoff + (cutoff > 0 ? 0.005F : 0.0F);
  }

  // Every triangle in the surface's order (submesh, then index) at the surface's skinned
  // vertices, with the closest point on each by `closest` and the rules of a hit; the later
  // triangle wins among equal distances. `face` is the winner's unit face normal.
  template <typename Closest>
  bool Over(const Vector3& p, float reach, Closest closest, OxuPetSurfaceHit& hit, Vector3& face) {
    const auto& mesh = *skin.sharedMesh();
    std::vector<Vector3> world(mesh.vertices().size());
    for (std::size_t v = 0; v < world.size(); ++v) {
      if (!surface.TryGetWorldVertex(0, static_cast<int>(v), world[v])) {
        ADD_FAILURE() << "vertex unavailable";
        return false;
      }
    }
    float best = reach * reach;
    bool found = false;
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
      const auto& material = *skin.sharedMaterials()[static_cast<std::size_t>(sub)];
      const auto& indices = mesh.GetTriangles(sub);
      for (std::size_t i = 0; i < indices.size(); i += 3) {
        const std::array<std::size_t, 3> v{static_cast<std::size_t>(indices[i]), static_cast<std::size_t>(indices[i + 1]),
                                           static_cast<std::size_t>(indices[i + 2])};
        const Vector3 cross = Vector3::Cross(world[v[1]] - world[v[0]], world[v[2]] - world[v[0]]);
        if (cross.sqrMagnitude() < 1e-16F || !(cross.magnitude() > 1e-5F)) continue;
        Vector3 bary;
        const Vector3 q = closest(p, world[v[0]], world[v[1]], world[v[2]], bary);
        const float d = (p - q).sqrMagnitude();
        if (d > best) continue;
        const auto& uv = mesh.uv();
        if (!Visible(material, uv[v[0]] * bary.x + uv[v[1]] * bary.y + uv[v[2]] * bary.z)) continue;
        best = d;
        hit = {q, Vector3::zero, std::sqrt(d)};
        face = cross / cross.magnitude();
        found = true;
      }
    }
    return found;
  }

  // By an independent closest point on a triangle: the distances agree within rounding.
  bool Nearest(const Vector3& p, float reach, OxuPetSurfaceHit& hit) {
    Vector3 face;
    return Over(p, reach, &Closest, hit, face);
  }

  // By the surface's own closest point on a triangle: the answers agree to the bit.
  bool Exactly(const Vector3& p, float reach, OxuPetSurfaceHit& hit, Vector3& face) {
    return Over(p, reach, &ClosestPointOnTriangle, hit, face);
  }
};

// The generated pet's rig with one bound surface and the brute force over its single skin.
struct BoundPet {
  testing::PetStage stage;
  engine::Ref<OxuPetRig> rig = [this] {
    auto made = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<OxuPetRig>();
    made->Bind(stage.resources.definition, stage.resources.expressions, stage.slot, 0.18F, 0.18F);
    return made;
  }();
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renderers =
      rig->Character()->VisualRoot()->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
  engine::Ref<OxuPetVisibleSurface> surface = [this] {
    auto made = rig->gameObject()->AddComponent<OxuPetVisibleSurface>();
    made->Bind(renderers, [r = rig] { return r && r->ContactReady(); });
    return made;
  }();
  BruteForce brute{*surface, *renderers.front(), {}};
};

// The surface skins each vertex with the textbook sums, to the bit: its sparse blend-shape
// deltas in shape order (a shape counts for a vertex when its position or normal delta does),
// then each weight's bone matrix times its bind pose in weight order. Over every vertex of the
// generated pet with its mouth and eyes shaped, in two poses of its idle motion.
TEST(GeneratedPetSurfaceTest, EveryVertexIsSkinnedToTheBitAsTheTextbookSums) {
  BoundPet pet;
  ASSERT_EQ(pet.renderers.size(), 1U);
  auto& [stage, rig, renderers, surface, brute] = pet;
  const engine::SkinnedMeshRenderer& skin = *renderers.front();
  const engine::Mesh& mesh = *skin.sharedMesh();
  ASSERT_GT(mesh.blendShapeCount(), 1);
  int differing = 0;
  for (const int frames : {1, 23}) {
    for (int frame = 0; frame < frames; ++frame) stage.engine.Step(1.0F / 72.0F);
    for (int shape = 0; shape < mesh.blendShapeCount(); shape += 3) {
      renderers.front()->SetBlendShapeWeight(shape, 20.0F + static_cast<float>(shape % 7) * 10.0F);
    }
    ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
    std::vector<engine::Matrix4x4> matrices;
    for (std::size_t b = 0; b < skin.bones().size(); ++b) {
      matrices.push_back(skin.bones()[b]->localToWorldMatrix() * mesh.bindposes()[b]);
    }
    const auto& perVertex = mesh.GetBonesPerVertex();
    const auto& weights = mesh.GetAllBoneWeights();
    std::size_t cursor = 0;
    for (std::size_t v = 0; v < mesh.vertices().size(); ++v) {
      Vector3 p = mesh.vertices()[v];
      for (int shape = 0; shape < mesh.blendShapeCount(); ++shape) {
        const engine::BlendShapeFrame& frame = mesh.GetBlendShapeFrame(shape, 0);
        const Vector3 dp = v < frame.deltaVertices.size() ? frame.deltaVertices[v] : Vector3::zero;
        const Vector3 dn = v < frame.deltaNormals.size() ? frame.deltaNormals[v] : Vector3::zero;
        const float factor = skin.blendShapeWeights()[static_cast<std::size_t>(shape)] / frame.weight;
        if ((dp.sqrMagnitude() >= 1e-10F || dn.sqrMagnitude() >= 1e-10F) && factor != 0.0F) p = p + dp * factor;
      }
      Vector3 expected = Vector3::zero;
      for (int k = 0; k < perVertex[v]; ++k, ++cursor) {
        const auto& w = weights[cursor];
        expected = expected + matrices[static_cast<std::size_t>(w.boneIndex)].MultiplyPoint3x4(p) * w.weight;
      }
      Vector3 world;
      ASSERT_TRUE(surface->TryGetWorldVertex(0, static_cast<int>(v), world));
      if (!world.Equals(expected)) {
        ++differing;
        ADD_FAILURE() << "vertex " << v << ": " << world.ToString() << " against " << expected.ToString();
        if (differing > 5) return;
      }
    }
  }
}

// The surface's search skips whatever its boxes prove out of reach; over a table of points around
// the generated pet (on the skin, inside it, in the hair band's cut-out, just beyond the reach)
// it finds what the brute force finds, in several poses of its idle motion, and asking again in
// the same pose gives the same answer. The bounds found before each sample hold every skinned vertex.
TEST(GeneratedPetSurfaceTest, TheSearchFindsWhatTheBruteForceFinds) {
  BoundPet pet;
  ASSERT_EQ(pet.renderers.size(), 1U);
  auto& [stage, rig, renderers, surface, brute] = pet;
  int compared = 0;
  int hits = 0;
  for (const int frames : {1, 17, 40}) {
    for (int frame = 0; frame < frames; ++frame) stage.engine.Step(1.0F / 72.0F);
    engine::Bounds bounds;
    ASSERT_TRUE(surface->TryGetWorldBounds(bounds));
    ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
    const auto& mesh = *renderers.front()->sharedMesh();
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
      for (const int vertex : mesh.GetTriangles(sub)) {
        Vector3 world;
        ASSERT_TRUE(surface->TryGetWorldVertex(0, vertex, world));
        ASSERT_TRUE(bounds.Contains(world)) << world.ToString() << " outside " << bounds.ToString();
      }
    }
    const Vector3 head = rig->Anchor(PetZone::Head)->position();
    const Vector3 belly = rig->Anchor(PetZone::Belly)->position();
    std::vector<Vector3> points{head, belly, head + Vector3(0, 0.2F, 0), head + Vector3(0, 0.03F, 0.01F),
                                head + Vector3(0.004F, 0.012F, -0.002F), belly + Vector3(0, 0, 0.02F), belly + Vector3(0.1F, 0, 0.1F)};
    for (int x = -2; x <= 2; ++x) {
      for (int y = -3; y <= 3; ++y) {
        for (int z = -2; z <= 2; ++z) points.push_back(belly + Vector3(0.03F * x, 0.025F * y, 0.03F * z));
      }
    }
    for (const Vector3& p : points) {
      OxuPetSurfaceHit expected;
      const bool expectedFound = brute.Nearest(p, 0.12F, expected);
      OxuPetSurfaceHit hit;
      ASSERT_EQ(surface->ClosestSurfacePoint(p, hit, 0.12F), expectedFound) << p.ToString();
      ++compared;
      if (!expectedFound) continue;
      ++hits;
      EXPECT_NEAR(hit.Distance, expected.Distance, 2e-6F) << p.ToString();
      // Equally near triangles may meet the point at other points and with other normals: the
      // distance decides.
      EXPECT_NEAR((hit.Point - p).magnitude(), hit.Distance, 2e-6F) << p.ToString();
      EXPECT_NEAR(hit.Normal.magnitude(), 1.0F, 1e-4F) << p.ToString();
      OxuPetSurfaceHit again;
      EXPECT_TRUE(surface->ClosestSurfacePoint(p, again, 0.12F));
      EXPECT_TRUE(again.Point.Equals(hit.Point));
      EXPECT_TRUE(again.Normal.Equals(hit.Normal));
    }
  }
  EXPECT_GT(hits, compared / 2) << "most points of the table are within reach of the skin";
  EXPECT_LT(hits, compared) << "some are beyond it";
}

// Boxes and the order of the visits only save work: for every point of a table around the
// generated pet's head and belly, and again a few millimetres on (as the display limiter asks in
// its correction passes), the answer equals to the bit the closest point over every visible
// triangle, in poses of its idle motion with some blend shapes driven.
TEST(GeneratedPetSurfaceTest, EveryAnswerIsTheExhaustiveClosestPointToTheBit) {
  BoundPet pet;
  ASSERT_EQ(pet.renderers.size(), 1U);
  auto& [stage, rig, renderers, surface, brute] = pet;
  const auto& mesh = *renderers.front()->sharedMesh();
  int hits = 0;
  int compared = 0;
  for (const int frames : {1, 29}) {
    for (const bool shaped : {false, true}) {
      for (int frame = 0; frame < frames; ++frame) stage.engine.Step(1.0F / 72.0F);
      for (int shape = 0; shape < mesh.blendShapeCount(); shape += 5) {
        renderers.front()->SetBlendShapeWeight(shape, shaped ? 15.0F + static_cast<float>(shape % 4) * 20.0F : 0.0F);
      }
      ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
      const Vector3 head = rig->Anchor(PetZone::Head)->position();
      const Vector3 belly = rig->Anchor(PetZone::Belly)->position();
      std::vector<Vector3> points{head + Vector3(0.0F, 0.2F, 0.0F), belly + Vector3(0.25F, 0.0F, 0.1F)};
      for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
          for (int z = -2; z <= 2; ++z) points.push_back(head + Vector3(0.027F * x, 0.024F * y, 0.029F * z));
        }
      }
      for (int x = -1; x <= 1; ++x) {
        for (int z = -1; z <= 1; ++z) points.push_back(belly + Vector3(0.05F * x, 0.0F, 0.045F * z));
      }
      for (const Vector3& start : points) {
        for (const Vector3& shift : {Vector3::zero, Vector3(-0.004F, 0.002F, 0.003F)}) {
          const Vector3 p = start + shift;
          OxuPetSurfaceHit expected;
          Vector3 face;
          const bool expectedFound = brute.Exactly(p, 0.12F, expected, face);
          OxuPetSurfaceHit hit;
          ASSERT_EQ(surface->ClosestSurfacePoint(p, hit, 0.12F), expectedFound) << p.ToString();
          ++compared;
          if (!expectedFound) continue;
          ++hits;
          EXPECT_TRUE(hit.Point.Equals(expected.Point)) << p.ToString() << ": " << hit.Point.ToString() << " against " << expected.Point.ToString();
          EXPECT_EQ(hit.Distance, expected.Distance) << p.ToString();
          EXPECT_TRUE(hit.Normal.Equals(face) || hit.Normal.Equals(-face)) << p.ToString() << ": " << hit.Normal.ToString();
        }
      }
    }
  }
  EXPECT_GT(hits, compared / 3) << "many points of the table are within reach of the skin";
  EXPECT_LT(hits, compared) << "some are beyond it";
}

// A query poses the groups it reaches and boxes them by their posed triangles, and those boxes
// then stand for the blocks: after the pet is carried 4 cm and turned, the next pose must not
// search by the last one's boxes or triangles. The same points, asked in the pose before and after
// (and again in the moved pose), find what the brute force finds there.
TEST(GeneratedPetSurfaceTest, APoseChangeLeavesNoBoxOrTriangleOfTheLastPose) {
  BoundPet pet;
  ASSERT_EQ(pet.renderers.size(), 1U);
  auto& [stage, rig, renderers, surface, brute] = pet;
  stage.engine.Step(1.0F / 72.0F);
  ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
  const Vector3 head = rig->Anchor(PetZone::Head)->position();
  const Vector3 belly = rig->Anchor(PetZone::Belly)->position();
  std::vector<Vector3> points;
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 0.8F;
    const Vector3 around(0.03F * std::cos(a), 0.01F * static_cast<float>(i % 4) - 0.015F, 0.03F * std::sin(a));
    points.push_back(head + around);
    points.push_back(belly + around * 1.5F);
  }
  std::vector<OxuPetSurfaceHit> before(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) ASSERT_TRUE(surface->ClosestSurfacePoint(points[i], before[i], 0.12F));

  stage.slot->set_position(stage.slot->position() + Vector3(0.04F, -0.01F, 0.02F));
  stage.slot->set_rotation(engine::Quaternion::Euler(0.0F, 25.0F, 0.0F));
  stage.engine.Step(1.0F / 72.0F);
  ASSERT_TRUE(surface->SamplePose()) << surface->Report().unavailableReason;
  int moved = 0;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      OxuPetSurfaceHit expected;
      const bool expectedFound = brute.Nearest(points[i], 0.12F, expected);
      OxuPetSurfaceHit hit;
      ASSERT_EQ(surface->ClosestSurfacePoint(points[i], hit, 0.12F), expectedFound) << points[i].ToString();
      if (!expectedFound) continue;
      EXPECT_NEAR(hit.Distance, expected.Distance, 2e-6F) << points[i].ToString();
      EXPECT_NEAR((hit.Point - points[i]).magnitude(), hit.Distance, 2e-6F) << points[i].ToString();
      if ((hit.Point - before[i].Point).magnitude() > 0.01F) ++moved;
    }
  }
  EXPECT_GT(moved, static_cast<int>(points.size())) << "the pet moved away from most points";
}

// A query first tries the triangles of recent hits; what was asked before must not change an
// answer. Two surfaces over the same pose, one asked the table forwards after other points, the
// other backwards, agree bit for bit.
TEST(GeneratedPetSurfaceTest, AnAnswerDoesNotDependOnTheQueriesBeforeIt) {
  testing::PetStage stage;
  auto rig = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<OxuPetRig>();
  rig->Bind(stage.resources.definition, stage.resources.expressions, stage.slot, 0.18F, 0.18F);
  auto renderers = rig->Character()->VisualRoot()->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
  auto forwards = rig->gameObject()->AddComponent<OxuPetVisibleSurface>();
  auto backwards = engine::GameObject::Create("second surface")->AddComponent<OxuPetVisibleSurface>();
  for (const auto& surface : {forwards, backwards}) surface->Bind(renderers, [rig] { return rig && rig->ContactReady(); });
  for (int frame = 0; frame < 3; ++frame) {
    stage.engine.Step(1.0F / 72.0F);
    ASSERT_TRUE(forwards->SamplePose());
    ASSERT_TRUE(backwards->SamplePose());
    const Vector3 head = rig->Anchor(PetZone::Head)->position();
    std::vector<Vector3> points;
    for (int i = 0; i < 24; ++i) {
      const float a = static_cast<float>(i) * 0.7F;
      const float r = 0.004F + 0.003F * static_cast<float>(i % 5);
      points.push_back(head + Vector3(r * std::cos(a), 0.01F * static_cast<float>(i % 3) - 0.01F, r * std::sin(a)));
    }
    for (const Vector3& p : points) {
      OxuPetSurfaceHit ignored;
      (void)forwards->ClosestSurfacePoint(p + Vector3(0.05F, 0.0F, 0.0F), ignored, 0.12F);
    }
    std::vector<OxuPetSurfaceHit> there(points.size());
    std::vector<bool> found(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) found[i] = forwards->ClosestSurfacePoint(points[i], there[i], 0.12F);
    for (std::size_t i = points.size(); i-- > 0;) {
      OxuPetSurfaceHit back;
      ASSERT_EQ(backwards->ClosestSurfacePoint(points[i], back, 0.12F), found[i]) << points[i].ToString();
      EXPECT_TRUE(back.Point.Equals(there[i].Point)) << points[i].ToString();
      EXPECT_TRUE(back.Normal.Equals(there[i].Normal)) << points[i].ToString();
      EXPECT_EQ(back.Distance, there[i].Distance) << points[i].ToString();
    }
  }
}

}  // namespace
}  // namespace oxu::pet
