#pragma once
// Natural hand-sweep scroll: a hand touching a scrollable source and sweeping along its scroll axis
// scrolls it by the distance moved. Every displacement is taken relative to the surface and relative
// to the head and only the part both agree on counts, so moving the head, or a panel that moves with
// the head, scrolls nothing. One hand owns the scroll at a time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/scroll/gesture_scroll_frame.h"

namespace oxu {

class GestureScrollController {
 public:
  struct MotionBasis {
    GesturePoint Right;
    GesturePoint Up;
    GesturePoint Forward;
    [[nodiscard]] GesturePoint Local(const GesturePoint& p) const noexcept;
    [[nodiscard]] GesturePoint World(const GesturePoint& l) const noexcept;
  };

  explicit GestureScrollController(std::optional<GestureScrollOptions> options = std::nullopt);

  [[nodiscard]] const GestureScrollOptions& Options() const noexcept { return options_; }
  [[nodiscard]] GestureScrollSnapshot Snapshot() const;
  // The owning hand and its source, read without copying a snapshot (a per-frame query).
  [[nodiscard]] std::optional<GestureHand> Owner() const noexcept {
    return owner_ >= 0 ? std::optional<GestureHand>(static_cast<GestureHand>(owner_)) : std::nullopt;
  }
  [[nodiscard]] std::string_view OwnerSource() const noexcept {
    return owner_ >= 0 && hands_[static_cast<std::size_t>(owner_)].Source ? std::string_view(*hands_[static_cast<std::size_t>(owner_)].Source)
                                                                          : std::string_view();
  }
  // Snapshot().Phase and Snapshot().Source alone; the source is the recogniser's own, valid until
  // its next update.
  [[nodiscard]] GestureScrollPhase Phase() const noexcept;
  [[nodiscard]] const std::optional<std::string>& ShownSource() const noexcept;

  GestureScrollResult Update(const GestureScrollFrame& frame);
  // ArgumentOutOfRangeException "now" for a now that is not finite or negative.
  GestureScrollResult Update(const GestureScrollFrame& frame, double now);
  // Update's result in the recogniser's own kept record (its source keeps its storage from frame
  // to frame): valid until the next step or interruption.
  const GestureScrollResult& Step(const GestureScrollFrame& frame, double now);
  // Ends everything; an absent reason becomes "CONTEXT_CHANGED". The result's reason is the
  // controller's copy of it, valid until the next interruption.
  GestureScrollResult Interrupt(std::optional<std::string_view> reason = std::nullopt);

 private:
  using Kind = GestureScrollEventKind;
  using Termination = GestureScrollTermination;
  using Fields = GestureScrollFrame::Fields;

  struct HandState {
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    bool HasSample = false;
    bool Candidate = false;
    std::optional<std::string> Source;
    std::uint64_t Geometry = 0;
    GesturePoint MotionStart;
    GesturePoint HeadStart;
    GesturePoint SurfaceStart;
    GesturePoint Axis;
    GesturePoint SecondaryAxis;
    std::string MotionIdentity;
    double MainTravelOffset = 0.0;
    double SecondaryTravelOffset = 0.0;
    bool HasSecondary = false;
    GesturePoint PreviousWrist;
    GesturePoint PreviousMotion;
    GesturePoint PreviousHead;
    GesturePoint PreviousSurface;
    bool Compensated = false;
    MotionBasis PreviousHeadBasis;
    MotionBasis PreviousSurfaceBasis;
    double MainCompensatedTravel = 0.0;
    double SecondaryCompensatedTravel = 0.0;
    bool Rearm = false;
    double CooldownUntil = 0.0;
    std::optional<double> ExitStarted;
  };

  // Suppression a check imposes whatever the state.
  struct Forced {
    bool Tap;
    bool Attach;
  };

  // Each builds its result in the hand's kept record, every field written, and hands it back.
  GestureScrollResult& Ordinary(int hand, Kind kind, std::string_view reason, Forced forced = Forced{false, false});
  GestureScrollResult& Invalid(int hand, Kind kind, std::string_view reason, Forced forced = Forced{false, false});
  GestureScrollResult& End(Kind kind, std::string_view reason, Termination termination, bool suppressAttach = true);
  GestureScrollResult& Sweep(int hand, const Fields& f, const GesturePoint& motion);
  GestureScrollResult& InterruptInPlace(std::optional<std::string_view> reason);
  // Snapshot() written over `s`, every field.
  void FillSnapshot(GestureScrollSnapshot& s) const;

  [[nodiscard]] bool WantsCompensation(const HandState& hand, const Fields& f) const;
  [[nodiscard]] static std::optional<MotionBasis> HeadBasis(const Fields& f);
  [[nodiscard]] static std::optional<MotionBasis> SurfaceBasis(const Fields& f);
  [[nodiscard]] static double RigidTravel(const HandState& hand, const GesturePoint& axis, double offset,
                                          const GesturePoint& motion, const GesturePoint& head,
                                          const GesturePoint& surface);
  [[nodiscard]] static double RigidIncrement(const HandState& hand, const GesturePoint& axis, const Fields& f,
                                             const GesturePoint& motion);
  [[nodiscard]] static double CompensatedIncrement(const HandState& hand, const GesturePoint& axis, const Fields& f,
                                                   const GesturePoint& motion);
  void BeginCandidate(HandState& hand, const Fields& f, const GesturePoint& motion);
  void Rebase(HandState& hand, const Fields& f, const GesturePoint& motion, bool keepTravel);
  static void UpdatePrevious(HandState& hand, const Fields& f, const GesturePoint& motion);
  static void ForgetContact(HandState& hand) {
    hand.Source.reset();
    hand.Candidate = false;
  }

  std::array<HandState, 2> hands_{};
  GestureScrollOptions options_;
  // The hand a snapshot describes: the owner, else the last hand unless only the other is a candidate.
  [[nodiscard]] int ShownHand() const noexcept;

  int owner_ = -1;
  int lastHand_ = 0;
  std::int32_t direction_ = 0;
  bool secondary_ = false;
  double peak_ = 0.0;
  double clock_ = 0.0;
  std::uint64_t revision_ = 0;
  std::string interruptReason_;
  // Results are built in a kept record per hand (a record shared by both would give up its
  // source's storage whenever the hands alternate) and one for interruptions.
  std::array<GestureScrollResult, 2> results_{};
  GestureScrollResult interrupted_;
};

}  // namespace oxu
