#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/stopwatch.h"
#include "platform/engine/core/time.h"

namespace oxu::engine {
namespace {

TEST(FrameTime, AdvancesPerStepWithScaledAndUnscaledTimeAndTheClockFollowingFrames) {
  auto clock = std::make_shared<ManualClock>();
  Engine engine(clock);
  engine.Play();
  EXPECT_EQ(Time::frameCount(), 0);
  engine.Step(0.25);
  engine.Step(0.5);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 0.75);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5F);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 0.75);

  Time::set_timeScale(0.5F);
  engine.Step(1.0);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.25);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5F);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0F);
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 1.75);

  clock->Advance(0.125);  // real time moves within a frame; frame time does not
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 1.875);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.25);
}

TEST(FrameTime, RefusesBadStepsAndScales) {
  Engine engine;
  EXPECT_THROW(engine.Step(0.1), InvalidOperationException);
  engine.Play();
  for (const double bad : {-0.1, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(engine.Step(bad), ArgumentOutOfRangeException) << bad;
    EXPECT_THROW(Time::set_timeScale(static_cast<float>(bad)), ArgumentOutOfRangeException) << bad;
  }
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_THROW(Engine second, InvalidOperationException);
}

TEST(ManualClockTest, IsMonotonicAndStopwatchReadsItsTimestamps) {
  auto clock = std::make_shared<ManualClock>(false);
  Engine engine(clock);
  engine.Play();
  engine.Step(1.0);
  EXPECT_EQ(clock->RealtimeSeconds(), 0.0);  // not following frames

  const std::int64_t before = Stopwatch::GetTimestamp();
  Stopwatch watch = Stopwatch::StartNew();
  clock->Advance(0.25);
  clock->Advance(-1.0);
  clock->Set(0.1);
  EXPECT_EQ(Stopwatch::GetTimestamp() - before, Stopwatch::Frequency() / 4);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 250);
  watch.Stop();
  clock->Set(2.0);
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 0.25);
}

TEST(Engines, NoEngineMeansTimeIsUnavailableButStopwatchesStillWork) {
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
  EXPECT_THROW((void)Time::time(), InvalidOperationException);
  EXPECT_GT(Stopwatch::Frequency(), 0);
}

}  // namespace
}  // namespace oxu::engine
