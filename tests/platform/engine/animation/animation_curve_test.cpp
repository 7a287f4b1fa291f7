// Key-framed curves evaluate as cubic Hermite segments with per-second tangents.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/animation/animation_curve.h"

namespace oxu::engine {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
  };
  const Case cases[] = {
      {"empty", AnimationCurve(), 3.0F, 0.0F},
      {"single key", AnimationCurve({Keyframe(1, 7)}), -5.0F, 7.0F},
      {"linear middle", AnimationCurve::Linear(0, 0, 2, 4), 0.5F, 1.0F},
      {"before first", AnimationCurve::Linear(0, 0, 2, 4), -1.0F, 0.0F},
      {"after last", AnimationCurve::Linear(0, 0, 2, 4), 3.0F, 4.0F},
      {"flat tangents midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5F, 0.5F},
      // s = 0.25: h00 = 0.84375, h01 = 0.15625
      {"flat tangents quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25F, 0.15625F},
      // tangent 2/s over a 0.5 s span: m0 = 1; s = 0.5: h10 = 0.125
      {"out tangent scaled by span", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(0.5F, 0, 0, 0)}), 0.25F, 0.125F},
      {"infinite tangent steps", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)}), 0.99F, 1.0F},
      {"step lands on the key", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)}), 1.0F, 5.0F},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6F) << c.name;
}

TEST(AnimationCurveTest, KeysStaySortedAndRefuseDuplicateTimes) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1.0F, 1.0F), 0);
  EXPECT_EQ(curve.AddKey(0.0F, 0.0F), 0);
  EXPECT_EQ(curve.AddKey(1.0F, 3.0F), -1);
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve[1].time, 1.0F);
}

}  // namespace
}  // namespace oxu::engine
