// The audio stand-in: clips, the DSP clock on the engine's clock, and sources playing, pausing,
// finishing and sampling their output in step with it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_tone.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "tests/platform/json/error_message.h"

namespace oxu::engine {
namespace {

using json::testing::ErrorMessage;

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : engine_(clock_) { engine_.Play(); }

  Ref<AudioSource> MakeSource(std::shared_ptr<AudioClip> clip) {
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_clip(std::move(clip));
    return source;
  }

  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  Engine engine_;
  AudioOutput output_{*clock_};
};

TEST(AudioClipTest, HoldsInterleavedDataWhileLoaded) {
  EXPECT_EQ(ErrorMessage<ArgumentException>([] { (void)AudioClip::Create("c", 0, 1, 48000); }), "lengthSamples");
  EXPECT_EQ(ErrorMessage<ArgumentException>([] { (void)AudioClip::Create("c", 10, 0, 48000); }), "channels");
  EXPECT_EQ(ErrorMessage<ArgumentException>([] { (void)AudioClip::Create("c", 10, 2, 0); }), "frequency");

  auto clip = AudioClip::Create("stereo", 4, 2, 24000);
  EXPECT_FLOAT_EQ(clip->length(), 4.0F / 24000.0F);
  const std::array<float, 4> frames{0.1F, -0.1F, 0.2F, -0.2F};
  EXPECT_TRUE(clip->SetData(frames, 2));
  EXPECT_FALSE(clip->SetData(frames, 3));  // would run past the end
  EXPECT_FLOAT_EQ(clip->SampleAt(3, 1), -0.2F);
  std::array<float, 2> one{};
  EXPECT_TRUE(clip->GetData(one, 2));
  EXPECT_FLOAT_EQ(one[1], -0.1F);

  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
  EXPECT_FLOAT_EQ(clip->SampleAt(3, 1), 0.0F);
  EXPECT_FALSE(clip->GetData(one, 2));
  EXPECT_TRUE(clip->LoadAudioData());
  EXPECT_FLOAT_EQ(clip->SampleAt(3, 1), -0.2F);
}

TEST_F(AudioTest, TheDspClockRunsWithTheEngineInWholeSamplesAndCanStall) {
  EXPECT_EQ(ErrorMessage<InvalidOperationException>([&] { AudioOutput second(*clock_); }), "AUDIO_OUTPUT_RUNNING");
  engine_.Step(0.5);
  EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 0.5);
  engine_.Step(1.0 / 72.0);
  EXPECT_DOUBLE_EQ(AudioSettings::dspTime() * 48000.0, std::floor((0.5 + 1.0 / 72.0) * 48000.0));
  output_.SetStalled(true);
  const double stalledAt = AudioSettings::dspTime();
  engine_.Step(2.0);
  EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), stalledAt);
  output_.SetStalled(false);
  engine_.Step(0.25);
  EXPECT_NEAR(AudioSettings::dspTime(), stalledAt + 0.25, 1.0 / 48000.0);
  int length = 0, buffers = 0;
  AudioSettings::GetDSPBufferSize(length, buffers);
  EXPECT_EQ(length, 1024);
  EXPECT_EQ(buffers, 4);
}

TEST_F(AudioTest, ASourcePlaysPausesAndStopsAtTheEndOfItsClip) {
  auto source = MakeSource(MakeToneClip("tone", 96000, 1, 48000, 440.0F, 0.5F));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 0);
  engine_.Step(0.5);
  EXPECT_EQ(source->timeSamples(), 24000);
  EXPECT_FLOAT_EQ(source->time(), 0.5F);
  source->Pause();
  engine_.Step(0.25);
  EXPECT_EQ(source->timeSamples(), 24000);
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  engine_.Step(0.5);
  EXPECT_EQ(source->timeSamples(), 48000);
  engine_.Step(1.0);  // past the end of the two-second clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 0);

  // A position set before Play is where it starts.
  source->set_timeSamples(48000);
  source->Play();
  engine_.Step(0.25);
  EXPECT_EQ(source->timeSamples(), 60000);
  source->Stop();
  EXPECT_EQ(source->timeSamples(), 0);

  // A looping source wraps.
  source->set_loop(true);
  source->Play();
  engine_.Step(2.5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 24000);
}

