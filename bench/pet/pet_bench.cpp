// The pet's per-frame costs on the generated model: the bounds guard's broad test, its exact
// test (the costly path, also on synthetic meshes to show how it grows with the vertex count),
// and one body-and-face evaluation step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "pet/asset/pet_resources.h"
#include "pet/bounds/character_bounds_guard.h"
#include "pet/motion/body_motion_player.h"
#include "pet/motion/face_channels.h"
#include "pet/rig/pet_rig.h"
#include "pet/surface/pet_visible_surface.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace {

using namespace oxu;

struct GeneratedPet {
  engine::Engine engine;
  pet::PetResources resources;
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::SkinnedMeshRenderer> skin;

  GeneratedPet() {
    engine.Play();
    resources = pet::LoadPetResources(OXU_PET_MODEL_DIR);
    root = engine::Object::Instantiate(resources.model.prefab);
    skin = root->transform()->Find("OxuMesh")->GetComponent<engine::SkinnedMeshRenderer>();
  }
  int Shape(const char* name) const { return skin->sharedMesh()->GetBlendShapeIndex(name); }
};

void GuardBroad(benchmark::State& state) {
  GeneratedPet pet;
  pet::OxuCharacterBoundsGuard guard(pet.root->transform(), pet.root->transform(), {pet.skin}, *pet.resources.definition);
  pet.skin->SetBlendShapeWeight(pet.Shape("oxu_mouth_open"), 60.0F);
  const engine::Bounds area = pet.resources.definition->approvedMotionBounds;
  for (auto _ : state) benchmark::DoNotOptimize(guard.Fits(area));
  if (guard.LastBroadAccepted() != 1) state.SkipWithError("the broad test did not decide");
}
BENCHMARK(GuardBroad);

void GuardExactGeneratedModel(benchmark::State& state) {
  GeneratedPet pet;
  pet::OxuCharacterBoundsGuard guard(pet.root->transform(), pet.root->transform(), {pet.skin}, *pet.resources.definition);
  pet.skin->SetBlendShapeWeight(pet.Shape("ワ.mouth"), 100.0F);  // beyond the audit: exact bake
  const engine::Bounds area = pet.resources.definition->approvedMotionBounds;
  for (auto _ : state) benchmark::DoNotOptimize(guard.Fits(area));
  if (guard.LastExactBakes() != 1) state.SkipWithError("the exact test did not run");
  state.counters["vertices"] = static_cast<double>(pet.skin->sharedMesh()->vertexCount());
}
BENCHMARK(GuardExactGeneratedModel);

// A skinned strip of `n` vertices on two bones with two blend shapes, one driven past its audit.
void GuardExactByVertexCount(benchmark::State& state) {
  engine::Engine engine;
  engine.Play();
  const auto n = static_cast<std::size_t>(state.range(0));
  auto mesh = engine::Mesh::Create("strip");
  std::vector<engine::Vector3> vertices(n);
  for (std::size_t i = 0; i < n; ++i) vertices[i] = engine::Vector3(static_cast<float>(i % 100) * 0.001F, static_cast<float>(i / 100) * 0.001F, 0.0F);
  mesh->set_vertices(vertices);
  mesh->set_bindposes({engine::Matrix4x4::identity, engine::Matrix4x4::identity});
  std::vector<std::uint8_t> counts(n, 2);
  std::vector<engine::BoneWeight1> weights;
  for (std::size_t i = 0; i < n; ++i) weights.insert(weights.end(), {{0.75F, 0}, {0.25F, 1}});
  mesh->SetBoneWeights(counts, weights);
  mesh->AddBlendShapeFrame("a", 100.0F, std::vector<engine::Vector3>(n, engine::Vector3(0, 0.001F, 0)));
  mesh->AddBlendShapeFrame("b", 100.0F, std::vector<engine::Vector3>(n, engine::Vector3(0.001F, 0, 0)));
  auto root = engine::GameObject::Create("OxuRoot");
  auto object = engine::GameObject::Create("OxuMesh");
  object->transform()->SetParent(root->transform(), false);
  auto bone = engine::GameObject::Create("Bone");
  bone->transform()->SetParent(root->transform(), false);
  auto skin = object->AddComponent<engine::SkinnedMeshRenderer>();
  skin->set_sharedMesh(mesh);
  skin->set_bones({root->transform(), bone->transform()});
  pet::OxuCharacterAsset asset;
  asset.mouth = std::vector<std::optional<pet::ShapeTarget>>{pet::ShapeTarget{"OxuMesh", "a", 0.0F, 100.0F}};
  pet::OxuCharacterBoundsGuard guard(root->transform(), root->transform(), {skin}, asset);
  skin->SetBlendShapeWeight(1, 50.0F);  // "b" is not audited
  const engine::Bounds area(engine::Vector3::zero, engine::Vector3(10, 10, 10));
  for (auto _ : state) benchmark::DoNotOptimize(guard.Fits(area));
  if (guard.LastExactVertexChecks() != static_cast<int>(n)) state.SkipWithError("the exact test did not check every vertex");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(GuardExactByVertexCount)->RangeMultiplier(4)->Range(512, 32768)->Complexity(benchmark::oN);

void BodyAndFaceStep(benchmark::State& state) {
  GeneratedPet pet;
  std::shared_ptr<const pet::OxuCharacterAsset> asset = pet.resources.definition;
  pet::OxuBodyMotionPlayer body(pet.root->GetComponent<engine::Animator>(), asset);
  pet::OxuFaceChannels face(pet.root->transform(), *asset);
  face.SetExpression("face_smile");
  body.Play("oxu_head_pat", 0.15F, false);
  const double dt = 1.0 / 72.0;
  float mouth = 0.0F;
  for (auto _ : state) {
    pet.engine.Step(dt);  // advances the body graph and writes the pose
    body.Tick(static_cast<float>(dt));
    mouth = mouth > 1.0F ? 0.0F : mouth + 0.05F;
    face.Evaluate(mouth, static_cast<float>(dt));
  }
}
BENCHMARK(BodyAndFaceStep);

// The pet rig in a 180 mm reservation with its visible surface, one frame played.
struct SurfacePet {
  engine::Engine engine;
  pet::PetResources resources = [this] {
    engine.Play();
    return pet::LoadPetResources(OXU_PET_MODEL_DIR);
  }();
  engine::Ref<pet::OxuPetRig> rig;
  engine::Ref<pet::OxuPetVisibleSurface> surface;

  SurfacePet() {
    auto slot = engine::GameObject::Create("PetReservedArea")->transform();
    slot->set_position(engine::Vector3(-0.4F, 1.2F, 0.6F));
    slot->set_localScale(engine::Vector3(0.001F, 0.001F, 0.001F));
    rig = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<pet::OxuPetRig>();
    rig->Bind(resources.definition, resources.expressions, slot, 0.18F, 0.18F);
    surface = rig->gameObject()->AddComponent<pet::OxuPetVisibleSurface>();
    surface->Bind(rig->Character()->VisualRoot()->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true),
                  [r = rig] { return r && r->ContactReady(); });
    engine.Step(1.0 / 72.0);
  }
};

