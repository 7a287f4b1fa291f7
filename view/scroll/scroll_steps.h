#pragma once
// The arithmetic of scroll deltas in metres: whole-tab browsing of the picker with a carried
// remainder, and a page's normalised scroll position.
#include <optional>

namespace oxu {

struct OxuScrollSteps {
  static constexpr float MinimumBrowseStepMetres = 0.025F;
  static constexpr float MinimumOverflowMetres = 1e-6F;

  struct PickerBrowse {
    bool moved = false;
    int offset = 0;          // first visible tab after the delta
    float remainder = 0.0F;  // unconsumed browse distance to carry into the next delta
  };

  // One browse delta against the picker's tab row: offset in 0..maximumOffset, remainder the
  // distance carried so far. A zero or non-finite delta changes nothing; a push against an
  // edge or a clamp that leaves the offset where it was drops the remainder.
  [[nodiscard]] static PickerBrowse BrowsePicker(int offset, int maximumOffset, float remainder, float deltaMetres,
                                                 float browseStepMetres);

  // The page's new scroll position (0 top, 1 end of the overflow) after a delta, or none when
  // the page cannot scroll or the position stays where it is.
  [[nodiscard]] static std::optional<float> PagePosition(float position, float deltaMetres, float sensitivity,
                                                         float overflowMetres);
};

}  // namespace oxu
