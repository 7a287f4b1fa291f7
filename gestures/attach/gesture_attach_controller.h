#pragma once
// Palm attach: an open palm held still on a card for three seconds attaches the card to the hand;
// a closed fist held over a drop target commits it there. The single layout transaction lives in the
// owned arbiter; this controller turns frames into arbiter calls and reports one event per call.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/attach/gesture_attach_frame.h"
#include "gestures/attach/gesture_state_arbiter.h"

namespace oxu {

class GestureAttachController {
 public:
  enum class TriggerPose : std::int32_t { None = 0, OpenPalm = 1, ClosedFist = 2 };

  explicit GestureAttachController(std::optional<GestureAttachOptions> options = std::nullopt);

  [[nodiscard]] const GestureAttachOptions& Options() const noexcept { return options_; }
  [[nodiscard]] GestureAttachSnapshot Snapshot() const;
  [[nodiscard]] GestureAttachSnapshot Current() const { return Snapshot(); }
  // Snapshot() written over a record the caller keeps: every field is overwritten, and its texts
  // reuse their storage while they stay present.
  void Snapshot(GestureAttachSnapshot& into) const;
  // Snapshot().Phase and Snapshot().Owner alone, without copying the texts.
  [[nodiscard]] GestureAttachPhase Phase() const;
  [[nodiscard]] std::optional<GestureHand> Owner() const noexcept;

  // now = the later of the controller's clock and the frame's time.
  GestureAttachEvent Update(const GestureAttachFrame& frame);
  GestureAttachEvent Update(const GestureAttachFrame& frame, double nowSeconds);
  // A missing frame is answered with a rejected event rather than an error.
  GestureAttachEvent Update(const GestureAttachFrame* frame, double nowSeconds);
  GestureAttachEvent AdvanceTime(double nowSeconds);
  GestureAttachEvent Interrupt(GestureCancellationReason reason, double nowSeconds);
  GestureAttachEvent SetContext(std::uint64_t newWorkspaceRevision, std::uint64_t newCalibrationEpoch,
                                double nowSeconds);
  // ArgumentOutOfRangeException "hand" for an undefined hand.
  [[nodiscard]] std::string EligibilityFor(GestureHand hand) const;
  // The same code without a copy, for callers that keep it in a buffer of their own.
  [[nodiscard]] std::string_view EligibilityCode(GestureHand hand) const;

 private:
  struct HandMemory {
    double CooldownUntil = 0.0;
    bool MustExitPose = false;
    TriggerPose ReleasePose = TriggerPose::None;
    TriggerPose LatestReliablePose = TriggerPose::None;
    std::optional<double> SourceExitStarted;
  };

  [[nodiscard]] GestureAttachSnapshot SnapshotWith(GestureAttachPhase phase) const;
  void FillSnapshot(GestureAttachPhase phase, GestureAttachSnapshot& s) const;
  [[nodiscard]] GestureAttachEvent Make(GestureAttachEventKind kind, std::string_view reason) const;
  [[nodiscard]] bool IsOwner(GestureHand hand) const { return lease_ && lease_->OwnerHand() == hand; }
  [[nodiscard]] std::optional<LayoutTransactionPhase> LayoutPhase() const;

  GestureAttachEvent RejectOwnerData(const GestureAttachFrame& frame, double now, std::string_view reason);
  void RememberPose(const GestureAttachFrame& frame, const HandTrackingSnapshot& previous, double gap);
  GestureAttachEvent UpdateWithLease(const GestureAttachFrame& frame, const GestureDirective& directive, double gap);
  GestureAttachEvent UpdateHolding(const GestureAttachFrame& frame);
  GestureAttachEvent UpdateTiming(const GestureAttachFrame& frame);
  GestureAttachEvent TryBegin(const GestureAttachFrame& frame);
  // Empty on success, else the arbiter's reason; `changed` tells whether the target moved.
  std::string RefreshTarget(const GestureAttachFrame& frame, bool& changed);
  GestureAttachEvent CancelFor(GestureCancellationReason reason, std::string_view detail, double time);
  GestureAttachEvent EndCancelled(const GestureDirective& directive, std::string_view detail);
  void Release(double time);
  void ClearStableTimers() {
    fistStarted_.reset();
    targetStarted_.reset();
  }

  GestureAttachOptions options_;
  GestureStateArbiter arbiter_;
  std::array<HandMemory, 2> hands_{};
  LayoutLeasePtr lease_;
  GesturePoint timingOrigin_;
  GesturePoint proxy_;
  double timingStarted_ = 0.0;
  double timingProgress_ = 0.0;
  double clock_ = 0.0;
  std::optional<double> fistStarted_;
  std::optional<double> targetStarted_;
  std::optional<std::string> target_;
  std::uint64_t workspaceRevision_ = 1;
  std::uint64_t calibrationEpoch_ = 1;
};

}  // namespace oxu
