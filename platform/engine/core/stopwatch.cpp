#include "platform/engine/core/stopwatch.h"

#include "platform/engine/core/engine.h"

namespace oxu::engine {
namespace {

const Clock& ActiveClock() {
  static const SystemClock fallback;
  Engine* engine = Engine::TryCurrent();
  return engine != nullptr ? engine->clock() : static_cast<const Clock&>(fallback);
}

}  // namespace

std::int64_t Stopwatch::GetTimestamp() { return ActiveClock().Timestamp(); }
std::int64_t Stopwatch::Frequency() { return ActiveClock().Frequency(); }

Stopwatch Stopwatch::StartNew() {
  Stopwatch watch;
  watch.Start();
  return watch;
}

void Stopwatch::Start() {
  if (running_) return;
  startedAt_ = GetTimestamp();
  running_ = true;
}

void Stopwatch::Stop() {
  if (!running_) return;
  accumulated_ += GetTimestamp() - startedAt_;
  running_ = false;
}

void Stopwatch::Reset() {
  accumulated_ = 0;
  running_ = false;
}

void Stopwatch::Restart() {
  Reset();
  Start();
}

std::int64_t Stopwatch::ElapsedTicks() const { return accumulated_ + (running_ ? GetTimestamp() - startedAt_ : 0); }

double Stopwatch::ElapsedSeconds() const {
  return static_cast<double>(ElapsedTicks()) / static_cast<double>(Frequency());
}

std::int64_t Stopwatch::ElapsedMilliseconds() const {
  return static_cast<std::int64_t>(ElapsedSeconds() * 1000.0);
}

}  // namespace oxu::engine
