#pragma once
// The summary the app writes after playing a session: how many frames ran, in how many of them
// each tracked hand was tracked (and its skeleton valid), the recentres seen and the final head
// pose. SessionRecorder counts them at the end of every frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/xr/tracked_hand.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"

namespace oxu {

inline constexpr const char* kSessionSummaryFile = "oxu-mock-session-summary.json";

struct HandSummary {
  std::int64_t trackedFrames = 0;
  std::int64_t skeletonValidFrames = 0;
  std::int64_t pinchingFrames = 0;
  OXU_JSON_RECORD(HandSummary, trackedFrames, skeletonValidFrames, pinchingFrames)
};

struct HeadPoseSummary {
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;
  engine::Vector3 eulerAngles;
  OXU_JSON_RECORD(HeadPoseSummary, position, rotation, eulerAngles)
};

struct SessionSummary {
  std::string session;
  std::string sessionFile;
  double frameRate = 0.0;
  std::int64_t frames = 0;
  double engineSeconds = 0.0;  // engine time at the last frame
  HandSummary left;
  HandSummary right;
  std::int32_t recenterCount = 0;
  std::int64_t inputFocusLosses = 0;
  HeadPoseSummary finalHead;
  OXU_JSON_RECORD(SessionSummary, session, sessionFile, frameRate, frames, engineSeconds, left, right, recenterCount,
                  inputFocusLosses, finalHead)
};

class SessionRecorder final : public engine::MonoBehaviour {
 public:
  // After every other behaviour, so it sees the frame's final state.
  static constexpr int DefaultExecutionOrder = 32000;

  [[nodiscard]] const SessionSummary& summary() const noexcept { return summary_; }
  SessionSummary& mutableSummary() noexcept { return summary_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  SessionSummary summary_;
  bool subscribed_ = false;
  std::vector<engine::Ref<xr::TrackedHand>> hands_;  // this frame's hands, in a kept buffer
};

}  // namespace oxu
