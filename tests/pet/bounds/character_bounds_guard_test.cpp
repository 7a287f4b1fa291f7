// The guard's broad box, its exact fallback and its refusals.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "pet/asset/pet_resources.h"
#include "pet/bounds/character_bounds_guard.h"
#include "platform/engine/mesh/cloth.h"
#include "platform/engine/mesh/mesh_filter.h"
#include "platform/engine/mesh/mesh_renderer.h"
#include "tests/pet/support/small_model.h"

namespace oxu::pet {
namespace {

using engine::Bounds;
using engine::Vector3;

// Poses a small skinned model and asks the guard whether it stays inside an area. The guard first
// tries a cheap broad box built from audited shape weights and bone matrices, and bakes the mesh
// to check real vertices when that box is unavailable or does not fit. The tests tell the two
// paths apart by the counters: those named Last describe the latest Fits call, while
// ExactBakeCount and BroadBoxesReused add up over the guard's life. The diagnostic string gives
// the reason for the latest answer.
class BoundsGuardTest : public ::testing::Test {
 protected:
  BoundsGuardTest() {
    engine_.Play();
    model_ = testing::BuildSmallModel();
    asset_ = testing::SmallAsset(model_.root);
  }

  std::unique_ptr<OxuCharacterBoundsGuard> Guard() {
    // The skin is the only renderer, so it is number 0 for BroadReady. The asset's weights are
    // audited when the guard is built, so a test that changes the asset must do it before calling
    // this.
    return std::make_unique<OxuCharacterBoundsGuard>(model_.root->transform(), model_.root->transform(),
                                                     std::vector<engine::Ref<engine::Renderer>>{model_.skin}, *asset_);
  }
  [[nodiscard]] int Shape(const char* name) const { return model_.mesh->GetBlendShapeIndex(name); }

