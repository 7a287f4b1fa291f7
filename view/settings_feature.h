#pragma once
// The layout settings panel as the rest of the view sees it. The panel's sliders and store are
// not built yet: no slider answers a touch step, and there is nothing to load.
#include <optional>
#include <string_view>

namespace oxu {

class OxuSettingsFeature {
 public:
  // The value step of the slider behind a "settings:slider:" key, for the touch registry.
  [[nodiscard]] std::optional<float> SliderStep(std::string_view /*key*/) const { return std::nullopt; }
};

}  // namespace oxu