// The visible surface's closest-point query of one hand point near the head of the pet posed in a
// 180 mm reservation, as the limiter asks it (0.12 m reach), after the frame's pose sample; the
// point circles the head so different blocks and vertices are visited.
void VisibleSurfaceClosestPoint(benchmark::State& state) {
  SurfacePet pet;
  const auto& rig = pet.rig;
  const auto& surface = pet.surface;
  if (!surface->SamplePose()) {
    state.SkipWithError("the surface is unavailable");
    return;
  }
  const engine::Vector3 head = rig->Anchor(pet::PetZone::Head)->position();
  int i = 0;
  int hits = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(i++ % 64) * 0.098F;
    const engine::Vector3 point = head + engine::Vector3(0.02F * std::cos(a), 0.01F, 0.02F * std::sin(a));
    OxuPetSurfaceHit hit;
    if (surface->ClosestSurfacePoint(point, hit, 0.12F)) ++hits;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(std::max(1, i));
  state.counters["triangles_visited_per_query"] =
      static_cast<double>(surface->Report().trianglesVisited) / static_cast<double>(std::max(1, i));
  // The pose sample itself, once per frame in the limiter's late step.
  const auto started = std::chrono::steady_clock::now();
  constexpr int kPoses = 200;
  for (int k = 0; k < kPoses; ++k) surface->SamplePose();
  state.counters["sample_pose_us"] =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / kPoses;
}
BENCHMARK(VisibleSurfaceClosestPoint)->Unit(benchmark::kMicrosecond);

// What one hand costs the limiter in a frame: the pet animates (the engine steps, untimed), then
// the frame's pose sample and the queries of a hand's six candidate points, the index tip resting
// on the head and the palm and other tips a few centimetres off, each asked twice as the plan's
// passes do. Timed: the sample and the twelve queries.
void VisibleSurfaceHandPerFrame(benchmark::State& state) {
  SurfacePet pet;
  auto& engine = pet.engine;
  const auto& rig = pet.rig;
  const auto& surface = pet.surface;
  const std::array<engine::Vector3, 6> offsets{engine::Vector3(0.0F, 0.07F, -0.03F), engine::Vector3(0.0F, 0.0F, 0.0F),
                                               engine::Vector3(-0.03F, 0.03F, 0.0F), engine::Vector3(0.02F, 0.01F, -0.01F),
                                               engine::Vector3(0.03F, 0.0F, -0.02F), engine::Vector3(0.035F, -0.01F, -0.03F)};
  int hits = 0;
  long long frames = 0;
  long long visited = 0;
  for (auto _ : state) {
    engine.Step(1.0 / 72.0);
    const auto anchor = rig->Anchor(pet::PetZone::Head);
    const engine::Vector3 tip = anchor->position() + anchor->up() * (pet::OxuPetRig::ZoneBoxSize(pet::PetZone::Head).y * rig->WorldScale() / 2);
    const auto started = std::chrono::steady_clock::now();
    if (!surface->SamplePose()) {
      state.SkipWithError("the surface is unavailable");
      return;
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& offset : offsets) {
        OxuPetSurfaceHit hit;
        if (surface->ClosestSurfacePoint(tip + offset, hit, 0.12F)) ++hits;
        benchmark::DoNotOptimize(hit);
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    visited += surface->Report().trianglesVisited;
    ++frames;
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(std::max(1LL, frames * 12));
  state.counters["triangles_visited_per_frame"] = static_cast<double>(visited) / static_cast<double>(std::max(1LL, frames));
  state.counters["vertices_evaluated_per_frame"] = static_cast<double>(surface->Report().verticesEvaluated);
  state.counters["blocks"] = static_cast<double>(surface->Report().blocks);
  state.counters["triangles"] = static_cast<double>(surface->Report().triangles);
}
BENCHMARK(VisibleSurfaceHandPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
