// Play, restart and the smoothstep cross-fade of the body motion player.
#include <gtest/gtest.h>

#include "pet/motion/body_motion_player.h"
#include "tests/pet/support/small_model.h"

namespace oxu::pet {
namespace {

// The player is built last, from the model's animator and the asset, and as the last member it is
// destroyed first, while the engine and model still exist.
class BodyMotionPlayerTest : public ::testing::Test {
 protected:
  BodyMotionPlayerTest() {
    engine_.Play();
    model_ = testing::BuildSmallModel();
    asset_ = testing::SmallAsset(model_.root);
    player_ = std::make_unique<OxuBodyMotionPlayer>(model_.root->GetComponent<engine::Animator>(), asset_);
  }

  engine::Engine engine_;
  testing::SmallModel model_;
  std::shared_ptr<OxuCharacterAsset> asset_;
  std::unique_ptr<OxuBodyMotionPlayer> player_;
};

// Slots in asset order: 0 oxu_idle, 1 pat, 2 stroke, 3 oxu_poke_cheek.
TEST_F(BodyMotionPlayerTest, StartsCutToIdleOnItsOwnGraph) {
  EXPECT_EQ(player_->CurrentMotionId(), "oxu_idle");
  // Construction counts as the first play, so later revisions are counted from 1.
  EXPECT_EQ(player_->PlayRevision(), 1);
  EXPECT_EQ(player_->SlotWeight(0), 1.0F);
  EXPECT_EQ(player_->SlotSpeed(1), 0.0);
  EXPECT_EQ(player_->graph().GetEditorName(), "Oxu body test-1");
  EXPECT_EQ(player_->graph().GetTimeUpdateMode(), engine::DirectorUpdateMode::UnscaledGameTime);
  EXPECT_FALSE(model_.root->GetComponent<engine::Animator>()->applyRootMotion());
  // An unknown id returns false and leaves the current motion alone.
  EXPECT_FALSE(player_->Play("unknown", 0.1F, false));
  EXPECT_EQ(player_->CurrentMotionId(), "oxu_idle");
}

TEST_F(BodyMotionPlayerTest, SameIdWithoutRestartChangesNothingAndRestartRewinds) {
  engine_.Step(0.5);
  EXPECT_NEAR(player_->CurrentTime(), 0.5, 1e-9);
  // True means that the motion is current, not that it was started: the revision and the time stay
  // as they were.
  EXPECT_TRUE(player_->Play("oxu_idle", 0.15F, false));
  EXPECT_EQ(player_->PlayRevision(), 1);
  EXPECT_NEAR(player_->CurrentTime(), 0.5, 1e-9);
  EXPECT_TRUE(player_->Play("oxu_idle", 0.15F, true));
  EXPECT_EQ(player_->PlayRevision(), 2);
  EXPECT_EQ(player_->CurrentTime(), 0.0);
}

TEST_F(BodyMotionPlayerTest, CrossFadesBySmoothstepAndASecondPlayStartsFromTheMix) {
  ASSERT_TRUE(player_->Play("pat", 0.15F, false));
  struct Step {
    float dt;
    float idle;
    float pat;
  };
  // Smoothstep is 3t² - 2t³. At 0.075 of 0.15 s, t is 0.5 and the result 0.75 - 0.25 = 0.5; the
  // second tick completes the fade.
  for (const Step& s : {Step{0.075F, 0.5F, 0.5F}, Step{0.075F, 0.0F, 1.0F}}) {
    player_->Tick(s.dt);
    EXPECT_NEAR(player_->SlotWeight(0), s.idle, 1e-6F);
    EXPECT_NEAR(player_->SlotWeight(1), s.pat, 1e-6F);
  }
  EXPECT_EQ(player_->SlotSpeed(0), 0.0) << "a faded-out slot pauses";

  ASSERT_TRUE(player_->Play("stroke", 0.2F, false));
  player_->Tick(0.1F);  // mid-fade: pat 0.5, stroke 0.5
  ASSERT_TRUE(player_->Play("oxu_poke_cheek", 0.2F, false));
  EXPECT_NEAR(player_->SlotWeight(1), 0.5F, 1e-6F) << "the new fade starts from the mixed weights";
  EXPECT_NEAR(player_->SlotWeight(2), 0.5F, 1e-6F);
  // Halfway through the new fade the old weights have halved, pat from 0.5 to 0.25 and stroke
  // likewise, while the poke has reached 0.5, so the sum is still 1.
  player_->Tick(0.1F);
  EXPECT_NEAR(player_->SlotWeight(1), 0.25F, 1e-6F);
  EXPECT_NEAR(player_->SlotWeight(3), 0.5F, 1e-6F);
}

TEST_F(BodyMotionPlayerTest, ANegativeCrossFadeCuts) {
  // No tick follows, so the weights must change inside Play itself.
  ASSERT_TRUE(player_->Play("pat", -1.0F, false));
  EXPECT_EQ(player_->SlotWeight(0), 0.0F);
  EXPECT_EQ(player_->SlotWeight(1), 1.0F);
  player_->Dispose();
  EXPECT_FALSE(player_->graph().IsValid());
  // After Dispose the time reads 0 although the graph is gone.
  EXPECT_EQ(player_->CurrentTime(), 0.0);
}

}  // namespace
}  // namespace oxu::pet
