#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/xr/scripted/session_reader.h"

namespace oxu::xr::testing {
namespace {

// The first ```json block of the session format page, as it stands there.
std::string PageExample() {
  std::ifstream in(std::string(OXU_SOURCE_DIR) + "/docs/session-format.md");
  std::stringstream page;
  page << in.rdbuf();
  const std::string text = page.str();
  const std::string open = "```json\n";
  const auto start = text.find(open);
  const auto end = text.find("```", start + open.size());
  if (start == std::string::npos || end == std::string::npos) return {};
  return text.substr(start + open.size(), end - start - open.size());
}

TEST(SessionFormatPage, ExampleReadsAsThePageDescribesIt) {
  const std::string example = PageExample();
  ASSERT_FALSE(example.empty()) << "no json example on the page";
  const Session session = ReadSession(example);
  const auto& right = session.Hand(Handedness::Right);
  ASSERT_EQ(right.size(), 4U);
  // A keyframe giving only a depth keeps the earlier target; later ones keep both.
  for (std::size_t i = 1; i < right.size(); ++i) {
    EXPECT_EQ(right[i].placement.anchor, HandAnchor::Target) << i;
    EXPECT_EQ(right[i].placement.target, "button:recenter") << i;
  }
  EXPECT_FLOAT_EQ(right[1].placement.targetDepth, -0.02F);
  EXPECT_FLOAT_EQ(right[2].placement.targetDepth, 0.005F);
  EXPECT_FLOAT_EQ(right[3].placement.targetDepth, 0.005F);
}

std::string WithLeftHand(const std::string& keyframes) {
  return R"({"frameRate": 72, "duration": 4, "head": [{"time": 0}], "hands": {"left": [)" + keyframes + "]}}";
}

TEST(SessionFormatPage, DepthAloneNeedsATargetHeldFromTheKeyframeBefore) {
  const Session held = ReadSession(WithLeftHand(R"({"time": 0, "target": "a:b", "targetDepth": 0.1},
                                                   {"time": 1, "pose": "fist"},
                                                   {"time": 2, "target": "c:d"})"));
  const auto& left = held.Hand(Handedness::Left);
  EXPECT_FLOAT_EQ(left[1].placement.targetDepth, 0.1F);
  EXPECT_EQ(left[2].placement.target, "c:d");
  EXPECT_FLOAT_EQ(left[2].placement.targetDepth, 0.0F);  // a newly named target starts on its surface

  const struct {
    const char* what;
    std::string keyframes;
    const char* message;
  } refused[] = {
      {"after a wrist", R"({"time": 0, "target": "a:b"}, {"time": 1, "wrist": [0, 1, 0]}, {"time": 2, "targetDepth": 0.1})",
       "session.hands.left[2].targetDepth: needs a target"},
      {"beside a palm", R"({"time": 0, "target": "a:b"}, {"time": 1, "palm": [0, 1, 0], "targetDepth": 0.1})",
       "session.hands.left[1].targetDepth: needs a target"},
      {"held depth out of range", R"({"time": 0, "target": "a:b"}, {"time": 1, "targetDepth": 2})",
       "session.hands.left[1].targetDepth: must be between -1 and 1"},
  };
  for (const auto& c : refused) {
    EXPECT_THAT([&] { (void)ReadSession(WithLeftHand(c.keyframes)); },
                ::testing::ThrowsMessage<SessionFormatError>(::testing::HasSubstr(c.message)))
        << c.what;
  }
}

}  // namespace
}  // namespace oxu::xr::testing
