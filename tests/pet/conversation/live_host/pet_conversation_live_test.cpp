// The pet's conversation end to end: the workspace pet host bound to a real view, its conversation
// configured by the voice host over the real wire against the loopback gateway on a real socket.
// The microphone streams a spoken recording, the spoken reply plays on the engine's audio and the
// face's mouth follows it while the character shows its speaking motion, a pat during the reply
// shows the pat motion, and the host's interrupt stops the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pet/asset/pet_resources.h"
#include "pet/conversation/live_host/pet_voice_host.h"
#include "pet/host/runtime_pet_host.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/services/resources.h"
#include "platform/realtime_loopback/loopback_speech_gateway.h"
#include "tests/view/view_test_support.h"

namespace oxu::pet {
namespace {

using realtime::RealtimeLifecycle;
using realtime::RealtimePlaybackPhase;

constexpr double kFrame = 1.0 / 72.0;

std::vector<std::uint8_t> Speech(const char* path) {
  auto pcm = capture::PcmFileCapture::ReadFile(path);
  EXPECT_GT(pcm.size(), 16000U) << path;
  return pcm;
}

class PetConversationLiveTest : public oxu::testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    RegisterPetResources(LoadPetResources(OXU_PET_MODEL_DIR));
    audio_ = std::make_unique<engine::AudioOutput>(engine().clock());
    host_ = engine::GameObject::Create("host")->AddComponent<OxuRuntimePetHost>();
    host_->Bind(&view());
    Calibrate();  // the pet shows with the calibrated workspace
    engine().Step(kFrame);
    ASSERT_TRUE(host_->PetRig()->ContactReady());

    loopback::GatewayOptions options;
    options.ReplyPcm = Speech(OXU_REPLY_PCM);
    gateway_ = std::make_unique<loopback::LoopbackSpeechGateway>(options);
    const int port = gateway_->Start();
    voice_ = engine::GameObject::Create("voice host")->AddComponent<OxuPetVoiceHost>();
    ASSERT_TRUE(voice_->Configure(host_->PetConversation(), host_->PetRig(), realtime::RealtimeHostSettings::Loopback(port),
                                  Speech(OXU_CAPTURE_PCM)))
        << host_->PetConversation()->Diagnostic();
  }
  void TearDown() override {
    engine::Resources::Unregister(kDefinitionResource);
    engine::Resources::Unregister(kExpressionsResource);
  }

  // One frame in real time; a finger on the head when `pat`. The frame's time is the real time since
  // the last one (at most 0.1 s), as a host's is: the gateway streams the reply in real time, so the
  // engine's audio must play it in real time too, however slowly a loaded machine runs the frames.
  void Frame(bool pat = false) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    engine().Step(std::clamp(elapsed, kFrame, kLongestFrame));
    OxuWorkspaceHandSample finger;
    finger.reliable = finger.indexReliable = true;
    finger.indexTip = pat ? host_->PetRig()->Anchor(PetZone::Head)->position() : engine::Vector3(9, 9, 9);
    bool left = false;
    bool right = false;
    host_->ConsumeSampledFrame(finger, OxuWorkspaceHandSample{}, engine::Time::realtimeSinceStartupAsDouble(), true,
                               true, true, left, right);
  }
  // Frames until `done` holds or `seconds` of real time have passed: generous deadlines, so that a
  // loaded machine only makes the wait longer.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) Frame();
    return done();
  }
  double EngineSeconds() { return engine::Time::realtimeSinceStartupAsDouble(); }
  OxuPetConversation& Conversation() { return *host_->PetConversation(); }
  realtime::RealtimeSessionCore& Core() { return *Conversation().Session(); }
  OxuCharacterRuntime& Actor() { return *host_->PetRig()->Character(); }
  float MouthWeight() { return host_->PetRig()->Face()->SpeechMouthWeight(); }
  std::string PatMotion() {
    for (const auto& row : *host_->PetRig()->Config()->touchPresentation) {
      if (row && row->reaction == CharacterTouchReaction::HeadPat) return row->bodyMotionId.value_or("");
    }
    return "";
  }
  std::string SpeakingMotion() { return host_->PetRig()->Config()->speakingMotionId.value_or(""); }
  bool GatewayClosed() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gateway_->Stats().OpenConnections > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return gateway_->Stats().OpenConnections == 0 && !voice_->Host()->wire.HasSession();
  }

  static constexpr double kLongestFrame = 0.1;
  std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
  std::unique_ptr<engine::AudioOutput> audio_;
  std::unique_ptr<loopback::LoopbackSpeechGateway> gateway_;
  engine::Ref<OxuRuntimePetHost> host_;
  engine::Ref<OxuPetVoiceHost> voice_;
};

