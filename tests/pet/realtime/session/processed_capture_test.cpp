/*
 * Checks the adapter that sits between a capture device and the session core. Control runs from
 * the core through the adapter to the device, which is started under a lease, and PCM runs back
 * from the adapter into the core's input queue. The adapter must be bound to a session before
 * capture is enabled, and it belongs to one thread. Submitted buffers come back zeroed in each
 * case tried here, accepted or not.
 */
#include <thread>

#include "pet/realtime/session/processed_capture.h"
#include "platform/engine/base/errors.h"
#include "tests/pet/realtime/support/error_of.h"
#include "session_fixture.h"

namespace oxu::realtime::testing {
namespace {

// Keeps the calls as text in order, with the lease written into the start entry, so that a test
// can compare both at once.
class RecordingDevice final : public IRealtimeProcessedCaptureDevice {
 public:
  void Start(RealtimeCaptureLease lease) override { calls.push_back("Start" + Describe(lease)); }
  void StopAndDiscard() override { calls.push_back("StopAndDiscard"); }
  std::vector<std::string> calls;
};

TEST(RealtimeProcessedCaptureTest, BindAndEnableRules) {
  EXPECT_NE(ErrorOf([] { RealtimeProcessedCapture none(nullptr); }).find("'device'"), std::string::npos);
  RecordingDevice device;
  RealtimeProcessedCapture capture(&device);
  EXPECT_EQ(ErrorOf([&] { capture.SetCaptureEnabled(true, {1, 1}); }), "Bind capture before Start");
  // Enabling without a session stops the device before it reports the error, and no start is
  // recorded.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"StopAndDiscard"}));
  EXPECT_NE(ErrorOf([&] { capture.Bind(nullptr); }).find("'session'"), std::string::npos);

  std::string offThread;
  std::thread([&] {
    // Even disabling is refused off the owner thread. Bind gets a null session here yet reports
    // the thread, so the thread check comes before the argument check.
    offThread = ErrorOf([&] { capture.SetCaptureEnabled(false, {1, 1}); }) + "|" + ErrorOf([&] { capture.Bind(nullptr); });
  }).join();
  EXPECT_EQ(offThread, "CAPTURE_OWNER_THREAD_REQUIRED|CAPTURE_OWNER_THREAD_REQUIRED");
}

class ProcessedCaptureTest : public SessionCoreTest {
 public:
  // The core needs the adapter when it is built and the adapter needs the core, so Bind closes the
  // circle once both exist.
  void SetUp() override {
    capture = std::make_unique<RealtimeProcessedCapture>(&device);
    core = std::make_unique<RealtimeSessionCore>(&transport, capture.get(), &playback, &clock, FixtureVoice(),
                                                 ValidatedAec(), RealtimeUsage::Production,
                                                 RealtimeSessionCore::DefaultInstructions, 48000);
    capture->Bind(core.get());
  }
  RecordingDevice device;
  // Hides the fixture's own capture of the same name; the tests below reach the adapter.
  std::unique_ptr<RealtimeProcessedCapture> capture;
};

TEST_F(ProcessedCaptureTest, ConfirmationStartsTheDeviceUnderTheLease) {
  // Binding again is refused even for the same session.
  EXPECT_EQ(ErrorOf([&] { capture->Bind(core.get()); }), "Capture already bound");
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  Receive(SessionCreated("c"));
  Receive(SessionUpdated("u", u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
  ASSERT_EQ(core->Lifecycle(), RealtimeLifecycle::Active);
  EXPECT_EQ(device.calls.back(), "Start(1,1)");
  EXPECT_TRUE(capture->Enabled());

  std::vector<std::uint8_t> frame(640, 0x5A);
  EXPECT_TRUE(capture->SubmitProcessedPcm({1, 1}, frame));
  EXPECT_EQ(frame, std::vector<std::uint8_t>(640, 0));  // wiped once handed on
  std::vector<std::uint8_t> old(640, 0x5A);
  // The second number is an older capture epoch than the current 1, so the frame is refused but
  // still wiped.
  EXPECT_FALSE(capture->SubmitProcessedPcm({1, 0}, old));
  EXPECT_EQ(old, std::vector<std::uint8_t>(640, 0));
  std::vector<std::uint8_t> offThread(640, 0x5A);
  bool accepted = true;
  // From another thread a submission returns false instead of throwing, and the buffer is wiped
  // all the same.
  std::thread([&] { accepted = capture->SubmitProcessedPcm({1, 1}, offThread); }).join();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(offThread, std::vector<std::uint8_t>(640, 0));
  std::vector<std::uint8_t> second(640, 0x5A);
  EXPECT_TRUE(capture->SubmitProcessedPcm({1, 1}, second));  // sequence 2 follows 1
  // Two accepted frames of 640 bytes; the refused ones in between added nothing.
  EXPECT_EQ(core->PendingInputBytes(), 1280u);

  // A faulting frame still comes back zeroed, and the stop revokes the device's lease.
  std::vector<std::uint8_t> odd(641, 0x5A);
  EXPECT_FALSE(capture->SubmitProcessedPcm({1, 1}, odd));
  EXPECT_EQ(odd, std::vector<std::uint8_t>(641, 0));
  EXPECT_EQ(core->LastDiagnostic(), RealtimeDiagnostic::InvalidAudioFormat);
  EXPECT_FALSE(capture->Enabled());
  // The capture epoch moved from 1 to 2 with the stop, so frames still arriving under the old
  // lease no longer match.
  EXPECT_EQ(capture->Lease(), (RealtimeCaptureLease{1, 2}));
}

}  // namespace
}  // namespace oxu::realtime::testing
