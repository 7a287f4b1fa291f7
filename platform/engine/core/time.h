#pragma once
// Frame time as the engine's scripts see it. The player loop fills FrameTime at the start of
// every frame; Time reads the running engine's copy, and its real-time members read the
// engine's clock.
#include <cstdint>

namespace oxu::engine {

struct FrameTime {
  double time = 0.0;               // scaled seconds since start-up, fixed during a frame
  double unscaledTime = 0.0;
  double deltaTime = 0.0;          // scaled time of this frame
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  int frameCount = 0;              // frames begun so far; 1 in the first frame
};

class Time {
 public:
  [[nodiscard]] static float time();
  [[nodiscard]] static double timeAsDouble();
  [[nodiscard]] static float unscaledTime();
  [[nodiscard]] static double unscaledTimeAsDouble();
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static float unscaledDeltaTime();
  [[nodiscard]] static int frameCount();
  [[nodiscard]] static float timeScale();
  // Scales the time of later frames; negative or non-finite values are refused.
  static void set_timeScale(float value);
  // Live clock readings (they move within a frame on a real clock).
  [[nodiscard]] static float realtimeSinceStartup();
  [[nodiscard]] static double realtimeSinceStartupAsDouble();
};

}  // namespace oxu::engine
