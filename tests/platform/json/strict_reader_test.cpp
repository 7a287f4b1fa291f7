#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/read_error.h"
#include "platform/json/record_io.h"
#include "platform/json/strict_object.h"
#include "tests/platform/json/error_message.h"
#include "tests/platform/json/sample_records.h"

namespace oxu::json {
namespace {

using testing::ErrorMessage;
using testing::Point;
using testing::Row;

struct Reply {
  std::string requestId;
  std::uint64_t workspaceRevision = 0;
  bool inputEnabled = false;
  Point center;
  std::vector<Row> rows;
  OXU_JSON_RECORD(Reply, requestId, workspaceRevision, inputEnabled, center, rows)
};

constexpr std::string_view kValidReply =
    R"({"requestId":"r-1","workspaceRevision":18446744073709551615,"inputEnabled":true,)"
    R"("center":{"x":0.5,"y":-1},"rows":[{"side":"Left","seconds":1.25,"point":null}]})";

TEST(StrictReaderTest, ExactRecordIsRead) {
  const Reply reply = ReadStrict<Reply>(kValidReply);
  EXPECT_EQ(reply.requestId, "r-1");
  EXPECT_EQ(reply.workspaceRevision, 18446744073709551615U);
  EXPECT_TRUE(reply.inputEnabled);
  EXPECT_EQ(reply.center.y, -1.0F);
  ASSERT_EQ(reply.rows.size(), 1U);
  EXPECT_EQ(reply.rows[0].seconds, 1.25);
}

TEST(StrictReaderTest, RefusalsNameTheOffendingField) {
  struct Case {
    std::string text;
    std::string message;
    ReadErrorKind kind;
  };
  const std::string tail = R"(,"center":{"x":0,"y":0},"rows":[]})";
  const std::string head = R"({"requestId":"r","workspaceRevision":1,"inputEnabled":false)";
  const std::vector<Case> cases = {
      {head + R"(,"extra":1)" + tail, "UNEXPECTED_KEY:extra", ReadErrorKind::UnexpectedKey},
      {R"({"requestId":"r","inputEnabled":false)" + tail, "MISSING_KEY:workspaceRevision", ReadErrorKind::MissingKey},
      {R"({"requestId":"r","workspaceRevision":1,"inputEnabled":"false")" + tail, "WRONG_TYPE:inputEnabled",
       ReadErrorKind::WrongType},
      {R"({"requestId":"r","workspaceRevision":1.0,"inputEnabled":false)" + tail, "WRONG_TYPE:workspaceRevision",
       ReadErrorKind::WrongType},
      {R"({"requestId":"r","workspaceRevision":-1,"inputEnabled":false)" + tail, "OUT_OF_RANGE:workspaceRevision",
       ReadErrorKind::OutOfRange},
      {R"({"requestId":null,"workspaceRevision":1,"inputEnabled":false)" + tail, "WRONG_TYPE:requestId",
       ReadErrorKind::WrongType},
      {head + R"(,"center":{"x":0},"rows":[]})", "MISSING_KEY:center.y", ReadErrorKind::MissingKey},
      {head + R"(,"center":{"x":1e39,"y":0},"rows":[]})", "OUT_OF_RANGE:center.x", ReadErrorKind::OutOfRange},
      {head + R"(,"center":{"x":0,"y":0},"rows":[{"side":"L","seconds":0,"point":{"x":0,"y":0,"z":0}}]})",
       "UNEXPECTED_KEY:rows[0].point.z", ReadErrorKind::UnexpectedKey},
      {head + R"(,"center":{"x":0,"y":0},"rows":[{"side":"L","seconds":0}]})", "MISSING_KEY:rows[0].point",
       ReadErrorKind::MissingKey},
      {head + R"(,"center":[0,0],"rows":[]})", "WRONG_TYPE:center", ReadErrorKind::WrongType},
      {head + R"(,"center":{"x":0,"y":0,"x":1},"rows":[]})", "DUPLICATE_KEY:x", ReadErrorKind::DuplicateKey},
      {head + tail + " {}", "INVALID_JSON", ReadErrorKind::InvalidJson},
      {head + "," + tail.substr(1, tail.size() - 2) + ",}", "INVALID_JSON", ReadErrorKind::InvalidJson},
      {"[]", "NOT_AN_OBJECT", ReadErrorKind::NotAnObject},
  };
  for (const Case& c : cases) {
    try {
      (void)ReadStrict<Reply>(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ReadError& error) {
      EXPECT_EQ(error.what(), c.message) << c.text;
      EXPECT_EQ(error.Kind(), c.kind) << c.text;
    }
  }
}

TEST(StrictReaderTest, InputCapsAreEnforced) {
  EXPECT_NO_THROW((void)ReadStrict<Reply>(kValidReply, {.maxBytes = kValidReply.size()}));
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)ReadStrict<Reply>(kValidReply, {.maxBytes = kValidReply.size() - 1}); }),
            "INPUT_TOO_LARGE");

  // Depth counts nested containers: the reply nests rows[0].point three levels down.
  EXPECT_NO_THROW((void)ReadStrict<Reply>(kValidReply, {.maxDepth = 3}));
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)ReadStrict<Reply>(kValidReply, {.maxDepth = 2}); }), "TOO_DEEP");
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(ErrorMessage<ReadError>([&] { (void)ParseDocument(deep); }), "TOO_DEEP");
}

