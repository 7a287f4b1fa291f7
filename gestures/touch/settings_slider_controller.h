#pragma once
// A fingertip adjusting a slider of the layout settings panel: contact acquires the slider for one
// hand, each frame previews the value under the finger, and a reliable release toward the user
// commits it. Only one hand owns a slider at a time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/common/gesture_hand.h"

namespace oxu {

class SettingsSliderFrame {
 public:
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    HandTrackingReliability Reliability = HandTrackingReliability::Reliable;
    std::optional<std::string> SliderKey;
    double NormalizedValue = 0.0;
    bool ControlObserved = false;
    bool ReliableFrontRelease = false;
    bool ReliablyOutside = false;
    std::uint64_t Session = 0;
  };

  explicit SettingsSliderFrame(Fields fields);
  // The same checks as the constructor, but copies `fields` into this frame member by member, so a
  // frame kept from tick to tick reuses its key's storage. On a throw the frame is left unchanged.
  void Assign(const Fields& fields);

  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }
  [[nodiscard]] const std::optional<std::string>& SliderKey() const noexcept { return f_.SliderKey; }
  [[nodiscard]] double NormalizedValue() const noexcept { return f_.NormalizedValue; }
  [[nodiscard]] bool ControlObserved() const noexcept { return f_.ControlObserved; }
  [[nodiscard]] bool ReliableFrontRelease() const noexcept { return f_.ReliableFrontRelease; }
  [[nodiscard]] bool ReliablyOutside() const noexcept { return f_.ReliablyOutside; }
  [[nodiscard]] std::uint64_t Session() const noexcept { return f_.Session; }

 private:
  Fields f_;
};

enum class SettingsSliderEvent : std::int32_t {
  None = 0,
  Acquired = 1,
  Preview = 2,
  Committed = 3,
  Cancelled = 4,
  Rearmed = 5,
  Rejected = 6,
};

struct SettingsSliderResult {
  SettingsSliderEvent Kind = SettingsSliderEvent::None;
  std::optional<std::string> Key;
  std::string Reason;
  std::optional<GestureHand> Owner;
  double Value = 0.0;
};

class SettingsSliderController {
 public:
  static constexpr double MaximumObservationGapSeconds = 0.1;
  static constexpr double MaximumSampleAgeSeconds = 0.1;

  [[nodiscard]] std::optional<GestureHand> Owner() const noexcept { return OwnerHand(owner_); }
  [[nodiscard]] const std::optional<std::string>& Key() const noexcept { return key_; }

  // ArgumentOutOfRangeException "now" for a now that is not finite or negative.
  SettingsSliderResult Update(const SettingsSliderFrame& frame, double now);
  // As above, written over `result` (every member), so a result kept from frame to frame reuses
  // its texts' storage.
  void Update(const SettingsSliderFrame& frame, double now, SettingsSliderResult& result);
  SettingsSliderResult Interrupt(std::string_view reason);

 private:
  struct HandHistory {
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    bool Seen = false;
    bool RequiresExit = false;
  };

  void Ordinary(SettingsSliderEvent kind, std::string_view reason, SettingsSliderResult& result) const;
  void Invalid(int side, std::string_view reason, SettingsSliderResult& result);
  void EndOwnership(SettingsSliderEvent kind, std::string_view reason, SettingsSliderResult& result);

  std::array<HandHistory, 2> hands_{};
  int owner_ = -1;
  std::optional<std::string> key_;
  double clock_ = 0.0;
  double value_ = 0.0;
  std::uint64_t session_ = 0;
};

}  // namespace oxu