TEST_F(AudioTest, TheListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
  auto clip = MakeToneClip("tone", 96000, 1, 48000, 440.0F, 0.5F);
  auto held = MakeSource(clip);
  auto free = MakeSource(clip);
  free->set_ignoreListenerPause(true);
  held->Play();
  free->Play();
  engine_.Step(0.25);
  AudioListener::set_pause(true);
  EXPECT_TRUE(AudioListener::pause());
  engine_.Step(0.5);
  EXPECT_EQ(held->timeSamples(), 12000);
  EXPECT_EQ(free->timeSamples(), 36000);
  std::array<float, 64> window{};
  held->GetOutputData(window, 0);
  EXPECT_EQ(window, (std::array<float, 64>{}));
  AudioListener::set_pause(false);
  engine_.Step(0.25);
  EXPECT_EQ(held->timeSamples(), 24000);
}

TEST_F(AudioTest, OutputDataIsTheNewestPlayedSamplesScaledByVolume) {
  auto clip = MakeToneClip("tone", 48000, 2, 48000, 375.0F, 0.5F);
  auto source = MakeSource(clip);
  source->set_volume(0.5F);
  source->Play();
  engine_.Step(0.1);  // 4800 frames played
  std::vector<float> window(512);
  source->GetOutputData(window, 1);
  for (int i = 0; i < 512; ++i) {
    EXPECT_FLOAT_EQ(window[static_cast<std::size_t>(i)], 0.5F * clip->SampleAt(4800 - 512 + i, 1)) << i;
  }
  double sum = 0.0;
  for (float x : window) sum += x * x;
  EXPECT_NEAR(std::sqrt(sum / 512.0), 0.25 / std::sqrt(2.0), 0.01);

  source->set_mute(true);
  source->GetOutputData(window, 0);
  EXPECT_EQ(window, std::vector<float>(512));
  source->set_mute(false);
  source->GetOutputData(window, 2);  // no such channel
  EXPECT_EQ(window, std::vector<float>(512));
  clip->UnloadAudioData();  // an unloaded clip plays silence
  source->GetOutputData(window, 0);
  EXPECT_EQ(window, std::vector<float>(512));
}

TEST_F(AudioTest, ScheduledSourcesStartOnTheDspClockAndVoicesRunOut) {
  auto clip = MakeToneClip("tone", 4800, 1, 24000, 300.0F, 0.5F);
  auto source = MakeSource(clip);
  source->PlayScheduled(AudioSettings::dspTime() + 0.1);
  EXPECT_TRUE(source->isPlaying());
  engine_.Step(0.05);
  EXPECT_EQ(source->timeSamples(), 0);
  engine_.Step(0.1);
  EXPECT_EQ(source->timeSamples(), 1200);  // 0.05 s past its start at 24 kHz

  output_.Reconfigure({48000, 1024, 4, 1}, false);
  auto second = MakeSource(clip);
  second->Play();
  EXPECT_FALSE(source->isVirtual());
  EXPECT_TRUE(second->isVirtual());
  engine_.Step(0.01);
  std::array<float, 32> window{};
  second->GetOutputData(window, 0);
  EXPECT_EQ(window, (std::array<float, 32>{}));
}

TEST(AudioSourceWithoutOutputTest, NothingPlays) {
  Engine engine(std::make_shared<ManualClock>());
  engine.Play();
  auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->set_clip(MakeToneClip("tone", 4800, 1, 48000, 300.0F, 0.5F));
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 0.0);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(ErrorMessage<InvalidOperationException>([] { AudioListener::set_pause(true); }),
            "AUDIO_OUTPUT_NOT_RUNNING");
}

}  // namespace
}  // namespace oxu::engine