TEST(StrictObjectTest, TypedGettersReadExactKeySets) {
  const StrictObject reply = StrictObject::Parse(kValidReply);
  EXPECT_NO_THROW(reply.RequireExactKeys({"requestId", "workspaceRevision", "inputEnabled", "center", "rows"}));
  EXPECT_EQ(reply.Get<std::string>("requestId"), "r-1");
  EXPECT_EQ(reply.Get<std::uint64_t>("workspaceRevision"), 18446744073709551615U);
  EXPECT_EQ(reply.Object("center").Get<float>("y"), -1.0F);
  EXPECT_EQ(reply.Get<std::vector<Row>>("rows").at(0).side, "Left");
  EXPECT_EQ(reply.GetOr<int>("absent", 7), 7);
}

TEST(StrictObjectTest, RefusalsNameTheField) {
  const StrictObject reply = StrictObject::Parse(kValidReply);
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"extra key", [&] { reply.RequireExactKeys({"requestId", "workspaceRevision", "inputEnabled", "center"}); },
       "UNEXPECTED_KEY:rows"},
      {"missing key", [&] { reply.RequireExactKeys({"requestId", "workspaceRevision", "inputEnabled", "center", "rows", "status"}); },
       "MISSING_KEY:status"},
      {"known keys only", [&] { reply.RequireKnownKeys({"requestId"}); }, "UNEXPECTED_KEY:workspaceRevision"},
      {"absent value", [&] { (void)reply.Get<bool>("status"); }, "MISSING_KEY:status"},
      {"string as number", [&] { (void)reply.Get<int>("requestId"); }, "WRONG_TYPE:requestId"},
      {"counter too large for 32 bits", [&] { (void)reply.Get<std::int32_t>("workspaceRevision"); },
       "OUT_OF_RANGE:workspaceRevision"},
      {"nested", [&] { (void)reply.Object("center").Get<std::string>("x"); }, "WRONG_TYPE:center.x"},
      {"not an object", [&] { (void)reply.Object("rows"); }, "WRONG_TYPE:rows"},
      {"element", [&] { (void)reply.Get<std::vector<Point>>("rows"); }, "UNEXPECTED_KEY:rows[0].side"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage<ReadError>(c.read), c.message) << c.what;

  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)StrictObject::Parse(R"({"a":1,"a":2})", {.refuseDuplicateKeys = false}); }),
            "DUPLICATE_KEY:a");
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)StrictObject::Parse("[1]"); }), "NOT_AN_OBJECT");
}

}  // namespace
}  // namespace oxu::json