  // Declared ahead of the model and the asset, so it is destroyed after them.
  engine::Engine engine_;
  testing::SmallModel model_;
  std::shared_ptr<OxuCharacterAsset> asset_;
  // The small mesh spans x -0.1..0.1, y 0.1..0.3, z 0..0.05 at rest; shapes lift by up to 0.1.
  const Bounds roomy_{Vector3(0, 0.25F, 0), Vector3(1, 1, 1)};
};

TEST_F(BoundsGuardTest, PosesWithinTheAuditedWeightsPassBroadlyWithoutABake) {
  auto guard = Guard();
  ASSERT_TRUE(guard->BroadReady(0));
  // Both weights lie within what the asset declares for these shapes, so the broad box already
  // allows for them and for the turned bone.
  model_.skin->SetBlendShapeWeight(Shape("mouth_open"), 100.0F);
  model_.skin->SetBlendShapeWeight(Shape("smile"), 40.0F);
  model_.bone->set_localRotation(engine::Quaternion::Euler(0, 0, 30));
  EXPECT_TRUE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_CONTAINED");
  EXPECT_EQ(guard->LastBroadAccepted(), 1);
  EXPECT_EQ(guard->LastExactBakes(), 0);
  EXPECT_EQ(guard->ExactBakeCount(), 0);
  EXPECT_EQ(guard->EvaluationCount(), 1);
}

TEST_F(BoundsGuardTest, WeightsBeyondTheAuditSkipTheBroadBoxAndTheBakeDecides) {
  auto guard = Guard();
  struct Case {
    const char* shape;
    float weight;
  };
  // 150 and -10 leave the audited range of mouth_open, and two_frames is not among the audited
  // shapes at all. In each case the model still fits, but only the bake can say so.
  for (const Case& c : {Case{"mouth_open", 150.0F}, Case{"mouth_open", -10.0F}, Case{"two_frames", 10.0F}}) {
    model_.skin->SetBlendShapeWeight(Shape(c.shape), c.weight);
    EXPECT_TRUE(guard->Fits(roomy_)) << c.shape << " " << c.weight;
    EXPECT_EQ(guard->LastBroadAccepted(), 0);
    EXPECT_EQ(guard->LastExactBakes(), 1);
    EXPECT_EQ(guard->LastExactVertexChecks(), 4);
    // Back to zero, so the next row has a single weight outside the audit.
    model_.skin->SetBlendShapeWeight(Shape(c.shape), 0.0F);
  }
  // One bake for each of the three rows, counted over the guard's whole life.
  EXPECT_EQ(guard->ExactBakeCount(), 3);
  // An infinite weight is not handed to the bake for a verdict on the vertices. It is refused with
  // a diagnostic of its own.
  model_.skin->SetBlendShapeWeight(Shape("blink"), std::numeric_limits<float>::infinity());
  EXPECT_FALSE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_NONFINITE_SHAPE_WEIGHT");
}

TEST_F(BoundsGuardTest, UnauditableShapesLeaveTheRendererWithoutBroadDataForGood) {
  struct Case {
    const char* name;
    std::function<void(OxuCharacterAsset&)> change;
  };
  // One unauditable shape costs the whole renderer its broad data. The shape need not be in use:
  // all weights on the skin are zero here, and Fits still has to bake.
  const Case cases[] = {
      {"two frames", [](OxuCharacterAsset& a) { (*a.expressions)[1]->targets->push_back(testing::Target("two_frames")); }},
      {"maximum above the frame weight", [](OxuCharacterAsset& a) { (*a.mouth)[0]->openWeight = 120.0F; }},
      {"negative weight", [](OxuCharacterAsset& a) { (*a.mouth)[0]->closedWeight = -5.0F; }},
  };
  for (const auto& c : cases) {
    // A fresh asset for each row keeps the changes apart, and the guard is built only after the
    // change so that its audit sees it.
    asset_ = testing::SmallAsset(model_.root);
    c.change(*asset_);
    auto guard = Guard();
    EXPECT_FALSE(guard->BroadReady(0)) << c.name;
    EXPECT_TRUE(guard->Fits(roomy_)) << c.name;
    EXPECT_EQ(guard->LastExactBakes(), 1) << c.name;
  }
}

TEST_F(BoundsGuardTest, AVertexOneMillimetreOutsideIsRefusedAndOneOnTheFaceIsInside) {
  auto guard = Guard();
  // The top vertex sits at y = 0.3: an area whose top face is exactly there, and one 1 mm lower.
  struct Case {
    float top;
    bool fits;
    const char* diagnostic;
  };
  for (const Case& c : {Case{0.3F, true, "BOUNDS_CONTAINED"}, Case{0.299F, false, "BOUNDS_ACTUAL_VERTEX_OUTSIDE"}}) {
    // The faces of the area count as inside, so a vertex at 0.3 passes under a top of 0.3 and
    // fails under 0.299. The broad box is padded and reaches above 0.3, which sends both rows to
    // the bake.
    Bounds area;
    area.SetMinMax(Vector3(-0.5F, 0.0F, -0.5F), Vector3(0.5F, c.top, 0.5F));
    EXPECT_EQ(guard->Fits(area), c.fits) << c.top;
    EXPECT_EQ(guard->Diagnostic(), c.diagnostic) << c.top;
    EXPECT_EQ(guard->LastExactBakes(), 1) << "the padded broad box cannot fit a vertex on the face";
  }
}

// A bone whose matrix is flat, not finite, or finite but carrying a corner of its box past the
// float range gives no broad box: the bake decides, and the next sound pose passes broadly again.
TEST_F(BoundsGuardTest, BonesWithoutASoundBoxLeaveTheDecisionToTheBake) {
  auto guard = Guard();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 scale;
    bool fits;
    const char* diagnostic;
  };
  // A flat bone still gives finite vertices, so the bake can accept it. In the last row the
  // position is finite, but a corner at x = 0.1 lands at 3.4e38 + 1e37 = 3.41e38, above the float
  // limit of about 3.403e38. Vertices that are not finite count as outside, so the last three rows
  // are refused.
  const Case cases[] = {
      {"flat", Vector3::zero, Vector3(1, 0, 1), true, "BOUNDS_CONTAINED"},
      {"not a number", Vector3(kNaN, 0, 0), Vector3::one, false, "BOUNDS_ACTUAL_VERTEX_OUTSIDE"},
      {"infinite", Vector3::zero, Vector3(kInfinity, 1, 1), false, "BOUNDS_ACTUAL_VERTEX_OUTSIDE"},
      {"corner past the range", Vector3(3.4e38F, 0, 0), Vector3(1e38F, 1, 1), false, "BOUNDS_ACTUAL_VERTEX_OUTSIDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_.bone->set_localPosition(c.position);
    model_.bone->set_localScale(c.scale);
    EXPECT_EQ(guard->Fits(roomy_), c.fits);
    EXPECT_EQ(guard->Diagnostic(), c.diagnostic);
    EXPECT_EQ(guard->LastBroadAccepted(), 0);
    EXPECT_EQ(guard->LastExactBakes(), 1);
    // The same guard must accept the restored pose broadly. A bad bone matrix affects only the
    // call that sees it, unlike an unauditable shape, which removes the broad data for good.
    model_.bone->set_localPosition(Vector3::zero);
    model_.bone->set_localScale(Vector3::one);
    EXPECT_TRUE(guard->Fits(roomy_));
    EXPECT_EQ(guard->LastBroadAccepted(), 1);
  }
}

TEST_F(BoundsGuardTest, RefusesBadContextsChangedMeshesAndCloth) {
  auto guard = Guard();
  // An area without height cannot contain the model, so it is refused before any bake.
  EXPECT_FALSE(guard->Fits(Bounds(Vector3(0, 0.25F, 0), Vector3(1, 0, 1))));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_INVALID_CONTEXT");
  EXPECT_EQ(guard->LastExactBakes(), 0);
  // A zero scale on the anchor cannot be inverted, so positions could not be brought into its
  // space. The scale is restored below so that the next refusal has its own cause.
  model_.root->transform()->set_localScale(Vector3(0, 1, 1));
  EXPECT_FALSE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_INVALID_TRANSFORM");
  model_.root->transform()->set_localScale(Vector3::one);
  model_.skin->gameObject()->AddComponent<engine::Cloth>();
  EXPECT_FALSE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_CLOTH_UNSUPPORTED");
  // The cloth is still attached at this point, so the changed diagnostic shows that the mesh is
  // checked before the cloth. Reordering those checks would change this result.
  model_.skin->set_sharedMesh(testing::SmallMesh());
  EXPECT_FALSE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_GEOMETRY_CHANGED_OR_MISSING");
}

TEST_F(BoundsGuardTest, DisposeDestroysEachSnapshotOnceAndRefusesAfterwards) {
  auto guard = Guard();
  guard->Dispose();
  // The second call must find nothing left to destroy, which keeps the count at 1 for the one
  // renderer.
  guard->Dispose();
  EXPECT_EQ(guard->SnapshotsDestroyed(), 1);
  EXPECT_FALSE(guard->Fits(roomy_));
  EXPECT_EQ(guard->Diagnostic(), "BOUNDS_INVALID_CONTEXT");
}

// A broad box is reused only for bit-equal matrices: a moved bone or anchor is seen at once, by the
// guard and by a twin that shares its boxes, and only guards over the same model and anchor share.
TEST_F(BoundsGuardTest, AStillPoseReusesItsBroadBoxAndEveryMoveIsSeen) {
  auto guard = Guard();
  auto twin = Guard();
  // Sharing is set up once from one side and works for both: below, the twin reuses a box that the
  // guard built.
  ASSERT_TRUE(guard->ShareBroadBoxesWith(*twin));
  EXPECT_TRUE(guard->Fits(roomy_));
  EXPECT_EQ(guard->BroadBoxesReused(), 0);
  EXPECT_TRUE(twin->Fits(roomy_));
  EXPECT_EQ(twin->BroadBoxesReused(), 1) << "the twin checks the same matrices";
  EXPECT_EQ(twin->LastBroadAccepted(), 1);

  struct Step {
    const char* name;
    std::function<void()> change;
    bool fits;
    const char* diagnostic;
  };
  // Moving the root by 5 keeps the model in place relative to its anchor, so it still fits. The
  // box is nevertheless rebuilt, because the matrices themselves have changed.
  const Step steps[] = {
      {"bone far out", [&] { model_.bone->set_localPosition(Vector3(3, 0, 0)); }, false, "BOUNDS_ACTUAL_VERTEX_OUTSIDE"},
      {"bone back", [&] { model_.bone->set_localPosition(Vector3::zero); }, true, "BOUNDS_CONTAINED"},
      {"anchor moved", [&] { model_.root->transform()->set_position(Vector3(0, 0, 5)); }, true, "BOUNDS_CONTAINED"},
      {"bone turned", [&] { model_.bone->set_localRotation(engine::Quaternion::Euler(0, 0, 90)); }, true, "BOUNDS_CONTAINED"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Taken after the move and before the first query. That query has to build a box and leave the
    // count alone, and only the repeated query in the same pose raises it by one. This holds for
    // the refused pose too, where the box is reused although the bake gives the answer.
    const auto reused = guard->BroadBoxesReused();
    EXPECT_EQ(guard->Fits(roomy_), step.fits);
    EXPECT_EQ(guard->Diagnostic(), step.diagnostic);
    EXPECT_EQ(guard->BroadBoxesReused(), reused) << "changed matrices build a new box";
    EXPECT_EQ(twin->Fits(roomy_), step.fits);
    EXPECT_EQ(twin->Diagnostic(), step.diagnostic);
    EXPECT_EQ(guard->Fits(roomy_), step.fits) << "asked again in the same pose";
    EXPECT_EQ(guard->BroadBoxesReused(), reused + 1);
  }

  auto elsewhere = std::make_unique<OxuCharacterBoundsGuard>(model_.bone, model_.root->transform(),
                                                             std::vector<engine::Ref<engine::Renderer>>{model_.skin}, *asset_);
  auto empty = std::make_unique<OxuCharacterBoundsGuard>(model_.root->transform(), model_.root->transform(),
                                                         std::vector<engine::Ref<engine::Renderer>>{}, *asset_);
  EXPECT_FALSE(guard->ShareBroadBoxesWith(*elsewhere)) << "another anchor";
  EXPECT_FALSE(guard->ShareBroadBoxesWith(*empty)) << "other renderers";
  // A guard cannot share with itself, and the refusal is a plain false.
  EXPECT_FALSE(guard->ShareBroadBoxesWith(*guard));
}

TEST_F(BoundsGuardTest, PlainMeshRenderersUseTheirRigidBox) {
  auto object = engine::GameObject::Create("plain");
  object->AddComponent<engine::MeshFilter>()->set_sharedMesh(testing::SmallMesh());
  auto renderer = object->AddComponent<engine::MeshRenderer>();
  // The object serves as its own anchor, and the guard gets a renderer without bones or shapes.
  // Its box then depends on the transform alone, so no audited weights are needed.
  OxuCharacterBoundsGuard guard(object->transform(), object->transform(), {renderer}, *asset_);
  EXPECT_TRUE(guard.Fits(roomy_));
  EXPECT_EQ(guard.LastBroadAccepted(), 1);
  object->transform()->set_position(Vector3(0, 0, 0.6F));
  EXPECT_TRUE(guard.Fits(roomy_)) << "the anchor moves with the object";
}

// The generated definition audits every shape the expression player writes, at the largest weight
// the library gives it, so the faces the player shows pass the broad test without a bake; a
// partition the library never drives (that of "ワ") is still unaudited and baked.
TEST(GeneratedModelBoundsTest, ThePlayersFacesFitBroadlyAndAnUnauditedPartitionIsBaked) {
  engine::Engine engine;
  engine.Play();
  const PetResources resources = LoadPetResources(OXU_PET_MODEL_DIR);
  // The weights are set on an instance, so the loaded prefab keeps its own.
  auto pet = engine::Object::Instantiate(resources.model.prefab);
  auto skin = pet->transform()->Find("OxuMesh")->GetComponent<engine::SkinnedMeshRenderer>();
  OxuCharacterBoundsGuard guard(pet->transform(), pet->transform(), {skin}, *resources.definition);
  // Without broad data each later query would bake and the counts below would mean nothing, so the
  // test stops here.
  ASSERT_TRUE(guard.BroadReady(0));
  const Bounds area = resources.definition->approvedMotionBounds;
  const auto set = [&](const std::string& shape, float weight) {
    const int index = skin->sharedMesh()->GetBlendShapeIndex(shape);
    // ASSERT leaves only the lambda, not the test. For an unknown shape the failure is recorded
    // and no weight is written.
    ASSERT_GE(index, 0) << shape;
    skin->SetBlendShapeWeight(index, weight);
  };
  set("oxu_mouth_open", 100.0F);
  EXPECT_TRUE(guard.Fits(area)) << guard.Diagnostic();
  EXPECT_EQ(guard.LastBroadAccepted(), 1);
  // The head pat's laugh at full strength, the idle smile, a blink and both correctives at once.
  for (const char* partition : {".mouth", ".eyes", ".other"}) {
    set(std::string("笑い") + partition, 100.0F);
    set(std::string("にこり") + partition, 40.0F);
    set(std::string("oxu_blink_safe") + partition, 100.0F);
  }
  set("oxu_compat_eyelid_surprise_blue_v1", 100.0F);
  set("oxu_compat_eyelid_surprise_gold_v1", 100.0F);
  EXPECT_TRUE(guard.Fits(area)) << guard.Diagnostic();
  EXPECT_EQ(guard.LastBroadAccepted(), 1);
  // This total covers both queries so far, the open mouth and the combined face.
  EXPECT_EQ(guard.ExactBakeCount(), 0);
  set("にこり.mouth", 40.5F);
  EXPECT_TRUE(guard.Fits(area)) << guard.Diagnostic();
  EXPECT_EQ(guard.LastExactBakes(), 1) << "past the largest weight the library gives the smile";
  set("にこり.mouth", 40.0F);
  // The smile is back at its audited 40, so the bake that follows is caused by this shape alone.
  skin->SetBlendShapeWeight(skin->sharedMesh()->GetBlendShapeIndex("ワ.mouth"), 100.0F);
  EXPECT_TRUE(guard.Fits(area)) << guard.Diagnostic();
  EXPECT_EQ(guard.LastExactBakes(), 1);
  // A bake visits every vertex of the full mesh, which is the cost the broad box avoids.
  EXPECT_EQ(guard.LastExactVertexChecks(), skin->sharedMesh()->vertexCount());
}

}  // namespace
}  // namespace oxu::pet
