/*
 * Runs the PCM player between a real session core and a software audio output, with a recording
 * transport, a recording capture and a manual clock completing the session. Service events enter
 * through the core, the player pulls the resulting samples in blocks, and the output shows what
 * was scheduled and when. Each frame moves the output's clock before the player takes its step, so
 * the player acts on device time that has already passed. A test that needs a second session must
 * unbind the player before it replaces the core.
 */
#include <gtest/gtest.h>

#include <thread>

#include "pet/realtime/player/pcm_player.h"
#include "platform/audio_output/software_audio_output.h"
#include "tests/pet/realtime/session/session_fixture.h"
#include "tests/pet/realtime/support/error_of.h"

namespace oxu::realtime::testing {
namespace {

// One frame at 60 Hz, in seconds. A 0.1 s audio block therefore spans six frames.
constexpr double kFrame = 1.0 / 60.0;

class PcmPlayerTest : public ::testing::Test {
 public:
  void SetUp() override { core = MakeCore(); }

  std::unique_ptr<RealtimeSessionCore> MakeCore() {
    return std::make_unique<RealtimeSessionCore>(&transport, &capture, &player, &clock, FixtureVoice(), ValidatedAec(),
                                                 RealtimeUsage::Production, RealtimeSessionCore::DefaultInstructions,
                                                 RealtimeSessionCore::DefaultOutputCapacitySamples);
  }
  void Receive(const Text& json) { core->Receive(core->SessionEpoch(), json); }
  // The counter belongs to the fixture, not to a core, so ids stay unique even when a test swaps
  // cores. The core drops an event whose id it has already seen.
  std::string Id() { return "evt-" + std::to_string(++events_); }
  // Bound, Active, with reply `responseId` adopted and `samples` samples of `level` received.
  void Speak(const std::string& responseId, int samples, std::int16_t level = 6554) {
    // Binding the same core twice is allowed, so a test may have bound it before calling here.
    player.Bind(core.get());
    core->SetEnvironment(true, true);
    ASSERT_TRUE(core->Start());
    Receive(SessionCreated(Id()));
    Receive(SessionUpdated(Id(), u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
    ASSERT_EQ(core->Lifecycle(), RealtimeLifecycle::Active);
    Receive(ResponseCreated(Id(), responseId));
    // A delta carries at most 12000 samples: 7200 go out as one event, while 30000 would go as
    // 12000, 12000 and 6000.
    for (int left = samples; left > 0; left -= 12000) Receive(AudioDeltaOf(Id(), responseId, std::min(left, 12000), level));
  }
  void Frame() {
    // The order matters: expected start times below are computed from the clock after this
    // advance.
    output.Advance(kFrame);
    player.FrameStep();
  }
  std::vector<double> Starts() {
    std::vector<double> starts;
    for (auto source : output.Sources()) starts.push_back(output.ScheduledStart(source));
    return starts;
  }

  CallLog log;
  RecordingTransport transport{log};
  RecordingCapture capture{log};
  ManualRealtimeClock clock;
  audio::SoftwareAudioOutput output;
  OxuRealtimePcmPlayer player{output};
  // Declared after the transport, capture, player and clock it is given pointers to, so it is
  // destroyed before them.
  std::unique_ptr<RealtimeSessionCore> core;

 private:
  int events_ = 0;
};

// A block holds 2400 samples. 1200 are held back while more may still arrive; once the reply is
// done they go out as one block whose second half is silence.
TEST_F(PcmPlayerTest, ShortTailWaitsForTheCompleteGeneration) {
  Speak("resp-1", 1200, 3277);
  Frame();
  EXPECT_EQ(player.ScheduledChunks(), 0u);
  Receive(ResponseDone(Id(), "resp-1"));
  Frame();
  ASSERT_EQ(player.ScheduledChunks(), 1u);
  const auto data = output.ClipData(output.SourceClip(output.Sources().front()));
  ASSERT_EQ(data.size(), 2400u);
  EXPECT_FLOAT_EQ(data[0], 3277.0f / 32768.0f);
  EXPECT_FLOAT_EQ(data[1199], 3277.0f / 32768.0f);
  EXPECT_EQ(data[1200], 0.0f);
  EXPECT_EQ(data[2399], 0.0f);
}

TEST_F(PcmPlayerTest, ThreeClipsBackToBackThenTheFourthWaits) {
  Speak("resp-1", 9600);
  // Frame advances the clock before scheduling, so the reference time is one frame ahead of the
  // present one.
  const double dsp = output.DspTime() + kFrame;
  Frame();
  const double margin = player.SafetySeconds();
  // Four buffers of 1024 frames at 48000 Hz give about 0.0853 s between the scheduling step and
  // the first start.
  EXPECT_NEAR(margin, 1024.0 * 4 / 48000, 1e-12);
  ASSERT_EQ(player.ScheduledChunks(), 3u);
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0], dsp + margin, 1e-9);
  EXPECT_NEAR(starts[1], dsp + margin + 0.1, 1e-9);
  EXPECT_NEAR(starts[2], dsp + margin + 0.2, 1e-9);
  // 9600 samples make four blocks. Three go to the device as 7200 pending samples, and the fourth
  // stays in the core.
  EXPECT_EQ(core->BufferedOutputSamples(), 2400);
  EXPECT_EQ(player.PendingDeviceSamples(), 7200);
  // The fourth block goes out once the first clip's end plus margin has passed.
  while (output.DspTime() < starts[0] + 0.1 + margin - kFrame / 2) {
    // The limit lies 0.0853 + 0.1 + 0.0853 = 0.2707 s after the first frame, or 16.24 frames. The
    // loop stops at 16, still short of it, and the next frame passes it. Ending half a frame early
    // keeps rounding from deciding the count.
    Frame();
    ASSERT_EQ(core->BufferedOutputSamples(), 2400);
  }
  Frame();
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
  EXPECT_EQ(player.ScheduledChunks(), 3u);
  // The fourth block starts exactly where the third ends, so the late hand-over leaves no gap. The
  // count stays at three because the first clip was released.
  EXPECT_NEAR(Starts().back(), dsp + margin + 0.3, 1e-9);
}

TEST_F(PcmPlayerTest, ReplyPlaysOutAndTheMouthFollowsTheDevice) {
  Speak("resp-1", 7200);
  Receive(ResponseDone(Id(), "resp-1"));
  float peak = 0.0f;
  // Sixty frames are one second, ample for 0.3 s of audio plus margins. The bound turns a reply
  // that never completes into a failed check instead of a hang.
  for (int i = 0; i < 60 && core->PlaybackPhase() != RealtimePlaybackPhase::Completed; ++i) {
    Frame();
    peak = std::max(peak, player.Mouth());
  }
  EXPECT_EQ(core->PlaybackPhase(), RealtimePlaybackPhase::Completed);
  EXPECT_NEAR(peak, 1.0f, 1e-6);  // level 0.2 times 8, clamped
  EXPECT_EQ(player.Mouth(), 0.0f);
  Frame();  // the completed token clears everything
  EXPECT_EQ(output.SourceCount(), 0u);
  EXPECT_EQ(output.ClipCount(), 0u);
  EXPECT_EQ(player.LastError(), "");
}

TEST_F(PcmPlayerTest, MouthIsEightTimesTheLevel) {
  Speak("resp-1", 7200, 1638);  // level 0.05
  std::vector<float> raised;
  // Subscribing after Speak keeps earlier notifications out of the count. The player notices the
  // new token only in the first Frame, which therefore raises twice.
  player.MouthChanged().Subscribe([&](float v) { raised.push_back(v); });
  float peak = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Frame();
    peak = std::max(peak, player.Mouth());
  }
  EXPECT_NEAR(peak, 0.4f, 1e-3);
  EXPECT_EQ(raised.size(), 21u);  // every frame, plus the clear when the reply's token arrived
  EXPECT_FLOAT_EQ(raised[0], 0.0f);
  EXPECT_FLOAT_EQ(raised[1], 0.0f);  // nothing audible yet in the first frame
}

// Each case schedules three blocks, breaks the device in one way and expects the session to end
// with its own error, no clips left and a closed mouth.
TEST_F(PcmPlayerTest, DeviceFailuresEndTheSession) {
  struct Case {
    const char* name;
    std::function<void(PcmPlayerTest&)> misbehave;
    const char* error;
  };
  const Case cases[] = {
      {"never started", [](PcmPlayerTest& t) { t.output.SetDeviceRunning(false); }, "OUTPUT_NOT_OBSERVED"},
      {"clock stands still", [](PcmPlayerTest& t) { t.output.SetDspFrozen(true); }, "OUTPUT_CLOCK_STALLED"},
      {"source taken over", [](PcmPlayerTest& t) { t.output.ReplaceSourceClip(t.output.Sources().front()); }, "OUTPUT_REPLACED"},
      {"source destroyed", [](PcmPlayerTest& t) { t.output.DestroySource(t.output.Sources().back()); }, "OUTPUT_REPLACED"},
  };
  for (const auto& c : cases) {
    output.SetDeviceRunning(true);
    output.SetDspFrozen(false);
    // The player must let go of the old core before it is destroyed by the assignment. On the
    // first pass nothing is bound, and Unbind has to accept that too.
    player.Unbind();
    core = MakeCore();
    Speak("resp-1", 7200);
    Frame();
    ASSERT_EQ(player.ScheduledChunks(), 3u) << c.name;
    c.misbehave(*this);
    double waited = 0.0;
    // Three seconds of device time cap the wait, so an undetected failure shows up in the checks
    // below.
    while (core->Lifecycle() == RealtimeLifecycle::Active && waited < 3.0) {
      Frame();
      waited += kFrame;
    }
    EXPECT_EQ(player.LastError(), c.error) << c.name;
    EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Inactive) << c.name;
    EXPECT_EQ(player.ScheduledChunks(), 0u) << c.name;
    EXPECT_EQ(player.Mouth(), 0.0f) << c.name;
  }
  // A never-started clip fails just after its end plus the margin, not before.
  output.SetDeviceRunning(true);
  player.Unbind();
  core = MakeCore();
  Speak("resp-1", 2400);
  Frame();
  const double deadline = Starts().front() + 0.1 + player.SafetySeconds();
  output.SetDeviceRunning(false);
  // Looking one frame ahead keeps each step in the loop before the deadline; the Frame after it is
  // the first to reach it. The loop relies on the output clock still advancing while the device is
  // off.
  while (output.DspTime() + kFrame < deadline) {
    Frame();
    ASSERT_EQ(player.LastError(), "");
  }
  Frame();
  EXPECT_EQ(player.LastError(), "OUTPUT_NOT_OBSERVED");
}

