// The displayed hand, the poke and the poke limiter as the display limiter relies on them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/render/snapshot_shapes.h"
#include "tests/platform/isdk/isdk_fixture.h"

namespace oxu::isdk::testing {
namespace {

float TrackedTipZ(const Hand& hand) {
  Pose tip;
  EXPECT_TRUE(hand.TryGetJointPose(HandJointId::IndexTip, tip));
  return tip.position.z;
}

TEST_F(IsdkTest, DisplayedRootIsTrackedRootPlusLockTranslationWithEasedLockAndReturn) {
  TipAt(-0.2F);
  Pose tracked;
  Pose shown;
  ASSERT_TRUE(hand_->TryGetRootPose(tracked));
  ASSERT_TRUE(synthetic_->TryGetRootPose(shown));
  EXPECT_EQ(shown.position, tracked.position);

  // Skipping the animation applies the lock at once, to every joint alike.
  const Vector3 shift(0.0F, 0.0F, -0.012F);
  synthetic_->LockWristPosition(tracked.position + shift, 1.0F, true);
  ASSERT_TRUE(synthetic_->TryGetRootPose(shown));
  EXPECT_NEAR(shown.position.z - tracked.position.z, -0.012F, 1e-6F);
  EXPECT_NEAR(Joint(*synthetic_, HandJointId::IndexTip).z - Joint(*hand_, HandJointId::IndexTip).z, -0.012F, 1e-6F);

  // Freed: the displayed hand eases back over the return time, part way after one frame.
  synthetic_->FreeWrist();
  TipAt(-0.2F);
  const float partway = synthetic_->wristTranslation().z;
  EXPECT_LT(partway, 0.0F);
  EXPECT_GT(partway, -0.012F);
  for (int frame = 0; frame < 20; ++frame) TipAt(-0.2F);
  EXPECT_EQ(synthetic_->wristTranslation(), Vector3::zero);

  // A lock with its animation eases in, and keeps easing while it is renewed every frame.
  ASSERT_TRUE(hand_->TryGetRootPose(tracked));
  synthetic_->LockWristPosition(tracked.position + shift);
  TipAt(-0.2F);
  EXPECT_LT(synthetic_->wristTranslation().z, 0.0F);
  EXPECT_GT(synthetic_->wristTranslation().z, -0.012F);
  for (int frame = 0; frame < 10; ++frame) {
    ASSERT_TRUE(hand_->TryGetRootPose(tracked));
    synthetic_->LockWristPosition(tracked.position + shift);
    TipAt(-0.2F);
  }
  EXPECT_NEAR(synthetic_->wristTranslation().z, -0.012F, 1e-6F);
  EXPECT_TRUE(synthetic_->isWristLocked());

  // Without tracking the lock is ignored and nothing is displayed.
  synthetic_->FreeWrist();
  Lose();
  EXPECT_FALSE(synthetic_->TryGetRootPose(shown));
}

TEST_F(IsdkTest, PokeSelectsOnlyTheFilteredPanelAndOnlyWhenCrossingFromTheFront) {
  const auto a = AddPanel("a", 0.0F);
  const auto b = AddPanel("b", 0.0F);  // the same plane: only the filter tells them apart
  auto filter = poke_->gameObject()->AddComponent<TagSetFilter>();
  filter->set_requireTags({"b"});
  poke_->InjectOptionalInteractableFilters({filter});
  EXPECT_FALSE(poke_->CanSelect(*a));
  EXPECT_TRUE(poke_->CanSelect(*b));
  filter->RequireOnly("a");  // replaces the required tag
  EXPECT_TRUE(poke_->CanSelect(*a));
  EXPECT_FALSE(poke_->CanSelect(*b));
  filter->RequireOnly("b");
  EXPECT_EQ(filter->requireTags(), std::vector<std::string>{"b"});

  struct Step {
    float depth;
    InteractorState state;
    bool passed;
  };
  const Step approach[] = {
      {-0.15F, InteractorState::Normal, false},  // beyond hover range
      {-0.05F, InteractorState::Hover, false},
      {-0.002F, InteractorState::Hover, false},
      {0.01F, InteractorState::Select, true},    // crossed from the front
      {0.03F, InteractorState::Select, true},
      {-0.01F, InteractorState::Hover, false},   // back in front ends the selection
  };
  for (const Step& step : approach) {
    TipAt(step.depth);
    EXPECT_EQ(poke_->state(), step.state) << step.depth;
    EXPECT_EQ(poke_->isPassedSurface(), step.passed) << step.depth;
    if (step.state != InteractorState::Normal) {
      EXPECT_EQ(poke_->hoveredOrSelected(), b.get()) << step.depth;
    }
  }
  TipAt(0.03F);
  EXPECT_NEAR(poke_->depthPastSurface(), 0.03F, 1e-4F);

  // A tip that arrives behind the plane without having been seen in front does not select.
  TipAt(-0.3F);
  TipAt(0.02F);
  EXPECT_FALSE(poke_->hasSelectedInteractable());
  // Off the clipped area nothing is hovered.
  TipAt(-0.02F, 0.5F);
  EXPECT_EQ(poke_->state(), InteractorState::Normal);
  // Inactive, the interactor reports disabled and forgets its candidate.
  poke_->gameObject()->SetActive(false);
  EXPECT_EQ(poke_->state(), InteractorState::Disabled);
  EXPECT_EQ(poke_->hoveredOrSelected(), nullptr);
}

// The poke keeps each interactable's tag set and the sets keep what filters found: every change
// of the tags, the sets themselves, the filters' lists or the interactables' activity must show in
// the next answer, remembered or not.
TEST_F(IsdkTest, PokeFilteringFollowsEveryChangeOfItsInputs) {
  const auto a = AddPanel("a", 0.0F);
  const auto b = AddPanel("b", 0.0F);
  const auto holder = poke_->gameObject();
  const auto require = holder->AddComponent<TagSetFilter>();
  const auto exclude = holder->AddComponent<TagSetFilter>();
  require->set_requireTags({"a"});
  exclude->set_excludeTags({"off"});
  poke_->InjectOptionalInteractableFilters({require, exclude});
  const auto tagsOf = [](const engine::Ref<PokeInteractable>& panel) { return panel->gameObject()->GetComponent<TagSet>(); };

  struct Step {
    const char* name;
    std::function<void()> change;
    bool a;
    bool b;
  };
  const Step steps[] = {
      {"as set up", [] {}, true, false},
      {"b gets the required tag", [&] { tagsOf(b)->AddTag("a"); }, true, true},
      {"a gets an excluded tag", [&] { tagsOf(a)->AddTag("off"); }, false, true},
      {"a loses it", [&] { tagsOf(a)->RemoveTag("off"); }, true, true},
      {"b's tag excluded", [&] { exclude->set_excludeTags({"b"}); }, true, false},
      {"b's tag required", [&] { require->RequireOnly("b"); }, false, false},
      {"nothing excluded", [&] { exclude->set_excludeTags({}); }, false, true},
      {"a's tag set destroyed", [&] { engine::Object::DestroyImmediate(tagsOf(a)); }, false, true},
      {"a gets a new set with b's tag", [&] { a->gameObject()->AddComponent<TagSet>()->AddTag("b"); }, true, true},
      {"b's object inactive", [&] { b->gameObject()->SetActive(false); }, true, false},
      {"b's object active again", [&] { b->gameObject()->SetActive(true); }, true, true},
      {"a disabled", [&] { a->set_enabled(false); }, false, true},
      {"a enabled again", [&] { a->set_enabled(true); }, true, true},
      {"b's tags cleared", [&] { tagsOf(b)->Clear(); }, true, false},
      {"the requiring filter destroyed", [&] { engine::Object::DestroyImmediate(require); }, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (int ask = 0; ask < 2; ++ask) {  // the second answer may come from memory
      EXPECT_EQ(poke_->CanSelect(*a), step.a);
      EXPECT_EQ(poke_->CanSelect(*b), step.b);
    }
  }
}

TEST_F(IsdkTest, PokeLimiterHoldsTheDisplayedTipOnThePanelAndLetsGoWithAnEasedReturn) {
  AddPanel("a", 0.0F);
  for (float depth = -0.06F; depth < 0.03F; depth += 0.005F) TipAt(depth);
  TipAt(0.03F);
  ASSERT_TRUE(poke_->isPassedSurface());
  EXPECT_TRUE(limiter_->isLimiting());
  EXPECT_NEAR(TrackedTipZ(*hand_), kPanelZ + 0.03F, 1e-4F);
  EXPECT_NEAR(Joint(*synthetic_, HandJointId::IndexTip).z, kPanelZ, 1e-4F);

  // Drawn where it is displayed: the tip sphere rests on the panel.
  engine::SnapshotShapes shapes;
  visual_->CollectSnapshotShapes(shapes);
  bool tipOnPanel = false;
  for (const auto& capsule : shapes.capsules()) {
    if (capsule.a == capsule.b && std::fabs(capsule.a.z - kPanelZ) < 1e-4F && capsule.color == HandVisual::TipColor) tipOnPanel = true;
    EXPECT_LE(capsule.a.z, kPanelZ + 1e-4F);
  }
  EXPECT_TRUE(tipOnPanel);

  // Pulled back in front: the hold ends and the displayed hand eases back onto tracking.
  TipAt(-0.05F);
  EXPECT_FALSE(limiter_->isLimiting());
  TipAt(-0.05F);
  EXPECT_GT(Joint(*synthetic_, HandJointId::IndexTip).z, kPanelZ - 0.05F - 0.03F);
  EXPECT_LT(Joint(*synthetic_, HandJointId::IndexTip).z, kPanelZ - 0.05F);
  for (int frame = 0; frame < 20; ++frame) TipAt(-0.05F);
  EXPECT_NEAR(Joint(*synthetic_, HandJointId::IndexTip).z, kPanelZ - 0.05F, 1e-5F);

  // Disabled while holding, it frees the wrist at once.
  for (float depth = -0.04F; depth < 0.02F; depth += 0.005F) TipAt(depth);
  ASSERT_TRUE(limiter_->isLimiting());
  limiter_->set_enabled(false);
  EXPECT_FALSE(limiter_->isLimiting());
  EXPECT_FALSE(synthetic_->isWristLocked());
}

TEST_F(IsdkTest, HandVisualDrawsNothingWhenForcedOffOrUntracked) {
  TipAt(-0.1F);
  engine::SnapshotShapes shapes;
  visual_->CollectSnapshotShapes(shapes);
  EXPECT_GT(shapes.capsules().size(), 40U);
  shapes.Clear();
  visual_->set_forceOffVisibility(true);
  visual_->CollectSnapshotShapes(shapes);
  EXPECT_TRUE(shapes.capsules().empty());
  visual_->set_forceOffVisibility(false);
  Lose();
  visual_->CollectSnapshotShapes(shapes);
  EXPECT_TRUE(shapes.capsules().empty());
}

}  // namespace
}  // namespace oxu::isdk::testing
