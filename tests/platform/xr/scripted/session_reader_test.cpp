#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/xr/scripted/session_reader.h"

namespace oxu::xr::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr const char* kSession = R"({
  "name": "reader",
  "frameRate": 72,
  "duration": 3,
  "headset": {"vrFocus": false},
  "head": [{"time": 0, "position": [0, 1.6, 0]}, {"time": 2, "rotation": [0, 20, 0], "positionTracked": false}],
  "hands": {
    "left": [
      {"time": 0, "tracked": false},
      {"time": 0.5, "tracked": true, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180], "scale": 1.1},
      {"time": 1.0, "highConfidence": false, "fingerConfidence": ["High", "Low", "High", "High", "High"]},
      {"time": 1.5, "curls": [0, 0.5, 0.5, 0.5, 0.5], "target": "button:recenter", "targetDepth": 0.005, "pinch": 0.9},
      {"time": 2.0, "pose": "fist", "scale": "NaN", "wrist": [0, 1, 0.3], "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}}
    ]
  },
  "events": [
    {"time": 1, "type": "input-focus-lost"},
    {"time": 1, "type": "tracking-origin-change", "originType": "floor-level", "pose": {"position": [0, 0, 1]}},
    {"time": 2.5, "type": "recenter"}
  ]
})";

TEST(SessionReader, ReadsEveryPartAndCarriesLeftOutFieldsForward) {
  const Session session = ReadSession(kSession);
  EXPECT_EQ(session.name, "reader");
  EXPECT_EQ(session.frameRate, 72.0);
  EXPECT_FALSE(session.headset.vrFocus);
  EXPECT_TRUE(session.headset.inputFocus);

  ASSERT_EQ(session.head.size(), 2U);
  EXPECT_EQ(session.head[1].position, Vector3(0.0F, 1.6F, 0.0F));  // carried
  EXPECT_EQ(session.head[1].rotation, Quaternion::Euler(0.0F, 20.0F, 0.0F));
  EXPECT_FALSE(session.head[1].positionTracked);
  EXPECT_TRUE(session.head[1].orientationTracked);

  const auto& left = session.Hand(Handedness::Left);
  ASSERT_EQ(left.size(), 5U);
  EXPECT_FALSE(left[0].tracked);
  EXPECT_FALSE(left[0].dataValid);
  // Data flags follow tracking until the file sets them.
  EXPECT_TRUE(left[1].dataValid && left[1].highConfidence && left[1].skeletonDataValid && left[1].pointerPoseValid);
  EXPECT_EQ(left[1].placement.anchor, HandAnchor::Palm);
  EXPECT_EQ(left[1].shape, *HandShape::Named("open"));
  EXPECT_FALSE(left[2].highConfidence);
  EXPECT_FALSE(left[2].skeletonHighConfidence);
  EXPECT_EQ(left[2].fingerConfidence[1], TrackingConfidence::Low);
  EXPECT_EQ(left[2].placement.position, Vector3(-0.15F, 1.35F, 0.35F));  // carried
  EXPECT_FLOAT_EQ(left[2].scale, 1.1F);
  EXPECT_EQ(left[3].pose, "custom");
  EXPECT_EQ(left[3].placement.anchor, HandAnchor::Target);
  EXPECT_EQ(left[3].placement.target, "button:recenter");
  EXPECT_FLOAT_EQ(left[3].placement.targetDepth, 0.005F);
  EXPECT_EQ(left[3].pinchStrength, 0.9F);
  EXPECT_TRUE(std::isnan(left[4].scale));
  EXPECT_EQ(left[4].placement.anchor, HandAnchor::Wrist);
  EXPECT_EQ(left[4].pinchStrength, 0.9F);  // overrides carry too
  EXPECT_TRUE(session.Hand(Handedness::Right).empty());

  ASSERT_EQ(session.events.size(), 3U);
  EXPECT_EQ(session.events[1].type, SessionEventType::TrackingOriginChange);
  EXPECT_EQ(session.events[1].originType, kOriginFloorLevel);
  ASSERT_TRUE(session.events[1].originPose);
  EXPECT_EQ(session.events[1].originPose->position, Vector3(0.0F, 0.0F, 1.0F));
}

