/*
 * Wires a core to fakes that the fixture owns and moves it along by feeding it service events as
 * JSON. Build remembers the instructions so that Activate can echo them in the confirmation, and
 * event ids come from a counter that restarts with each core.
 */
#pragma once
// A session core over recording collaborators, with helpers that drive it to the states under test.
#include <gtest/gtest.h>

#include <memory>

#include "pet/realtime/session/session_core.h"
#include "tests/pet/realtime/support/service_events.h"
#include "tests/pet/realtime/support/session_fakes.h"

namespace oxu::realtime::testing {

// The voice id must stay equal to the literal that Activate sends back in session.updated. The
// enrollment target is copied from Model so that the two agree.
inline RealtimeVoiceBinding FixtureVoice() {
  RealtimeVoiceBinding voice;
  voice.Kind = RealtimeVoiceKind::Clone;
  voice.Region = u"cn-beijing";
  voice.WorkspaceId = u"fixture-workspace";
  voice.Model = u"qwen-audio-3.1-realtime-plus";
  voice.VoiceId = u"fixture-clone";
  voice.EnrollmentTargetModel = voice.Model;
  voice.Ready = true;
  return voice;
}

inline RealtimeAecCapability ValidatedAec() {
  return RealtimeAecCapability{RealtimeAecKind::DeviceValidated, true, true, u"device-validation-1"};
}

class SessionCoreTest : public ::testing::Test {
 public:
  // Replaces only the core and the id counter. Failure flags, recorded calls and the clock carry
  // over, so a test that builds again must reset them itself.
  void Build(std::optional<RealtimeAecCapability> aec = ValidatedAec(), Text instructions = RealtimeSessionCore::DefaultInstructions,
             RealtimeUsage usage = RealtimeUsage::Production, int capacity = RealtimeSessionCore::DefaultOutputCapacitySamples) {
    // Copied before the parameter is moved into the core below.
    instructions_ = instructions;
    eventCounter_ = 0;
    core = std::make_unique<RealtimeSessionCore>(&transport, &capture, &playback, &clock, FixtureVoice(), std::move(aec),
                                                 usage, std::move(instructions), capacity);
  }
  void SetUp() override { Build(); }

  // Start, session.created and its confirmation: Active with the microphone on.
  void Activate() {
    core->SetEnvironment(true, true);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(core->Start());
    Receive(SessionCreated(NextId()));
    Receive(SessionUpdated(NextId(), u"fixture-clone", instructions_));
    ASSERT_EQ(core->Lifecycle(), RealtimeLifecycle::Active) << DiagnosticName(core->LastDiagnostic());
  }
  // Reads the epoch at the moment of the call, so events sent this way are never stale.
  void Receive(const Text& json) { core->Receive(core->SessionEpoch(), json); }
  std::string NextId() { return "evt-" + std::to_string(++eventCounter_); }
  // Adopts reply `responseId` and buffers `samples` samples of it.
  void Reply(const std::string& responseId, int samples) {
    Receive(ResponseCreated(NextId(), responseId));
    if (samples > 0) Receive(AudioDeltaOf(NextId(), responseId, samples));
  }

  // Declared before the fakes that hold a reference to it. The core comes after all of them, so it
  // is destroyed while its raw pointers are still valid.
  CallLog log;
  RecordingTransport transport{log};
  RecordingCapture capture{log};
  RecordingPlayback playback{log};
  ManualRealtimeClock clock;
  std::unique_ptr<RealtimeSessionCore> core;

 private:
  Text instructions_;
  int eventCounter_ = 0;
};

}  // namespace oxu::realtime::testing