TEST_F(PcmPlayerTest, TokenChangeClearsBeforeTheNewReply) {
  Speak("resp-1", 7200);
  // Twelve frames are 0.2 s, and sound begins about 0.085 s after the first, so the mouth is
  // already open.
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_GT(player.Mouth(), 0.0f);
  std::vector<std::pair<float, std::size_t>> raised;  // value, clips alive when raised
  // Storing the source count with the value proves the order: listeners hear zero only after the
  // clips are gone.
  player.MouthChanged().Subscribe([&](float v) { raised.emplace_back(v, output.SourceCount()); });
  Receive(SpeechStarted(Id()));
  EXPECT_EQ(output.SourceCount(), 0u);  // the core's stop releases at once
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.front(), (std::pair<float, std::size_t>{0.0f, 0u}));
  Receive(SpeechStopped(Id()));
  Receive(ResponseCreated(Id(), "resp-2"));
  Receive(AudioDeltaOf(Id(), "resp-2", 2400));
  raised.clear();
  Frame();
  EXPECT_EQ(player.ScheduledChunks(), 1u);
  // The new block is scheduled but not yet audible, so no level of the old reply may show through.
  EXPECT_EQ(player.Mouth(), 0.0f);
}

// The player shows a level only if the core accepts its report. Here the mouth closes even though
// the core has just accepted 0.2 from the other caller.
TEST_F(PcmPlayerTest, RefusedReportGivesNoMouth) {
  Speak("resp-1", 7200);
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_GT(player.Mouth(), 0.0f);
  // A report from elsewhere with a later observation leaves the player's next one stale: refused.
  EXPECT_TRUE(core->ObservePlayback(core->PlaybackToken(), core->PlaybackSubmissionSequence(), 1000, true, true, 0.2f));
  Frame();
  EXPECT_EQ(player.Mouth(), 0.0f);
}

