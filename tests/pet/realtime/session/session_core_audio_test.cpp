/*
 * Follows audio through the session core in both directions. Microphone frames are admitted under
 * a capture lease, queued and pumped to the transport; reply samples are read out in numbered
 * submissions, and device reports on them move the playback phase and the mouth level. The tests
 * separate mistakes that only drop a frame from those that fault the session. Table cases build
 * and activate a new core each time, because a faulted one could not serve the next case.
 */
#include <cmath>
#include <functional>

#include "platform/engine/base/errors.h"
#include "session_fixture.h"

namespace oxu::realtime::testing {
namespace {

using L = RealtimeLifecycle;
using D = RealtimeDiagnostic;
using P = RealtimePlaybackPhase;

// The fill byte lets a test tell frames apart once they have been sent.
std::vector<std::uint8_t> Frame(std::size_t bytes, std::uint8_t fill = 0x11) { return std::vector<std::uint8_t>(bytes, fill); }

TEST_F(SessionCoreTest, FrameAdmissionTable) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> pcm;
    int rate;
    int channels;
    L lifecycle;
    D diagnostic;
  };
  // Twelve bytes is an even and short length, so only the header text itself can cause the
  // refusal.
  std::vector<std::uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // The largest frame is 3200 bytes, which is 100 ms of 16-bit mono at 16000 Hz. 3201 is both too
  // long and odd, while 3199 is within the limit and fails only because it ends in half a sample.
  const Case cases[] = {
      {"3200 bytes", Frame(3200), 16000, 1, L::Active, D::None},
      {"3201 bytes", Frame(3201), 16000, 1, L::Faulted, D::InvalidAudioFormat},
      {"3199 bytes", Frame(3199), 16000, 1, L::Faulted, D::InvalidAudioFormat},
      {"empty", {}, 16000, 1, L::Faulted, D::InvalidAudioFormat},
      {"48000 Hz", Frame(640), 48000, 1, L::Faulted, D::InvalidAudioFormat},
      {"two channels", Frame(640), 16000, 2, L::Faulted, D::InvalidAudioFormat},
      {"a WAVE header", wave, 16000, 1, L::Faulted, D::InvalidAudioFormat},
  };
  for (const auto& c : cases) {
    Build();
    Activate();
    const bool accepted = core->TryQueueInput(core->CaptureLease(), 1, c.pcm, c.rate, c.channels);
    EXPECT_EQ(accepted, c.diagnostic == D::None) << c.name;
    EXPECT_EQ(core->Lifecycle(), c.lifecycle) << c.name;
    EXPECT_EQ(core->LastDiagnostic(), c.diagnostic) << c.name;
  }
}

TEST_F(SessionCoreTest, StaleSequenceAndOldLeaseOnlyDropTheFrame) {
  Activate();
  const auto lease = core->CaptureLease();
  // Starting at 5 is fine: a sequence has to rise, not to begin at 1 or be contiguous.
  ASSERT_TRUE(core->TryQueueInput(lease, 5, Frame(640), 16000, 1));
  EXPECT_FALSE(core->TryQueueInput(lease, 5, Frame(640), 16000, 1));
  EXPECT_EQ(core->LastDiagnostic(), D::StaleSequence);
  EXPECT_FALSE(core->TryQueueInput(lease, 0, Frame(640), 16000, 1));
  // Sequence 6 would be acceptable, so the older capture epoch alone is what gets this frame
  // dropped.
  EXPECT_FALSE(core->TryQueueInput({lease.SessionEpoch, lease.CaptureEpoch - 1}, 6, Frame(640), 16000, 1));
  EXPECT_EQ(core->LastDiagnostic(), D::PrivacyGateClosed);
  EXPECT_EQ(core->Lifecycle(), L::Active);
  EXPECT_EQ(core->PendingInputBytes(), 640u);
}

