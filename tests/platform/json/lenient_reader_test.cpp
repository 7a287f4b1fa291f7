#include <gtest/gtest.h>

#include <string>

#include "platform/json/read_error.h"
#include "platform/json/record_io.h"
#include "tests/platform/json/error_message.h"
#include "tests/platform/json/sample_records.h"

namespace oxu::json {
namespace {

using testing::ErrorMessage;
using testing::Point;
using testing::Report;
using testing::Row;
using testing::SampleReport;
using testing::Side;

TEST(LenientReaderTest, WrittenRecordReadsBackEqual) {
  const Report original = SampleReport();
  const Report back = FromJson<Report>(ToJson(original));
  EXPECT_EQ(ToJson(back), ToJson(original));
  ASSERT_EQ(back.rows.size(), 3U);
  EXPECT_EQ(back.rows[0]->point->x, 1.5F);
  EXPECT_FALSE(back.rows[1]->point.has_value());
  EXPECT_EQ(back.rows[2], nullptr);
  EXPECT_EQ(back.hands[0].x, 0.035F);
  EXPECT_EQ(back.hands[0].y, 1e-7F);
}

TEST(LenientReaderTest, MissingUnknownAndWronglyTypedKeysKeepTheDefaults) {
  const Report report = FromJson<Report>(
      R"({"schemaVersion":"18","revision":-3,"ownerSide":0,"unknown":{"deep":[1,2]},)"
      R"("calibrated":1,"anchor":{"x":2.5,"y":"high","z":9},"order":"app:docs","failure":null})");
  EXPECT_EQ(report.schemaVersion, 18);       // quoted number
  EXPECT_EQ(report.revision, 1U);            // negative for an unsigned counter
  EXPECT_EQ(report.owner, Side::Left);       // enum from its integer
  EXPECT_FALSE(report.calibrated);           // number for a bool
  EXPECT_EQ(report.anchor.x, 2.5F);          // the rest of a nested record still reads
  EXPECT_EQ(report.anchor.y, 0.0F);
  EXPECT_TRUE(report.order.empty());         // string for a list
  EXPECT_FALSE(report.failure.has_value());  // null empties an optional
  EXPECT_TRUE(report.rows.empty());          // missing
}

TEST(LenientReaderTest, OverwriteOnlyTouchesKeysPresent) {
  Report report = SampleReport();
  FromJsonOverwrite(R"({"revision":42,"anchor":{"y":3},"hands":[{"x":9}]})", report);
  EXPECT_EQ(report.revision, 42U);
  EXPECT_EQ(report.anchor.x, 0.25F);
  EXPECT_EQ(report.anchor.y, 3.0F);
  EXPECT_EQ(report.hands[0].x, 9.0F);
  EXPECT_EQ(report.hands[0].y, 1e-7F);
  EXPECT_EQ(report.rows.size(), 3U);
  EXPECT_EQ(report.order.size(), 2U);
}

TEST(LenientReaderTest, ListElementsThatDoNotFitBecomeDefaultElements) {
  const Report report = FromJson<Report>(R"({"rows":[{"side":"Left","seconds":"x"},7],"order":["a",1,"c"]})");
  ASSERT_EQ(report.rows.size(), 2U);
  EXPECT_EQ(report.rows[0]->side, "Left");
  EXPECT_EQ(report.rows[0]->seconds, 0.0);
  EXPECT_EQ(report.rows[1], nullptr);  // the default of a row pointer
  EXPECT_EQ(report.order, (std::vector<std::string>{"a", "", "c"}));
}

TEST(LenientReaderTest, NumbersThatDoNotFitTheFieldKeepTheDefault) {
  struct Numbers {
    std::int32_t small = 5;
    std::uint64_t counter = 6;
    float ratio = 0.5F;
    double exact = 0.25;
    OXU_JSON_RECORD(Numbers, small, counter, ratio, exact)
  };
  const Numbers kept = FromJson<Numbers>(R"({"small":2147483648,"counter":1.0,"ratio":1e39,"exact":true})");
  EXPECT_EQ(kept.small, 5);
  EXPECT_EQ(kept.counter, 6U);
  EXPECT_EQ(kept.ratio, 0.5F);
  EXPECT_EQ(kept.exact, 0.25);

  const Numbers read = FromJson<Numbers>(R"({"small":-2147483648,"counter":18446744073709551615,"ratio":3,"exact":0.1})");
  EXPECT_EQ(read.small, -2147483647 - 1);
  EXPECT_EQ(read.counter, 18446744073709551615U);
  EXPECT_EQ(read.ratio, 3.0F);
  EXPECT_EQ(read.exact, 0.1);
}

TEST(LenientReaderTest, RepeatedKeyTakesTheLastValue) {
  EXPECT_EQ(FromJson<Point>(R"({"x":1,"x":2})").x, 2.0F);
}

TEST(LenientReaderTest, TextThatIsNotAnObjectIsRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "INVALID_JSON"},
      {"{\"x\":1", "INVALID_JSON"},
      {"{\"x\":1} {}", "INVALID_JSON"},
      {"{\"x\":NaN}", "INVALID_JSON"},
      {"{\"x\":\"\xFF\"}", "INVALID_JSON"},
      {"{\"x\":1e400}", "OUT_OF_RANGE"},
      {"[1,2]", "NOT_AN_OBJECT"},
      {"\"text\"", "NOT_AN_OBJECT"},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(ErrorMessage<ReadError>([&] { (void)FromJson<Point>(text); }), code) << text;
  }
}

}  // namespace
}  // namespace oxu::json
