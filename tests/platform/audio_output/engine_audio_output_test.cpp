// The realtime PCM player over the engine's own audio: a reply plays out on the engine's DSP clock
// and the mouth follows what the engine's sources really output; the engine's device faults end the
// session with the player's codes, and nothing of a reply is left on the engine afterwards.
#include "platform/audio_output/engine/engine_audio_output.h"

#include <gtest/gtest.h>

#include <functional>

#include "pet/realtime/player/pcm_player.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "tests/pet/realtime/session/session_fixture.h"

namespace oxu::realtime::testing {
namespace {

constexpr double kFrame = 1.0 / 72.0;

// Joins a real session core, player and engine output; only the transport, the capture and the
// session clock are test doubles. Server messages go in through Receive, and Frame then moves
// playback on. The members are public so that the fault lambdas, which get the fixture as an
// argument, can reach the device.
class EngineAudioOutputTest : public ::testing::Test {
 public:
  EngineAudioOutputTest() { engine.Play(); }
  // The core is declared last and so destroyed first. Unbinding here keeps the player from holding
  // a pointer to a core that is already gone.
  ~EngineAudioOutputTest() override { player.Unbind(); }

  // Starts a session and delivers one whole reply before any frame runs, so playback works from
  // buffered audio. The order matters: the player is bound and enabled before Start, and the
  // session messages precede the response. A failed ASSERT only leaves this method, not the
  // calling test.
  void Speak(const std::string& responseId, int samples) {
    player.Bind(core.get());
    player.OnEnable();
    core->SetEnvironment(true, true);
    ASSERT_TRUE(core->Start());
    Receive(SessionCreated(Id()));
    Receive(SessionUpdated(Id(), u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
    Receive(ResponseCreated(Id(), responseId));
    Receive(AudioDeltaOf(Id(), responseId, samples, 6554));
    Receive(AudioDone(Id(), responseId));
    Receive(ResponseDone(Id(), responseId));
  }
  // Reads the epoch at each call, so messages sent after a restart carry the epoch of the new
  // session.
  void Receive(const Text& json) { core->Receive(core->SessionEpoch(), json); }
  std::string Id() { return "evt-" + std::to_string(++events_); }
  // The engine steps first, so the player sees the audio time of this frame and not of the
  // previous one.
  void Frame() {
    engine.Step(kFrame);
    player.FrameStep();
  }
  // Asks the engine itself rather than the output, so a source the output has forgotten would
  // still be counted.
  static std::size_t EngineSources() { return engine::Object::FindObjectsOfType<engine::AudioSource>(true).size(); }

  engine::Engine engine;
  engine::AudioOutput device{engine.clock()};
  CallLog log;
  RecordingTransport transport{log};
  RecordingCapture capture{log};
  ManualRealtimeClock clock;
  audio::EngineAudioOutput output;
  OxuRealtimePcmPlayer player{output};
  std::unique_ptr<RealtimeSessionCore> core = std::make_unique<RealtimeSessionCore>(
      &transport, &capture, &player, &clock, FixtureVoice(), ValidatedAec(), RealtimeUsage::Production,
      RealtimeSessionCore::DefaultInstructions, RealtimeSessionCore::DefaultOutputCapacitySamples);

 private:
  int events_ = 0;
};

TEST_F(EngineAudioOutputTest, AReplyPlaysOutOnTheEnginesClockAndLeavesNothingBehind) {
  Speak("resp-1", 7200);
  float peak = 0.0F;
  // At 24 kHz, 7200 samples last 0.3 s, about 22 frames. The limit of 72 frames, one second, turns
  // a reply that never completes into a failed assertion instead of an endless loop.
  for (int i = 0; i < 72 && core->PlaybackPhase() != RealtimePlaybackPhase::Completed; ++i) {
    Frame();
    peak = std::max(peak, player.Mouth());
    EXPECT_LE(output.SourceCount(), OxuRealtimePcmPlayer::MaximumChunks);
  }
  ASSERT_EQ(core->PlaybackPhase(), RealtimePlaybackPhase::Completed) << player.LastError();
  EXPECT_EQ(player.LastError(), "");
  // 0.2 of full scale, times the gain of 8, is a wide-open mouth.
  EXPECT_GT(peak, 0.9F);
  EXPECT_EQ(player.Mouth(), 0.0F);
  EXPECT_EQ(output.SourceCount(), 0U);
  EXPECT_EQ(output.ClipCount(), 0U);
  engine.Step(kFrame);  // destroys are deferred to the end of a frame while playing
  EXPECT_EQ(EngineSources(), 0U);
}

// All rows share one engine, player and core, so each row also shows that a new session can start
// after the previous one ended on a fault.
TEST_F(EngineAudioOutputTest, TheEnginesDeviceFaultsEndTheSession) {
  struct Case {
    const char* name;
    std::function<void(EngineAudioOutputTest&)> fault;
    const char* error;
  };
  const Case cases[] = {
      {"the DSP clock stands still", [](EngineAudioOutputTest& t) { t.device.SetStalled(true); }, "OUTPUT_CLOCK_STALLED"},
      {"someone else's clip on a source",
       [](EngineAudioOutputTest&) {
         for (const auto& source : engine::Object::FindObjectsOfType<engine::AudioSource>()) {
           source->set_clip(engine::AudioClip::Create("other", 2400, 1, 24000));
         }
       },
       "OUTPUT_REPLACED"},
      {"a source's object destroyed",
       [](EngineAudioOutputTest&) {
         for (const auto& source : engine::Object::FindObjectsOfType<engine::AudioSource>()) {
           // Destroyed at once, not at the end of the frame, so the object is already missing when
           // the next frame runs.
           engine::Object::DestroyImmediate(source->gameObject());
         }
       },
       "OUTPUT_REPLACED"},
      {"the audio configuration changes",
       [](EngineAudioOutputTest& t) { t.device.Reconfigure(t.device.configuration(), false); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row index gives each reply its own id, from resp-0 on. At 24 kHz, 24000 samples last a
    // second, so the reply is still playing when the fault comes after one frame.
    Speak(std::string("resp-") + std::to_string(&c - cases), 24000);
    Frame();
    ASSERT_GT(output.SourceCount(), 0U);
    c.fault(*this);
    // Allows up to four seconds, since a fault need not end the session in the very next frame,
    // and stops as soon as it does.
    for (int i = 0; i < 4 * 72 && core->Lifecycle() == RealtimeLifecycle::Active; ++i) Frame();
    EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Inactive);
    EXPECT_EQ(player.LastError(), c.error);
    EXPECT_EQ(player.Mouth(), 0.0F);
    EXPECT_EQ(output.SourceCount(), 0U);
    // The device is shared, so a stall left on would also stop the clock for the next row.
    device.SetStalled(false);
  }
}

}  // namespace
}  // namespace oxu::realtime::testing
