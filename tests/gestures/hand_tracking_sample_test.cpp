#include "gestures/hand_tracking_sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gestures/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using engine::ArgumentOutOfRangeException;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct BadSample {
  const char* name;
  int hand;
  std::uint64_t sequence;
  double time;
  int reliability;
  const char* parameter;
};

TEST(HandTrackingSampleTest, RejectsEachInvalidFieldNamingItInValidationOrder) {
  const BadSample cases[] = {
      {"undefined hand", 2, 1, 0.0, 1, "hand"},
      {"negative hand", -1, 1, 0.0, 1, "hand"},
      {"hand checked before sequence", 7, 0, kNaN, 9, "hand"},
      {"zero sequence", 0, 0, 0.0, 1, "sequence"},
      {"sequence checked before time", 1, 0, -1.0, 9, "sequence"},
      {"NaN time", 0, 1, kNaN, 1, "timestampSeconds"},
      {"infinite time", 0, 1, kInf, 1, "timestampSeconds"},
      {"negative time", 0, 1, -0.001, 1, "timestampSeconds"},
      {"time checked before reliability", 0, 1, -1.0, 6, "timestampSeconds"},
      {"undefined reliability", 0, 1, 0.0, 6, "reliability"},
      {"negative reliability", 0, 1, 0.0, -1, "reliability"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      HandTrackingSample(static_cast<GestureHand>(c.hand), c.sequence, c.time,
                         static_cast<HandTrackingReliability>(c.reliability));
      ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_EQ(std::string(e.what()), c.parameter);
    }
  }
}

TEST(HandTrackingSampleTest, OnlyReliableAdmitsInput) {
  for (int r = 0; r <= 5; ++r) {
    const auto reliability = static_cast<HandTrackingReliability>(r);
    const HandTrackingSample sample(GestureHand::Right, 3, 0.0, reliability);
    EXPECT_EQ(sample.AllowsApplicationInput(), reliability == HandTrackingReliability::Reliable) << r;
    EXPECT_EQ(HandTrackingSnapshot(sample).AllowsApplicationInput(), sample.AllowsApplicationInput());
  }
}

TEST(HandTrackingSnapshotTest, EmptySnapshotNeverAdmitsInputAndSampleSnapshotCopiesIt) {
  const HandTrackingSnapshot empty(GestureHand::Left);
  EXPECT_FALSE(empty.HasSample());
  EXPECT_EQ(empty.Reliability(), HandTrackingReliability::Unavailable);
  EXPECT_EQ(empty.Sequence(), 0u);
  EXPECT_FALSE(empty.AllowsApplicationInput());

  const HandTrackingSnapshot taken(HandTrackingSample(GestureHand::Right, 42, 1.5, HandTrackingReliability::Reliable));
  EXPECT_TRUE(taken.HasSample());
  EXPECT_EQ(taken.Hand(), GestureHand::Right);
  EXPECT_EQ(taken.Sequence(), 42u);
  EXPECT_DOUBLE_EQ(taken.TimestampSeconds(), 1.5);
}

TEST(GestureValidationTest, BlankKeysBecomeAbsentOthersStayVerbatim) {
  EXPECT_EQ(NormalizeKey(std::nullopt), std::nullopt);
  EXPECT_EQ(NormalizeKey(std::string()), std::nullopt);
  EXPECT_EQ(NormalizeKey(std::string(" \t\r\n")), std::nullopt);
  EXPECT_EQ(NormalizeKey(std::string(" app:notes ")), std::optional<std::string>(" app:notes "));
}

TEST(GestureValidationTest, OptionChecksNameTheParameter) {
  struct Case {
    double value;
    bool positiveOk;
    bool rangeOk;  // range [0.1, 1]
  };
  const Case cases[] = {{0.5, true, true}, {0.0, false, false}, {-0.1, false, false}, {kNaN, false, false},
                        {kInf, false, false}, {1.0, true, true}, {1.5, true, false}, {0.1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.positiveOk) {
      EXPECT_NO_THROW(RequirePositiveOption(c.value, "p"));
    } else {
      EXPECT_THROW(RequirePositiveOption(c.value, "p"), ArgumentOutOfRangeException);
    }
    if (c.rangeOk) {
      EXPECT_NO_THROW(RequireOptionInRange(c.value, 0.1, 1.0, "r"));
    } else {
      EXPECT_THROW(RequireOptionInRange(c.value, 0.1, 1.0, "r"), ArgumentOutOfRangeException);
    }
  }
}

}  // namespace
}  // namespace oxu
