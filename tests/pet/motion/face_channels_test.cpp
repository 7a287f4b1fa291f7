// Mouth, blink and expression channels of the face.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pet/asset/pet_resources.h"
#include "pet/motion/body_motion_player.h"
#include "pet/motion/face_channels.h"
#include "platform/engine/base/errors.h"
#include "tests/pet/support/small_model.h"

namespace oxu::pet {
namespace {

// The asset is a plain member that a test may edit, but edits to its shapes and poses belong
// before the OxuFaceChannels is constructed, because that is where they are bound.
class FaceChannelsTest : public ::testing::Test {
 protected:
  FaceChannelsTest() {
    engine_.Play();
    model_ = testing::BuildSmallModel();
    asset_ = testing::SmallAsset(model_.root);
  }
  [[nodiscard]] float Weight(const char* shape) const { return model_.skin->GetBlendShapeWeight(model_.mesh->GetBlendShapeIndex(shape)); }

  engine::Engine engine_;
  testing::SmallModel model_;
  std::shared_ptr<OxuCharacterAsset> asset_;
};

TEST_F(FaceChannelsTest, MouthIsClampedAndNonFiniteValuesClose) {
  (*asset_->mouth)[0]->closedWeight = 10.0F;
  (*asset_->mouth)[0]->openWeight = 90.0F;
  OxuFaceChannels face(model_.root->transform(), *asset_);
  struct Case {
    float mouth;
    float weight;
  };
  // The value is clamped to 0..1 and then mapped between the closed and open weights: 0.5 gives 10
  // + 0.5 · 80 = 50. Infinity is treated like NaN and closes the mouth; clamping it would have
  // opened it fully.
  const Case cases[] = {{1.7F, 90.0F}, {0.5F, 50.0F}, {-2.0F, 10.0F}, {std::numeric_limits<float>::quiet_NaN(), 10.0F},
                        {std::numeric_limits<float>::infinity(), 10.0F}};
  for (const auto& c : cases) {
    face.Evaluate(c.mouth, 0.016F);
    EXPECT_FLOAT_EQ(Weight("mouth_open"), c.weight) << c.mouth;
  }
  // The mouth follows its value even when no time passes. CloseMouth then returns to the closed
  // weight of 10, not to zero, and needs no further Evaluate.
  face.Evaluate(1.0F, 0.0F);
  face.CloseMouth();
  EXPECT_FLOAT_EQ(Weight("mouth_open"), 10.0F);
}

TEST_F(FaceChannelsTest, BlinkFollowsTheEnvelopeForItsDurationThenRests) {
  OxuFaceChannels face(model_.root->transform(), *asset_);  // envelope 0 -> 1 at 0.5 -> 0, 0.2 s
  face.Evaluate(0.0F, 0.05F);
  EXPECT_EQ(Weight("blink"), 0.0F) << "no blink before one is triggered";
  face.TriggerBlink();
  struct Step {
    float dt;
    float value;
  };
  // Elapsed times are 0, 0.1, 0.15, 0.2 and 1.2 s, so the envelope is read at 0, 0.5, 0.75 and 1,
  // then rests. The value at 0.75 comes from the curve itself because its keys need not be joined
  // by straight lines.
  for (const Step& s : {Step{0.0F, 0.0F}, Step{0.1F, 1.0F}, Step{0.05F, asset_->blinkEnvelope->Evaluate(0.75F)}, Step{0.05F, 0.0F}, Step{1.0F, 0.0F}}) {
    face.Evaluate(0.0F, s.dt);
    EXPECT_NEAR(face.EyelidValue(), s.value, 1e-6F);
  }
  EXPECT_FALSE(face.Blinking());
}

TEST_F(FaceChannelsTest, ExpressionsEaseAtTheTimeConstantAndSharedKeysDoNotDip) {
  // A second pose that drives the same renderer and shape as smile, so the two must share one
  // bound shape.
  asset_->expressions->push_back(ExpressionPose{"grin", std::vector<std::optional<ShapeTarget>>{testing::Target("smile")}});
  OxuFaceChannels face(model_.root->transform(), *asset_);
  EXPECT_EQ(face.ExpressionShapeCount(), 1U) << "one bound shape per key";
  ASSERT_TRUE(face.SetExpression("smile"));
  face.Evaluate(0.0F, 0.12F);
  EXPECT_NEAR(Weight("smile"), 100.0F * (1.0F - std::exp(-1.0F)), 1e-3F) << "63.2 % in one 0.12 s step";
  // Three seconds, or 25 time constants, bring the weight practically to 100 before the change of
  // pose.
  for (int i = 0; i < 60; ++i) face.Evaluate(0.0F, 0.05F);
  ASSERT_TRUE(face.SetExpression("grin"));
  face.Evaluate(0.0F, 0.05F);
  // The shared shape keeps its target of 1. If the change had first aimed it at 0, this 0.05 s
  // step would have pulled it down to about 66.
  EXPECT_GT(Weight("smile"), 99.9F);
  EXPECT_FALSE(face.SetExpression("unknown"));
  EXPECT_EQ(face.ExpressionShape(testing::Target("smile").Key())->target, 1.0F) << "an unknown id keeps the targets";
  // The empty id is accepted and releases the pose: one time constant later e⁻¹, about 36.8 %,
  // remains.
  ASSERT_TRUE(face.SetExpression(""));
  face.Evaluate(0.0F, 0.12F);
  EXPECT_NEAR(Weight("smile"), 100.0F * std::exp(-1.0F), 0.5F);
}

TEST_F(FaceChannelsTest, BindingRefusesMissingShapesAndInconsistentWeights) {
  struct Case {
    const char* name;
    std::function<void(OxuCharacterAsset&)> change;
    std::string message;
  };
  // The message holds the renderer path and the shape name on separate lines. The last case
  // repeats the smile shape with an open weight of 50: poses that share a shape must agree on its
  // weights, as there is one binding for both.
  const Case cases[] = {
      {"missing shape", [](OxuCharacterAsset& a) { (*a.mouth)[0]->shapeName = "nope"; }, "Missing exact shape binding: OxuMesh\nnope"},
      {"missing renderer", [](OxuCharacterAsset& a) { (*a.eyelids)[0]->rendererPath = "Skeleton"; }, "Missing exact shape binding: Skeleton\nblink"},
      {"inconsistent", [](OxuCharacterAsset& a) {
         a.expressions->push_back(ExpressionPose{"grin", std::vector<std::optional<ShapeTarget>>{testing::Target("smile", "OxuMesh", 0, 50)}});
       }, "Inconsistent expression frame weights: OxuMesh\nsmile"},
  };
  for (const auto& c : cases) {
    // A fresh asset per case, so that one broken binding does not hide the next.
    auto asset = testing::SmallAsset(model_.root);
    c.change(*asset);
    try {
      OxuFaceChannels face(model_.root->transform(), *asset);
      // Reached only if the constructor accepted the broken asset.
      ADD_FAILURE() << c.name;
    } catch (const engine::ArgumentException& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace oxu::pet

namespace oxu::pet {
namespace {

// Ties the generated files to the code: the face constructor throws on a shape it cannot find, and
// playing each motion and setting each expression proves that their ids are known to the player
// and the face.
TEST(GeneratedFaceTest, TheGeneratedDefinitionBindsItsFaceAndBody) {
  engine::Engine engine;
  engine.Play();
  const PetResources resources = LoadPetResources(OXU_PET_MODEL_DIR);
  auto pet = engine::Object::Instantiate(resources.model.prefab);
  OxuFaceChannels face(pet->transform(), *resources.definition);
  OxuBodyMotionPlayer body(pet->GetComponent<engine::Animator>(), resources.definition);
  for (const auto& motion : *resources.definition->motions) EXPECT_TRUE(body.Play(*motion->id, 0.1F, false)) << *motion->id;
  for (const auto& expression : *resources.definition->expressions) EXPECT_TRUE(face.SetExpression(*expression->id)) << *expression->id;
  auto skin = pet->transform()->Find("OxuMesh")->GetComponent<engine::SkinnedMeshRenderer>();
  // A mouth value of 1 must arrive at the generated mesh as exactly 100, its full weight.
  face.Evaluate(1.0F, 0.016F);
  EXPECT_EQ(skin->GetBlendShapeWeight(skin->sharedMesh()->GetBlendShapeIndex("oxu_mouth_open")), 100.0F);
}

}  // namespace
}  // namespace oxu::pet