TEST_F(PcmPlayerTest, BindRulesAndOwnerThread) {
  player.Bind(core.get());
  auto other = MakeCore();
  EXPECT_EQ(ErrorOf([&] { player.Bind(other.get()); }), "End and unbind the prior session first");
  EXPECT_NO_THROW(player.Bind(core.get()));
  Speak("resp-1", 2400);
  output.SetDeviceRunning(false);
  // Half a second of frames goes well past the single block's deadline, about 0.27 s after the
  // first frame.
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_EQ(player.LastError(), "OUTPUT_NOT_OBSERVED");
  player.Unbind();
  // Unbind keeps the error so that it can still be read afterwards; the next Bind resets it.
  EXPECT_EQ(player.LastError(), "OUTPUT_NOT_OBSERVED");
  player.Bind(other.get());
  EXPECT_EQ(player.LastError(), "");

  std::string offThread;
  std::thread([&] { offThread = ErrorOf([&] { player.StopAndClear({}); }); }).join();
  EXPECT_EQ(offThread, "PLAYBACK_MAIN_THREAD_REQUIRED");
  // A core reaching the player from another thread sees a playback failure.
  other->SetEnvironment(true, true);
  // The player's exception must become a diagnostic inside the core. If it escaped the thread
  // function, it would terminate the process.
  std::thread([&] { other->Start(); }).join();
  EXPECT_EQ(other->LastDiagnostic(), RealtimeDiagnostic::PlaybackFailure);
  EXPECT_EQ(other->Lifecycle(), RealtimeLifecycle::Faulted);
}

// A configuration change and OnDisable end the session, whereas a paused listener and lost focus
// only suspend it. The pause is noticed in the next frame; the other hooks act within the call.
TEST_F(PcmPlayerTest, EngineHooks) {
  player.OnEnable();
  EXPECT_EQ(output.ConfigurationListeners(), 1u);
  Speak("resp-1", 7200);
  Frame();
  output.ChangeConfiguration(false);
  EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Inactive);
  EXPECT_EQ(output.SourceCount(), 0u);

  player.Unbind();
  core = MakeCore();
  Speak("resp-1", 7200);
  output.SetListenerPaused(true);
  Frame();
  EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Suspended);
  output.SetListenerPaused(false);

  player.Unbind();
  core = MakeCore();
  Speak("resp-1", 7200);
  player.OnApplicationFocus(false);
  EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Suspended);
  player.OnDisable();
  EXPECT_EQ(output.ConfigurationListeners(), 0u);
  EXPECT_EQ(core->Lifecycle(), RealtimeLifecycle::Inactive);
}

}  // namespace
}  // namespace oxu::realtime::testing
