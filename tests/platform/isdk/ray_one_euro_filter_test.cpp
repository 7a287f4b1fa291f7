#include <gtest/gtest.h>

#include <cmath>

#include "platform/isdk/ray/ray_one_euro_filter.h"

namespace oxu::isdk {
namespace {

TEST(OneEuroFilter, AlphaIsOneOverOnePlusTauOverTheStep) {
  const float te = 1.0F / 72.0F;
  const float tau = 1.0F / (2.0F * 3.14159265F * 2.0F);
  EXPECT_FLOAT_EQ(OneEuroFilter::Alpha(te, 2.0F), 1.0F / (1.0F + tau / te));
}

TEST(OneEuroFilter, PassesTheFirstValueThenLagsByTheSpeedAdaptiveCutoff) {
  OneEuroFilter filter;
  filter.SetProperties({2.0F, 3.0F, 1.0F});
  const float te = 1.0F / 72.0F;
  EXPECT_FLOAT_EQ(filter.Step(1.0F, te), 1.0F);
  // One step to 2: derivative 72, smoothed by the derivative cutoff; the cutoff rises with it.
  const float dAlpha = OneEuroFilter::Alpha(te, 1.0F);
  const float cutoff = 2.0F + 3.0F * (dAlpha * 72.0F);
  EXPECT_FLOAT_EQ(filter.Step(2.0F, te), 1.0F + OneEuroFilter::Alpha(te, cutoff) * 1.0F);
  // A zero step keeps the output; a reset passes the next value through.
  const float held = filter.Value();
  EXPECT_FLOAT_EQ(filter.Step(5.0F, 0.0F), held);
  filter.Reset();
  EXPECT_FLOAT_EQ(filter.Step(-3.0F, te), -3.0F);
}

TEST(OneEuroFilter, VectorsAreFilteredPerComponent) {
  OneEuroFilterVector3 vector;
  OneEuroFilter x;
  vector.SetProperties({2.0F, 3.0F, 1.0F});
  x.SetProperties({2.0F, 3.0F, 1.0F});
  (void)vector.Step({0.0F, 1.0F, 2.0F}, 0.01F);
  (void)x.Step(0.0F, 0.01F);
  const engine::Vector3 out = vector.Step({0.5F, 1.0F, 2.0F}, 0.01F);
  EXPECT_FLOAT_EQ(out.x, x.Step(0.5F, 0.01F));
  EXPECT_FLOAT_EQ(out.y, 1.0F);
  EXPECT_FLOAT_EQ(out.z, 2.0F);
}

}  // namespace
}  // namespace oxu::isdk
