#pragma once
// HandAccess: what the ray side reads of an interaction hand: its data version, pointer pose,
// tracking and finger confidence, index pinch, and its hand-updated callback. The interaction hand
// takes all of it from the raw tracked hand behind its data source, so the data version advances
// once per tracking update and the callback fires with it.
#include <cstdint>
#include <functional>

#include "platform/engine/base/event.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/pose.h"
#include "platform/isdk/hands/hand.h"
#include "platform/xr/tracked_hand.h"

namespace oxu::isdk {

class HandAccess {
 public:
  HandAccess() = default;
  explicit HandAccess(engine::Ref<Hand> hand) : hand_(std::move(hand)) {}
  HandAccess(const HandAccess& other) : hand_(other.hand_) {}
  HandAccess& operator=(const HandAccess& other) {
    hand_ = other.hand_;
    dataSource_ = {};
    return *this;
  }

  [[nodiscard]] const engine::Ref<Hand>& hand() const noexcept { return hand_; }
  [[nodiscard]] bool Exists() const { return static_cast<bool>(hand_); }
  // The raw hand behind the data source, or null. The data source is found once and kept while it
  // lives: every query of every read asks for it.
  [[nodiscard]] xr::TrackedHand* Source() const;

  // -1 without a source.
  [[nodiscard]] std::int32_t CurrentDataVersion() const;
  [[nodiscard]] bool IsConnected() const;
  [[nodiscard]] bool IsTrackedDataValid() const;
  [[nodiscard]] bool IsHighConfidence() const;
  [[nodiscard]] bool IsPointerPoseValid() const;
  [[nodiscard]] bool GetFingerIsHighConfidence(xr::HandFinger finger) const;
  [[nodiscard]] bool GetIndexFingerIsPinching() const;
  [[nodiscard]] float GetFingerPinchStrength(xr::HandFinger finger) const;
  // The system pointer pose in world space while it is valid and the hand connected.
  bool GetPointerPose(engine::Pose& pose) const;

  // The hand-updated callback: called once per tracking update, after the hand took it.
  // Returns 0 (and subscribes nothing) without a source.
  std::uint64_t SubscribeUpdated(std::function<void()> handler) const;
  void UnsubscribeUpdated(std::uint64_t token) const;

 private:
  engine::Ref<Hand> hand_;
  mutable engine::Ref<HandDataSource> dataSource_;
};

// One subscription to a hand's updated callback, for components that follow the hand while
// enabled: Start subscribes once, Stop (also on destruction) unsubscribes.
class HandUpdateSubscription {
 public:
  HandUpdateSubscription() = default;
  HandUpdateSubscription(const HandUpdateSubscription&) = delete;
  HandUpdateSubscription& operator=(const HandUpdateSubscription&) = delete;
  ~HandUpdateSubscription() { Stop(); }

  void Start(const HandAccess& hand, std::function<void()> handler) {
    if (token_ != 0 || !hand.Exists()) return;
    hand_ = hand;
    token_ = hand_.SubscribeUpdated(std::move(handler));
  }
  void Stop() {
    hand_.UnsubscribeUpdated(token_);
    token_ = 0;
  }

 private:
  HandAccess hand_;
  std::uint64_t token_ = 0;
};

}  // namespace oxu::isdk
