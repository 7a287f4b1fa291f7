#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/record_io.h"
#include "tests/platform/json/error_message.h"
#include "tests/platform/json/sample_records.h"

namespace oxu::json {
namespace {

using testing::ErrorMessage;
using testing::Point;
using testing::Report;
using testing::SampleReport;

TEST(RecordWriterTest, CompactOutputFollowsDeclaredOrderAtEveryLevel) {
  EXPECT_EQ(ToJson(SampleReport()),
            R"({"schemaVersion":18,"calibrated":false,"ownerSide":1,"revision":7,)"
            R"("anchor":{"x":0.25,"y":0},"rows":[{"side":"Left","seconds":0.5,"point":{"x":1.5,"y":-2}},)"
            R"({"side":"Right","seconds":2,"point":null},null],"order":["app:docs","app:list"],"failure":"",)"
            R"("hands":[{"x":0.035,"y":1e-07},{"x":0,"y":0}]})");
}

TEST(RecordWriterTest, IndentedOutputHoldsTheSameMembers) {
  Report report;
  report.order = {"a"};
  report.failure = "XR_RIG_MISSING";
  EXPECT_EQ(ToIndentedJson(report),
            "{\n"
            "    \"schemaVersion\": 18,\n"
            "    \"calibrated\": false,\n"
            "    \"ownerSide\": 1,\n"
            "    \"revision\": 1,\n"
            "    \"anchor\": {\n"
            "        \"x\": 0,\n"
            "        \"y\": 0\n"
            "    },\n"
            "    \"rows\": [],\n"
            "    \"order\": [\n"
            "        \"a\"\n"
            "    ],\n"
            "    \"failure\": \"XR_RIG_MISSING\",\n"
            "    \"hands\": [\n"
            "        {\n"
            "            \"x\": 0,\n"
            "            \"y\": 0\n"
            "        },\n"
            "        {\n"
            "            \"x\": 0,\n"
            "            \"y\": 0\n"
            "        }\n"
            "    ]\n"
            "}");
}

struct Counters {
  std::uint64_t frames = std::numeric_limits<std::uint64_t>::max();
  std::int64_t delta = std::numeric_limits<std::int64_t>::min();
  std::int32_t owner = -1;
  std::uint8_t finger = 4;
  float tolerance = 0.025F;
  double offset = 0.1;
  OXU_JSON_RECORD(Counters, frames, delta, owner, finger, tolerance, offset)
};

TEST(RecordWriterTest, CountersAndNumbersAreExact) {
  EXPECT_EQ(ToJson(Counters{}),
            R"({"frames":18446744073709551615,"delta":-9223372036854775808,"owner":-1,"finger":4,)"
            R"("tolerance":0.025,"offset":0.1})");
}

TEST(RecordWriterTest, NonFiniteFieldIsNullByDefaultAndRefusedOnRequestWithItsPath) {
  Report report = SampleReport();
  report.hands[1].y = std::numeric_limits<float>::infinity();
  const std::string text = ToJson(report);
  EXPECT_NE(text.find(R"({"x":0,"y":null}]})"), std::string::npos) << text;

  EXPECT_EQ(ErrorMessage<engine::FormatException>(
                [&] { (void)ToJson(report, {.nonFinite = NonFinitePolicy::Refuse}); }),
            "NON_FINITE:hands[1].y");
}

TEST(RecordWriterTest, EngineValueTypesUseTheEngineShapes) {
  struct Pose {
    engine::Vector3 position;
    engine::Vector2 size;
    engine::Quaternion rotation;
    engine::Color tint;
    OXU_JSON_RECORD(Pose, position, size, rotation, tint)
  };
  const Pose pose{engine::Vector3(0.1F, -1.25F, 2), engine::Vector2(0.035F, 0), engine::Quaternion(0, 0.5F, 0, 1),
                  engine::Color(1, 0.5F, 0.25F, 0.8F)};
  const std::string text = ToJson(pose);
  EXPECT_EQ(text, R"({"position":{"x":0.1,"y":-1.25,"z":2},"size":{"x":0.035,"y":0},)"
                  R"("rotation":{"x":0,"y":0.5,"z":0,"w":1},"tint":{"r":1,"g":0.5,"b":0.25,"a":0.8}})");
  const Pose back = FromJson<Pose>(text);
  EXPECT_EQ(back.position.y, -1.25F);
  EXPECT_EQ(back.rotation.w, 1.0F);
  EXPECT_EQ(back.tint.a, 0.8F);
}

enum class Phase { Idle, Holding, Committed };
constexpr std::pair<Phase, std::string_view> kPhaseNames[] = {
    {Phase::Idle, "Idle"}, {Phase::Holding, "Holding"}, {Phase::Committed, "Committed"}};

struct PhaseRow {
  Phase phase = Phase::Idle;
  Phase raw = Phase::Idle;
  static constexpr auto JsonFields() {
    return std::make_tuple(Field("phase", &PhaseRow::phase, NamedEnum(kPhaseNames)), OXU_JSON_MEMBER(PhaseRow, raw));
  }
};

TEST(RecordWriterTest, EnumFieldMayBeWrittenByName) {
  EXPECT_EQ(ToJson(PhaseRow{Phase::Holding, Phase::Committed}), R"({"phase":"Holding","raw":2})");
  EXPECT_EQ(ToJson(PhaseRow{static_cast<Phase>(9), Phase::Idle}), R"({"phase":"9","raw":0})");
  EXPECT_EQ(FromJson<PhaseRow>(R"({"phase":"Committed"})").phase, Phase::Committed);
  EXPECT_EQ(FromJson<PhaseRow>(R"({"phase":"Gone"})").phase, Phase::Idle);
}

struct Twice {
  int a = 0;
  int b = 0;
  static constexpr auto JsonFields() { return std::make_tuple(Field("a", &Twice::a), Field("a", &Twice::b)); }
};

TEST(RecordWriterTest, KeyDeclaredTwiceIsRefused) {
  EXPECT_EQ(ErrorMessage<engine::InvalidOperationException>([] { (void)ToJson(Twice{}); }), "DUPLICATE_FIELD_KEY:a");
}

}  // namespace
}  // namespace oxu::json
