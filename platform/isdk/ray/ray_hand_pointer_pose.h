#pragma once
// HandPointerPose: a transform that follows an interaction hand's system pointer pose, moved on
// every hand update (plus a local offset). `updateLag` holds it that many updates behind the
// hand, as a pose provider that updates late would; a test uses it to make the pose not current.
#include <array>
#include <cstdint>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/math/pose.h"
#include "platform/isdk/ray/ray_hand_access.h"

namespace oxu::isdk {

class HandPointerPose final : public engine::MonoBehaviour {
 public:
  static constexpr int kMaximumLag = 7;

  void Configure(engine::Ref<Hand> hand, const engine::Pose& offset);
  [[nodiscard]] const HandAccess& hand() const noexcept { return hand_; }

  // Active and enabled while the hand reports a valid pointer pose.
  [[nodiscard]] bool Active() const;
  [[nodiscard]] int updateLag() const noexcept { return lag_; }
  // Clamped to 0..kMaximumLag.
  void set_updateLag(int updates) noexcept;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnHandUpdated();

  HandAccess hand_;
  HandUpdateSubscription updates_;
  engine::Pose offset_ = engine::Pose::identity;
  int lag_ = 0;
  // The latest poses, newest at `newest_`; `filled_` of them are real.
  std::array<engine::Pose, kMaximumLag + 1> history_{};
  int newest_ = 0;
  int filled_ = 0;
};

}  // namespace oxu::isdk