TEST(SessionReader, FramesCoverTheDurationAndEventsLandOnTheirFrame) {
  Session session;
  session.frameRate = 72.0;
  session.duration = 8.0;
  EXPECT_EQ(session.FrameCount(), 577);
  EXPECT_EQ(session.FrameAt(0.0), 0);
  EXPECT_EQ(session.FrameAt(1.0), 72);
  EXPECT_EQ(session.FrameAt(1.001), 73);
  session.duration = 0.005;
  EXPECT_EQ(session.FrameCount(), 2);  // the frame at or after the end is played
}

struct Broken {
  const char* what;
  std::string text;
  const char* message;
};

std::string WithHand(const std::string& keyframes) {
  return R"({"frameRate": 72, "duration": 4, "head": [{"time": 0}], "hands": {"left": [)" + keyframes + "]}}";
}
std::string WithEvents(const std::string& events) {
  return R"({"frameRate": 72, "duration": 4, "head": [{"time": 0}], "events": [)" + events + "]}";
}

TEST(SessionReader, RefusesBrokenFilesNamingTheFieldAndKeyframe) {
  const Broken cases[] = {
      {"not json", "{\"frameRate\": 72,", "session: not valid JSON"},
      {"top level array", "[]", "session: must be an object"},
      {"missing rate", R"({"duration": 1, "head": [{"time": 0}]})", "session.frameRate: missing"},
      {"rate as text", R"({"frameRate": "72", "duration": 1, "head": [{"time": 0}]})", "session.frameRate: must be a number"},
      {"zero rate", R"({"frameRate": 0, "duration": 1, "head": [{"time": 0}]})", "session.frameRate: must be between 1 and 1000"},
      {"negative duration", R"({"frameRate": 72, "duration": -1, "head": [{"time": 0}]})", "session.duration: must be between 0"},
      {"typo at top", R"({"frameRate": 72, "duration": 1, "head": [{"time": 0}], "hand": {}})", "session.hand: unknown field"},
      {"duplicate key", R"({"frameRate": 72, "frameRate": 60, "duration": 1, "head": [{"time": 0}]})", "session: a key appears twice"},
      {"no head", R"({"frameRate": 72, "duration": 1, "head": []})", "session.head: needs at least one keyframe"},
      {"head time back", R"({"frameRate": 72, "duration": 1, "head": [{"time": 0.5}, {"time": 0.2}]})", "session.head[1].time: must increase"},
      {"bad head position", R"({"frameRate": 72, "duration": 1, "head": [{"time": 0, "position": [0, 1]}]})", "session.head[0].position: must be [x, y, z]"},
      {"hand time repeats", WithHand(R"({"time": 0}, {"time": 1}, {"time": 2}, {"time": 2})"), "session.hands.left[3].time: must increase"},
      {"hand time missing", WithHand(R"({"time": 0}, {"tracked": true})"), "session.hands.left[1].time: missing"},
      {"hand time past end", WithHand(R"({"time": 5})"), "session.hands.left[0].time: must be between 0 and 4"},
      {"unknown pose", WithHand(R"({"time": 0, "pose": "wave"})"), "session.hands.left[0].pose: unknown pose 'wave' (known: open, fist"},
      {"short curls", WithHand(R"({"time": 0, "curls": [0, 0, 0]})"), "session.hands.left[0].curls: must be five curls"},
      {"curl above one", WithHand(R"({"time": 0, "curls": [0, 0, 1.5, 0, 0]})"), "session.hands.left[0].curls[2]: must be between 0 and 1"},
      {"two anchors", WithHand(R"({"time": 0, "wrist": [0, 1, 0], "palm": [0, 1, 0]})"), "session.hands.left[0]: give only one of wrist, palm and target"},
      {"depth alone", WithHand(R"({"time": 0, "targetDepth": 0.01})"), "session.hands.left[0].targetDepth: needs a target"},
      {"offset alone", WithHand(R"({"time": 0, "targetOffset": [0, 0.01]})"), "session.hands.left[0].targetOffset: needs a target"},
      {"offset of three", WithHand(R"({"time": 0, "target": "app:notes", "targetOffset": [0, 0, 1]})"), "session.hands.left[0].targetOffset: must be [x, y] in metres"},
      {"empty target", WithHand(R"({"time": 0, "target": ""})"), "session.hands.left[0].target: must name a target"},
      {"empty ray target", WithHand(R"({"time": 0, "rayTarget": ""})"), "session.hands.left[0].rayTarget: must name a target (null for none)"},
      {"flag as number", WithHand(R"({"time": 0, "tracked": 1})"), "session.hands.left[0].tracked: must be true or false"},
      {"bad confidence", WithHand(R"({"time": 0, "fingerConfidence": "Medium"})"), "session.hands.left[0].fingerConfidence: must be \"Low\" or \"High\""},
      {"bad scale text", WithHand(R"({"time": 0, "scale": "big"})"), "session.hands.left[0].scale: must be a number, \"NaN\""},
      {"non-unit quaternion", WithHand(R"({"time": 0, "rotation": {"x": 0, "y": 0, "z": 0, "w": 2}})"), "session.hands.left[0].rotation.w: must be between -1 and 1"},
      {"short quaternion", WithHand(R"({"time": 0, "rotation": {"x": 0.6, "y": 0, "z": 0, "w": 0.6}})"), "session.hands.left[0].rotation: quaternion must have unit length"},
      {"bad pinch", WithHand(R"({"time": 0, "pinch": "hard"})"), "session.hands.left[0].pinch: must be true, false"},
      {"typo in keyframe", WithHand(R"({"time": 0, "palmm": [0, 1, 0]})"), "session.hands.left[0].palmm: unknown field"},
      // Keys past the longest known one, and the empty key, which no known key matches by length.
      {"overlong key", WithHand(R"({"time": 0, "skeletonHighConfidenceX": true})"), "session.hands.left[0].skeletonHighConfidenceX: unknown field"},
      {"empty key", WithHand(R"({"time": 0, "": true})"), "session.hands.left[0].: unknown field"},
      {"unknown hand", R"({"frameRate": 72, "duration": 1, "head": [{"time": 0}], "hands": {"middle": []}})", "session.hands.middle: unknown field"},
      {"unknown event", WithEvents(R"({"time": 1, "type": "explode"})"), "session.events[0].type: unknown event 'explode'"},
      {"event back in time", WithEvents(R"({"time": 2, "type": "recenter"}, {"time": 1, "type": "recenter"})"), "session.events[1].time: must not go back in time"},
      {"origin without type", WithEvents(R"({"time": 1, "type": "tracking-origin-change"})"), "session.events[0].originType: missing"},
      {"origin type on recenter", WithEvents(R"({"time": 1, "type": "recenter", "originType": 0})"), "session.events[0]: originType and pose belong"},
      {"origin type fraction", WithEvents(R"({"time": 1, "type": "tracking-origin-change", "originType": 1.5})"), "session.events[0].originType: must be"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      (void)ReadSession(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const SessionFormatError& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
    }
  }
}

TEST(SessionReader, RefusesOversizedFilesBeforeReadingThem) {
  const std::string big = std::string("{\"name\": \"") + std::string(kMaxSessionBytes, 'x') + "\"}";
  EXPECT_THAT([&] { (void)ReadSession(big); },
              ::testing::ThrowsMessage<SessionFormatError>(::testing::HasSubstr("session: file is larger than the 4 MiB limit")));

  const auto folder = std::filesystem::temp_directory_path() / ("oxu-session-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = (folder / "big.json").string();
  std::ofstream(path) << big;
  EXPECT_THAT([&] { (void)LoadSessionFile(path); },
              ::testing::ThrowsMessage<SessionFormatError>(::testing::HasSubstr("larger than the 4 MiB limit")));
  EXPECT_THAT([&] { (void)LoadSessionFile((folder / "missing.json").string()); },
              ::testing::ThrowsMessage<SessionFormatError>(::testing::HasSubstr("session: cannot open")));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace oxu::xr::testing
