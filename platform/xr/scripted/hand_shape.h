#pragma once
// HandShape: what a synthetic hand is doing, as per-finger curls. Curl 0 is a straight finger and
// 1 fully curled into the palm; for the thumb 0 is spread away from the index finger and 1 wrapped
// across the curled index and middle fingers. A pinch brings the thumb tip to the index tip.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xr/handedness.h"

namespace oxu::xr {

struct HandShape {
  std::array<float, kFingerCount> curls{};
  bool pinch = false;

  // The named shapes: "open", "fist", "point", "pinch", "relaxed"; nullopt for any other name.
  [[nodiscard]] static std::optional<HandShape> Named(std::string_view name);
  // The names Named knows, for error messages.
  [[nodiscard]] static std::string KnownNames();

  friend bool operator==(const HandShape&, const HandShape&) = default;
};

}  // namespace oxu::xr
