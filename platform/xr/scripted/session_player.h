#pragma once
// SessionPlayer: plays a session into a running engine. Each step takes the next session frame
// (session time frame / frameRate), applies the events due at that time, sets the tracking
// source's status, head and hands, and then runs one engine frame of 1 / frameRate seconds. So
// session frame k is the engine's frame k + 1 on an engine that had not stepped before; with the
// engine on a manual clock the whole replay is deterministic.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/xr/scripted/session.h"
#include "platform/xr/scripted/target_resolver.h"
#include "platform/xr/tracking_source.h"

namespace oxu::xr {

class SessionPlayer {
 public:
  SessionPlayer(engine::Engine& engine, std::shared_ptr<ManualTrackingSource> source, Session session);

  // Asked in the order added; the first that knows a key answers.
  void AddResolver(std::shared_ptr<const TargetResolver> resolver);

  // Plays one frame; false (and nothing done) once every frame was played. A target no resolver
  // knows throws SessionFormatError naming the keyframe
  // ("session.hands.left[3].target: no resolver knows 'button:recenter'").
  bool StepFrame();
  void PlayToEnd();

  [[nodiscard]] const Session& session() const noexcept { return session_; }
  // Frames played so far.
  [[nodiscard]] int framesPlayed() const noexcept { return next_; }
  [[nodiscard]] bool finished() const noexcept { return next_ >= session_.FrameCount(); }

 private:
  void ApplyEvents(double time);
  [[nodiscard]] engine::Vector3 Locate(const HandKeyframe& keyframe, Handedness hand) const;
  // The key's point in tracking space; throws SessionFormatError naming the keyframe's `field`.
  [[nodiscard]] TargetPoint Resolve(const std::string& key, const HandKeyframe& keyframe, Handedness hand,
                                    const char* field) const;

  engine::Engine& engine_;
  std::shared_ptr<ManualTrackingSource> source_;
  Session session_;
  std::vector<std::shared_ptr<const TargetResolver>> resolvers_;
  HeadsetStatus status_;
  std::size_t nextEvent_ = 0;
  int next_ = 0;
};

}  // namespace oxu::xr