TEST_F(SessionCoreTest, InputQueueOverflowFaults) {
  Activate();
  const auto lease = core->CaptureLease();
  // Ten frames of 3200 bytes fill the queue to 32000 bytes, one second of input. A single further
  // sample then faults the session and empties the queue.
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(core->TryQueueInput(lease, i, Frame(3200), 16000, 1));
  EXPECT_EQ(core->PendingInputBytes(), 32000u);
  EXPECT_FALSE(core->TryQueueInput(lease, 11, Frame(2), 16000, 1));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::QueueOverflow);
  EXPECT_EQ(core->PendingInputBytes(), 0u);
}

TEST_F(SessionCoreTest, PumpSendsInOrderAndDropsFramesOfOldLeases) {
  // The frame budget must lie between 1 and 128, and it is checked even before the session is
  // active.
  EXPECT_THROW(core->PumpInput(0), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(core->PumpInput(129), engine::ArgumentOutOfRangeException);
  Activate();
  const auto lease = core->CaptureLease();
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(core->TryQueueInput(lease, i, Frame(4, static_cast<std::uint8_t>(i)), 16000, 1));
  // Activation has already sent the configuration, which would otherwise shift the indices below.
  transport.sent.clear();
  EXPECT_EQ(core->PumpInput(2), 2);
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(transport.sent[0].kind, RealtimeOutboundKind::AudioAppend);
  EXPECT_EQ(transport.sent[0].sequence, 1);
  EXPECT_EQ(transport.sent[1].sequence, 2);
  EXPECT_EQ(transport.sent[0].json, u"{\"type\":\"input_audio_buffer.append\",\"audio\":\"AQEBAQ==\"}");
  EXPECT_EQ(core->PendingInputBytes(), 4u);
  // Muting ends the lease under which the third frame was queued. The next pump discards that
  // frame instead of sending it, so it returns 0 and leaves nothing pending.
  core->Mute(RealtimeMutePolicy::StopPlayback);
  EXPECT_EQ(core->PumpInput(128), 0);
  EXPECT_EQ(core->PendingInputBytes(), 0u);
}

TEST_F(SessionCoreTest, RefusedAppendFaultsAndEndsThePump) {
  Activate();
  const auto lease = core->CaptureLease();
  ASSERT_TRUE(core->TryQueueInput(lease, 1, Frame(4), 16000, 1));
  ASSERT_TRUE(core->TryQueueInput(lease, 2, Frame(4), 16000, 1));
  transport.refuseSends = true;
  // A refused send is not counted, and the fault ends the pump although its budget allowed both
  // frames.
  EXPECT_EQ(core->PumpInput(10), 0);
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::TransportFailure);
}

