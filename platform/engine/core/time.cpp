#include "platform/engine/core/time.h"

#include "platform/engine/core/engine.h"

namespace oxu::engine {

float Time::time() { return static_cast<float>(Engine::Current().frameTime().time); }
double Time::timeAsDouble() { return Engine::Current().frameTime().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().frameTime().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Engine::Current().frameTime().unscaledTime; }
float Time::deltaTime() { return static_cast<float>(Engine::Current().frameTime().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().frameTime().unscaledDeltaTime); }
int Time::frameCount() { return Engine::Current().frameTime().frameCount; }
float Time::timeScale() { return static_cast<float>(Engine::Current().frameTime().timeScale); }
void Time::set_timeScale(float value) { Engine::Current().set_timeScale(value); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return Engine::Current().clock().RealtimeSeconds(); }

}  // namespace oxu::engine
