#include <gtest/gtest.h>

#include "platform/engine/ui/canvas_group.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

class CanvasGroupTest : public UiTest {
 protected:
  // Outer (alpha 0.5) > Middle (alpha 0.4) > Leaf without a group.
  CanvasGroupTest()
      : outer_(Rect("Outer", nullptr, {0, 0}, {100, 100})),
        middle_(Rect("Middle", outer_, {0, 0}, {50, 50})),
        leaf_(Rect("Leaf", middle_, {0, 0}, {10, 10})),
        outerGroup_(outer_->gameObject()->AddComponent<CanvasGroup>()),
        middleGroup_(middle_->gameObject()->AddComponent<CanvasGroup>()) {
    outerGroup_->set_alpha(0.5F);
    middleGroup_->set_alpha(0.4F);
  }

  Ref<RectTransform> outer_;
  Ref<RectTransform> middle_;
  Ref<RectTransform> leaf_;
  Ref<CanvasGroup> outerGroup_;
  Ref<CanvasGroup> middleGroup_;
};

TEST_F(CanvasGroupTest, AlphaMultipliesAndFlagsCombineUpTheHierarchy) {
  EXPECT_FLOAT_EQ(EffectiveGroupAlpha(*leaf_->transform()), 0.2F);
  EXPECT_FLOAT_EQ(EffectiveGroupAlpha(*outer_->transform()), 0.5F);
  outerGroup_->set_interactable(false);
  middleGroup_->set_blocksRaycasts(false);
  const GroupState state = EffectiveGroupState(*leaf_->transform());
  EXPECT_FALSE(state.interactable);
  EXPECT_FALSE(state.blocksRaycasts);
  EXPECT_TRUE(EffectiveGroupState(*outer_->transform()).blocksRaycasts);
}

TEST_F(CanvasGroupTest, IgnoreParentGroupsStopsAfterTheIgnoringGroup) {
  middleGroup_->set_ignoreParentGroups(true);
  outerGroup_->set_interactable(false);
  const GroupState state = EffectiveGroupState(*leaf_->transform());
  EXPECT_FLOAT_EQ(state.alpha, 0.4F);
  EXPECT_TRUE(state.interactable);
  // A group below the ignoring one still counts.
  auto leafGroup = leaf_->gameObject()->AddComponent<CanvasGroup>();
  leafGroup->set_alpha(0.5F);
  EXPECT_FLOAT_EQ(EffectiveGroupAlpha(*leaf_->transform()), 0.2F);
}

TEST_F(CanvasGroupTest, DisabledGroupsTakeNoPartAndAlphaIsClamped) {
  middleGroup_->set_enabled(false);
  EXPECT_FLOAT_EQ(EffectiveGroupAlpha(*leaf_->transform()), 0.5F);
  middleGroup_->set_ignoreParentGroups(true);
  EXPECT_FLOAT_EQ(EffectiveGroupAlpha(*leaf_->transform()), 0.5F);

  const struct {
    float in;
    float out;
  } cases[] = {{-1.0F, 0.0F}, {2.0F, 1.0F}, {0.25F, 0.25F}, {std::numeric_limits<float>::quiet_NaN(), 0.0F}};
  for (const auto& c : cases) {
    outerGroup_->set_alpha(c.in);
    EXPECT_EQ(outerGroup_->alpha(), c.out) << c.in;
  }
}

}  // namespace
}  // namespace oxu::engine::testing
