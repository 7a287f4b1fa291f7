/*
 * Pins down the small value types a realtime session is built on: which voice bindings are valid,
 * when an AEC capability may be used, how playback tokens compare, and how the bounded PCM queue
 * stores and returns samples. The tables name their cases so that a failure points at a single
 * rule. The queue tests feed it bytes built from sample values and read them back as floats,
 * following samples across a full queue, a wrap and a clear.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pet/realtime/records/aec_capability.h"
#include "pet/realtime/records/pcm_queue.h"
#include "pet/realtime/records/playback_token.h"
#include "pet/realtime/records/voice_binding.h"
#include "platform/engine/base/errors.h"

namespace oxu::realtime {
namespace {

// A valid binding that the table starts from; each case then breaks or varies part of it.
RealtimeVoiceBinding SystemVoice() {
  RealtimeVoiceBinding voice;
  voice.Kind = RealtimeVoiceKind::System;
  voice.Region = u"ap-southeast-1";
  voice.WorkspaceId = u"ws-1";
  voice.Model = u"qwen-audio-3.1-realtime-plus";
  voice.VoiceId = u"voice-1";
  voice.EnrollmentTargetModel = u"";
  voice.Ready = true;
  return voice;
}

TEST(RealtimeVoiceBindingTest, ValidityByKindRegionEnrolmentAndIdentifiers) {
  struct Case {
    const char* name;
    void (*change)(RealtimeVoiceBinding&);
    bool valid;
  };
  // A system voice needs ap-southeast-1 and an enrolment model that is absent or empty. A clone
  // needs cn-beijing and an enrolment model equal to Model. Both need Ready, the expected model,
  // and identifiers without blanks or non-ASCII characters; a voice id may have 256 units but not
  // 257.
  const Case cases[] = {
      {"system in ap-southeast-1 with empty enrolment", [](RealtimeVoiceBinding&) {}, true},
      {"system without enrolment", [](RealtimeVoiceBinding& v) { v.EnrollmentTargetModel.reset(); }, true},
      {"system with an enrolment model", [](RealtimeVoiceBinding& v) { v.EnrollmentTargetModel = v.Model; }, false},
      {"system in another region", [](RealtimeVoiceBinding& v) { v.Region = u"us-east-1"; }, false},
      {"clone in ap-southeast-1",
       [](RealtimeVoiceBinding& v) {
         v.Kind = RealtimeVoiceKind::Clone;
         // Enrolment is made to match, so the region left over from the system voice is the only
         // reason for refusal.
         v.EnrollmentTargetModel = v.Model;
       },
       false},
      {"clone in cn-beijing enrolled for the model",
       [](RealtimeVoiceBinding& v) {
         v.Kind = RealtimeVoiceKind::Clone;
         v.Region = u"cn-beijing";
         v.EnrollmentTargetModel = v.Model;
       },
       true},
      {"clone enrolled for another model",
       [](RealtimeVoiceBinding& v) {
         v.Kind = RealtimeVoiceKind::Clone;
         v.Region = u"cn-beijing";
         // Kind and region are right for a clone here, which leaves the differing model as the
         // sole cause.
         v.EnrollmentTargetModel = u"qwen-audio-3.0";
       },
       false},
      {"not ready", [](RealtimeVoiceBinding& v) { v.Ready = false; }, false},
      {"another model", [](RealtimeVoiceBinding& v) { v.Model = u"qwen-audio"; }, false},
      {"voice id with a space", [](RealtimeVoiceBinding& v) { v.VoiceId = u"voice 1"; }, false},
      {"voice id of 256 units", [](RealtimeVoiceBinding& v) { v.VoiceId = Text(256, u'v'); }, true},
      {"voice id of 257 units", [](RealtimeVoiceBinding& v) { v.VoiceId = Text(257, u'v'); }, false},
      {"blank workspace", [](RealtimeVoiceBinding& v) { v.WorkspaceId = u""; }, false},
      {"non-ASCII workspace", [](RealtimeVoiceBinding& v) { v.WorkspaceId = u"w\u00e9"; }, false},
      {"kind outside the enumeration", [](RealtimeVoiceBinding& v) { v.Kind = static_cast<RealtimeVoiceKind>(7); }, false},
  };
  for (const auto& c : cases) {
    // A fresh binding for each case keeps one change from leaking into the next.
    auto voice = SystemVoice();
    c.change(voice);
    EXPECT_EQ(voice.IsValid(), c.valid) << c.name;
  }
}

TEST(RealtimeAecCapabilityTest, UsageNeedsClockReferenceAndValidation) {
  // Shortens the table rows. The arguments are the kind, the synchronized clock, the reference and
  // the optional validation id, in that order.
  const auto capability = [](RealtimeAecKind kind, bool clock, bool reference, std::optional<Text> id) {
    return RealtimeAecCapability{kind, clock, reference, std::move(id)};
  };
  struct Case {
    const char* name;
    RealtimeAecCapability aec;
    RealtimeUsage usage;
    bool usable;
  };
  // Production accepts a DeviceValidated capability only with clock, reference and a non-blank id
  // that is not too long; 257 units are refused. Offline simulation also takes a Simulated one,
  // even without an id. A lacking reference rules out offline use as well, and a usage value
  // outside the enumeration is refused although everything else fits.
  const Case cases[] = {
      {"simulated, production", capability(RealtimeAecKind::Simulated, true, true, u"v"), RealtimeUsage::Production, false},
      {"simulated, offline", capability(RealtimeAecKind::Simulated, true, true, std::nullopt), RealtimeUsage::OfflineSimulation, true},
      {"validated, offline", capability(RealtimeAecKind::DeviceValidated, true, true, u"v"), RealtimeUsage::OfflineSimulation, true},
      {"validated, production", capability(RealtimeAecKind::DeviceValidated, true, true, u"v"), RealtimeUsage::Production, true},
      {"validated without id", capability(RealtimeAecKind::DeviceValidated, true, true, std::nullopt), RealtimeUsage::Production, false},
      {"validated with blank id", capability(RealtimeAecKind::DeviceValidated, true, true, u"  "), RealtimeUsage::Production, false},
      {"validated with 257-unit id", capability(RealtimeAecKind::DeviceValidated, true, true, Text(257, u'v')), RealtimeUsage::Production, false},
      {"validated without synchronized clock", capability(RealtimeAecKind::DeviceValidated, false, true, u"v"), RealtimeUsage::Production, false},
      {"validated without reference", capability(RealtimeAecKind::DeviceValidated, true, false, u"v"), RealtimeUsage::OfflineSimulation, false},
      {"unsupported", capability(RealtimeAecKind::Unsupported, true, true, u"v"), RealtimeUsage::OfflineSimulation, false},
      {"usage outside the enumeration", capability(RealtimeAecKind::DeviceValidated, true, true, u"v"), static_cast<RealtimeUsage>(2), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.aec.CanUse(c.usage), c.usable) << c.name;
}

// An empty response id still counts as naming a response; only an absent one does not. Code that
// collapsed the two would mistake an idle token for an adopted reply.
TEST(RealtimePlaybackTokenTest, AbsentAndEmptyResponsesDiffer) {
  const RealtimePlaybackToken absent{1, 2, std::nullopt};
  const RealtimePlaybackToken empty{1, 2, Text()};
  EXPECT_NE(absent, empty);
  EXPECT_EQ(absent, (RealtimePlaybackToken{1, 2, std::nullopt}));
  // The response is the same on both sides, so the second number alone makes these tokens differ.
  EXPECT_NE(empty, (RealtimePlaybackToken{1, 3, Text()}));
  EXPECT_FALSE(absent.NamesResponse());
  EXPECT_TRUE(empty.NamesResponse());
}

// Builds little-endian 16-bit PCM, low byte first. Going through the unsigned type keeps the shift
// free of sign extension: -32768 becomes 0x8000 and is stored as 00 80, while 1 is stored as 01
// 00.
std::vector<std::uint8_t> Pcm(std::initializer_list<std::int16_t> samples) {
  std::vector<std::uint8_t> bytes;
  for (auto s : samples) {
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
  }
  return bytes;
}

// Follows a queue of four samples through a refused write, a fill, a partial read and a write that
// wraps. A refused write leaves the count as it was.
TEST(RealtimePcmQueueTest, WritesAreAllOrNothingAndWrap) {
  RealtimePcmQueue queue(4);
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({1, 2, 3})));
  EXPECT_FALSE(queue.TryWritePcm16(Pcm({4, 5})));  // 4 bytes into room for one sample
  EXPECT_EQ(queue.Count(), 3);
  // Empty input and an odd number of bytes are refused by return value, not by an exception.
  EXPECT_FALSE(queue.TryWritePcm16({}));
  const std::array<std::uint8_t, 3> odd{1, 2, 3};
  EXPECT_FALSE(queue.TryWritePcm16(odd));
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({4})));
  std::array<float, 2> two{};
  // Taking 1 and 2 leaves 3 and 4 in the last two slots, with the first two free for the next
  // write.
  ASSERT_EQ(queue.Read(two, 0, 2), 2);
  EXPECT_FLOAT_EQ(two[0], 1.0f / 32768.0f);
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({-32768, 32767})));  // lands in the freed slots at the front
  std::array<float, 4> all{};
  // This read crosses the end of the storage: 3 and 4 come first, then the two wrapped samples.
  // Dividing by 32768 maps the lowest value to exactly -1 and the highest to just under 1.
  ASSERT_EQ(queue.Read(all, 0, 4), 4);
  EXPECT_FLOAT_EQ(all[0], 3.0f / 32768.0f);
  EXPECT_FLOAT_EQ(all[1], 4.0f / 32768.0f);
  EXPECT_FLOAT_EQ(all[2], -1.0f);
  EXPECT_FLOAT_EQ(all[3], 32767.0f / 32768.0f);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(RealtimePcmQueueTest, ReadZeroesTheRangeBeyondWhatItMoves) {
  RealtimePcmQueue queue(16);
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({100, 200, 300, 400})));
  // Filling with 9 tells untouched elements apart from zeroed ones. The read covers indices 1 to
  // 10: four samples land in 1 to 4, zeros in 5 to 10, and elements 0 and 11 keep their 9.
  std::vector<float> destination(12, 9.0f);
  EXPECT_EQ(queue.Read(destination, 1, 10), 4);
  EXPECT_EQ(destination[0], 9.0f);
  EXPECT_FLOAT_EQ(destination[4], 400.0f / 32768.0f);
  for (int i = 5; i <= 10; ++i) EXPECT_EQ(destination[static_cast<std::size_t>(i)], 0.0f) << i;
  EXPECT_EQ(destination[11], 9.0f);
}

TEST(RealtimePcmQueueTest, RangeAndCapacityErrors) {
  EXPECT_THROW(RealtimePcmQueue(0), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(RealtimePcmQueue(240001), engine::ArgumentOutOfRangeException);
  // The upper limit is inclusive: 240000 is accepted and 240001 is not.
  EXPECT_NO_THROW(RealtimePcmQueue(240000));
  // Written out instead of using EXPECT_THROW because the message is checked too; it has to name
  // the offending parameter.
  try {
    RealtimePcmQueue bad(-1);
    FAIL();
  } catch (const engine::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("capacitySamples"), std::string::npos);
  }
  RealtimePcmQueue queue(4);
  std::array<float, 4> destination{};
  // An empty destination is an error even when nothing is asked for.
  EXPECT_THROW(queue.Read(std::span<float>(), 0, 0), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(queue.Read(destination, -1, 1), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(queue.Read(destination, 0, -1), engine::ArgumentOutOfRangeException);
  // Offset 2 plus count 3 reaches 5, one past the four elements.
  EXPECT_THROW(queue.Read(destination, 2, 3), engine::ArgumentOutOfRangeException);
  // An offset equal to the size is allowed with a count of zero, as the range is empty but still
  // inside the bounds.
  EXPECT_EQ(queue.Read(destination, 4, 0), 0);
}

TEST(RealtimePcmQueueTest, ClearEmptiesAndForgets) {
  RealtimePcmQueue queue(4);
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({7, 8, 9})));
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
  // Writing four samples succeeds only if Clear gave back the whole capacity; with the three old
  // ones still counted there would be room for one.
  ASSERT_TRUE(queue.TryWritePcm16(Pcm({1, 2, 3, 4})));
  std::array<float, 4> out{};
  EXPECT_EQ(queue.Read(out, 0, 4), 4);
  // Reading 1 rather than 7 shows that the read position no longer points at the old samples.
  EXPECT_FLOAT_EQ(out[0], 1.0f / 32768.0f);
}

}  // namespace
}  // namespace oxu::realtime
