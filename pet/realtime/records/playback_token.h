#pragma once
// The stamp of one reply being played; an absent response identifier means nothing is to play.
#include <cstdint>
#include <optional>

#include "pet/realtime/records/text.h"

namespace oxu::realtime {

struct RealtimePlaybackToken {
  std::int64_t SessionEpoch = 0;
  std::int64_t PlaybackEpoch = 0;
  // Absent and empty are different identifiers.
  std::optional<Text> ResponseId;

  [[nodiscard]] bool NamesResponse() const noexcept { return ResponseId.has_value(); }
  friend bool operator==(const RealtimePlaybackToken&, const RealtimePlaybackToken&) = default;
};

}  // namespace oxu::realtime