TEST_F(SessionCoreTest, PlaybackHandOverAndDeviceReports) {
  Activate();
  Reply("resp-1", 100);
  const auto token = core->PlaybackToken();
  // The fill of 5 shows that a read with a stale token silences the caller's block as well as
  // returning 0 samples and submission 0.
  std::vector<float> block(50, 5.0f);
  std::int64_t submission = -1;
  const RealtimePlaybackToken stale{token.SessionEpoch, token.PlaybackEpoch - 1, token.ResponseId};
  EXPECT_EQ(core->ReadPlayback(stale, block, 0, 50, submission), 0);
  EXPECT_EQ(submission, 0);
  EXPECT_EQ(block[0], 0.0f);
  EXPECT_EQ(core->ReadPlayback(token, block, 0, 50, submission), 50);
  EXPECT_EQ(submission, 1);
  EXPECT_FLOAT_EQ(block[0], 1000.0f / 32768.0f);
  // Handing samples over is not yet playing; the phase waits for a report from the device.
  EXPECT_EQ(core->PlaybackPhase(), P::AwaitingDeviceDrain);
  EXPECT_EQ(core->ReadPlayback(token, block, 0, 50, submission), 50);
  EXPECT_EQ(submission, 2);

  // Two submissions were made, so a report that knows only the first is refused.
  EXPECT_FALSE(core->ObservePlayback(token, 1, 1, true, true, 0.2f));  // lags the submissions
  EXPECT_TRUE(core->ObservePlayback(token, 2, 1, true, true, 0.2f));
  EXPECT_FLOAT_EQ(core->MouthRms(), 0.2f);
  EXPECT_EQ(core->PlaybackPhase(), P::Playing);
  EXPECT_FALSE(core->ObservePlayback(token, 2, 1, true, true, 0.2f));  // observation not above the last
  // A level that is not a number counts as silence, and one above 1 is clamped to 1; the report
  // itself is accepted in both cases.
  EXPECT_TRUE(core->ObservePlayback(token, 2, 2, true, true, NAN));
  EXPECT_EQ(core->MouthRms(), 0.0f);
  EXPECT_TRUE(core->ObservePlayback(token, 2, 3, true, true, 3.0f));
  EXPECT_EQ(core->MouthRms(), 1.0f);
  EXPECT_TRUE(core->ObservePlayback(token, 2, 4, false, true, 0.3f));
  EXPECT_EQ(core->MouthRms(), 0.0f);  // level only from what is playing
  EXPECT_EQ(core->PlaybackPhase(), P::AwaitingDeviceDrain);

  Receive(ResponseDone(NextId(), "resp-1"));
  EXPECT_TRUE(core->GenerationCompleted());
  // With the generation finished, a report with both flags false completes the reply.
  EXPECT_TRUE(core->ObservePlayback(token, 2, 5, false, false, 0.0f));
  EXPECT_EQ(core->PlaybackPhase(), P::Completed);
  EXPECT_FALSE(core->PlaybackToken().NamesResponse());
  // The playback epoch has moved on, so late reports carrying the old token cannot match the
  // current one.
  EXPECT_GT(core->PlaybackToken().PlaybackEpoch, token.PlaybackEpoch);
}

TEST_F(SessionCoreTest, ReadPlaybackRangeErrors) {
  std::vector<float> block(4);
  std::int64_t submission = 9;
  // The submission number is reset from 9 to 0 even though the call throws. The token is a default
  // one, so range errors are raised where a stale token alone would just return 0.
  EXPECT_THROW(core->ReadPlayback({}, std::span<float>(), 0, 0, submission), engine::ArgumentOutOfRangeException);
  EXPECT_EQ(submission, 0);
  EXPECT_THROW(core->ReadPlayback({}, block, -1, 1, submission), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(core->ReadPlayback({}, block, 0, -1, submission), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(core->ReadPlayback({}, block, 2, 3, submission), engine::ArgumentOutOfRangeException);
}

TEST_F(SessionCoreTest, MuteDrainingLetsTheReplyPlayOut) {
  Activate();
  Reply("resp-1", 100);
  const auto token = core->PlaybackToken();
  core->Mute(RealtimeMutePolicy::DrainAlreadyReceivedAudio);
  EXPECT_EQ(core->Lifecycle(), L::Muted);
  EXPECT_EQ(core->PlaybackToken(), token);
  EXPECT_EQ(core->BufferedOutputSamples(), 100);
  std::vector<float> block(100);
  std::int64_t submission = 0;
  EXPECT_EQ(core->ReadPlayback(token, block, 0, 100, submission), 100);
  EXPECT_TRUE(core->ObservePlayback(token, submission, 1, true, true, 0.1f));
  // No ResponseDone has arrived. Under a draining mute, what was received before it counts as the
  // whole reply, so running dry completes it.
  EXPECT_TRUE(core->ObservePlayback(token, submission, 2, false, false, 0.0f));
  EXPECT_EQ(core->PlaybackPhase(), P::Completed);

  Build();
  Activate();
  Reply("resp-1", 100);
  // The other policy drops the same 100 samples at once and leaves the reply interrupted.
  core->Mute(RealtimeMutePolicy::StopPlayback);
  EXPECT_EQ(core->PlaybackPhase(), P::Interrupted);
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
}

}  // namespace
}  // namespace oxu::realtime::testing
