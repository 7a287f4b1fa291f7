#pragma once
// The pet's touch model: per frame it debounces each hand's contact zone, measures stroke movement
// on the head, and resolves both hands into at most one running reaction (pat, stroke or tap) with
// an owner hand and a token. Engine-free; main thread only.
#include <cstdint>

#include "pet/touch/character_touch_frame.h"
#include "pet/touch/character_touch_reaction.h"
#include "pet/touch/character_touch_settings.h"
#include "pet/touch/character_touch_zone.h"

namespace oxu {

class CharacterTouchState {
 public:
  // One hand's debounce and stroke tracking.
  struct Hand {
    CharacterTouchZone zone = CharacterTouchZone::None;       // debounced zone
    CharacterTouchZone candidate = CharacterTouchZone::None;  // zone of the latest sample
    CharacterTouchPhase phase = CharacterTouchPhase::None;    // what happened to zone in the latest frame
    bool blocked = false;      // must lift off the pet before it counts again
    bool entered = false;      // entered a zone in the latest frame
    bool strokeBegan = false;  // a stroke began in the latest frame
    bool stroke = false;       // a stroke is under way
    bool hasPoint = false;     // point holds the previous head sample
    double candidateAt = 0.0;  // sample time at which candidate last changed
    double pointAt = 0.0;
    double distance = 0.0;       // path length counted towards a stroke
    double movingSeconds = 0.0;  // moving time counted towards a stroke
    double lastMovement = 0.0;   // sample time of the last counted movement, or of entering the head
    CharacterTouchPoint point;

    void Clear(bool block) noexcept;
    [[nodiscard]] bool Strokes() const noexcept { return zone == CharacterTouchZone::Head && stroke; }
    // A stroke without counted movement for longer than the pause is forgotten.
    void ExpireStroke(double time, const CharacterTouchSettings& settings) noexcept;
    void Step(const CharacterTouchSample& sample, double time, const CharacterTouchSettings& settings) noexcept;

   private:
    void ChangeZone(CharacterTouchZone next, double time) noexcept;
    void MeasureStroke(const CharacterTouchSample& sample, double time, const CharacterTouchSettings& settings) noexcept;
  };

  // The settings are copied and validated; their errors propagate.
  explicit CharacterTouchState(const CharacterTouchSettings& settings = {});

  [[nodiscard]] CharacterTouchReaction Reaction() const noexcept { return reaction_; }
  [[nodiscard]] CharacterTouchHand Owner() const noexcept { return owner_; }
  // Why the last reaction ended; None while one runs.
  [[nodiscard]] CharacterTouchEnd EndReason() const noexcept { return endReason_; }
  [[nodiscard]] CharacterTouchToken Token() const noexcept { return {generation_}; }
  [[nodiscard]] bool HasContact() const noexcept;
  [[nodiscard]] const CharacterTouchSettings& Settings() const noexcept { return settings_; }

  // For Left or Right; any other value throws ArgumentOutOfRangeException "hand".
  [[nodiscard]] CharacterTouchZone Zone(CharacterTouchHand hand) const;
  [[nodiscard]] CharacterTouchPhase Phase(CharacterTouchHand hand) const;
  [[nodiscard]] bool RequiresRelease(CharacterTouchHand hand) const;
  [[nodiscard]] const Hand& HandState(CharacterTouchHand hand) const;

  // One frame at currentTime; true when the frame was accepted. An accepted current time runs the
  // timers even when the frame itself is refused.
  bool Consume(const CharacterTouchFrame& frame, double currentTime);
  // Advances time without a frame; a time that is not finite or goes back changes nothing.
  void Tick(double currentTime);
  // Ends the running reaction early (Completed) when token is the current one.
  bool Complete(CharacterTouchToken token);
  // Ends everything with reason and blocks both hands until they lift off.
  void Interrupt(CharacterTouchEnd reason);
  // Replaces the two one-shot lengths; invalid lengths throw and change nothing.
  void SetOneShotDurations(float headPatSeconds, float bodyTapSeconds);

 private:
  [[nodiscard]] bool AcceptTime(double currentTime) noexcept;
  [[nodiscard]] bool AcceptFrame(const CharacterTouchFrame& frame) const noexcept;
  void RunTimers();
  void Resolve();
  // Hands over, upgrades, keeps or ends the running reaction; true when it keeps running.
  bool ContinueReaction();
  void StartReaction();
  void Start(CharacterTouchReaction reaction, int owner) noexcept;
  void End(CharacterTouchEnd reason) noexcept;
  [[nodiscard]] static int IndexOf(CharacterTouchHand hand);

  CharacterTouchSettings settings_;
  Hand hands_[2];
  std::int64_t lastSequence_ = -1;
  std::int64_t generation_ = 0;
  double lastSample_;
  double now_;
  double reactionAt_ = 0.0;
  bool hasSample_ = false;
  CharacterTouchReaction reaction_ = CharacterTouchReaction::None;
  CharacterTouchHand owner_ = CharacterTouchHand::None;
  CharacterTouchEnd endReason_ = CharacterTouchEnd::None;
};

}  // namespace oxu