TEST_F(PetConversationLiveTest, TheReplyMovesTheMouthAPatShowsMeanwhileAndTheInterruptStopsIt) {
  ASSERT_FALSE(PatMotion().empty()) << "the asset pats with a motion";
  EXPECT_EQ(Conversation().Diagnostic(), "CONFIGURED_STOPPED");
  ASSERT_TRUE(voice_->Start(true, true));
  EXPECT_EQ(Conversation().Diagnostic(), "SESSION_STARTING");
  ASSERT_TRUE(RunUntil([&] { return Core().Lifecycle() == RealtimeLifecycle::Active; }, 30.0))
      << realtime::DiagnosticName(Core().LastDiagnostic());

  std::vector<float> mouth;
  bool sawPlaying = false;
  bool speakingShown = false;
  bool patShown = false;
  bool mouthMovedDuringPat = false;
  double patUntil = -1.0;  // engine seconds; none yet
  bool replied = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!replied && std::chrono::steady_clock::now() < deadline) {
    // Half a second of a finger resting on the head, once the mouth is well open.
    if (patUntil < 0.0 && !mouth.empty() && mouth.back() > 0.3F) patUntil = EngineSeconds() + 0.5;
    const bool pat = EngineSeconds() < patUntil;
    Frame(pat);
    if (pat) {
      patShown = patShown || Actor().PresentedBodyMotionId() == PatMotion();
      mouthMovedDuringPat = mouthMovedDuringPat || MouthWeight() > 0.0F;
    } else if (Core().PlaybackPhase() == RealtimePlaybackPhase::Playing) {
      speakingShown = speakingShown || Actor().PresentedBodyMotionId() == SpeakingMotion();
    }
    mouth.push_back(MouthWeight());
    sawPlaying = sawPlaying || Core().PlaybackPhase() == RealtimePlaybackPhase::Playing;
    replied = sawPlaying && Core().PlaybackPhase() == RealtimePlaybackPhase::Completed;
  }
  ASSERT_TRUE(replied) << realtime::DiagnosticName(Core().LastDiagnostic()) << " "
                       << Conversation().Player()->Player()->LastError();
  Frame();
  mouth.push_back(MouthWeight());

  const auto stats = gateway_->Stats();
  EXPECT_GE(stats.AppendedBytes, 600 * 32) << "the recording streamed up";
  EXPECT_EQ(stats.RepliesSent, 1);
  // The face's mouth opened with the reply and closed once it had played.
  EXPECT_EQ(mouth.front(), 0.0F);
  EXPECT_GT(*std::max_element(mouth.begin(), mouth.end()), 0.3F);
  EXPECT_EQ(mouth.back(), 0.0F);
  EXPECT_TRUE(speakingShown) << "the speaking motion " << SpeakingMotion() << " showed while the reply played";
  EXPECT_NE(Actor().PresentedBodyMotionId(), SpeakingMotion()) << "and ended with it";
  EXPECT_TRUE(patShown) << "the pat motion " << PatMotion() << " showed during the reply";
  EXPECT_TRUE(mouthMovedDuringPat);
  EXPECT_EQ(Actor().TouchReaction(), CharacterTouchReaction::None) << "the pat completed";
  EXPECT_FALSE(Conversation().OwnsSpeechMouth());
  EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Active);
  EXPECT_EQ(host_->ReadPetForReport().conversationDiagnostic, "SESSION_STARTING");

  host_->Interrupt();
  EXPECT_EQ(Conversation().Diagnostic(), "CONFIGURED_STOPPED");
  EXPECT_EQ(host_->ReadPetForReport().conversationDiagnostic, "CONFIGURED_STOPPED");
  EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Inactive);
  EXPECT_FALSE(Actor().IsHostMouthBoundTo(Conversation().Player().get()));
  EXPECT_TRUE(GatewayClosed());

  // A new authorisation after the interrupt takes the mouth again and talks on a new connection.
  ASSERT_TRUE(voice_->Start(true, true));
  EXPECT_TRUE(Actor().IsHostMouthBoundTo(Conversation().Player().get()));
  ASSERT_TRUE(RunUntil([&] { return Core().Lifecycle() == RealtimeLifecycle::Active; }, 30.0))
      << realtime::DiagnosticName(Core().LastDiagnostic());
  EXPECT_EQ(gateway_->Stats().AcceptedConnections, 2);
  host_->Interrupt();
  EXPECT_EQ(Conversation().Diagnostic(), "CONFIGURED_STOPPED");
  EXPECT_TRUE(GatewayClosed());
}

}  // namespace
}  // namespace oxu::pet
