#pragma once
// Where a fingertip stands against a settings slider: whether it touches the control, whether it
// is pulled back far enough in front for a deliberate release, and the value under it. The hand
// that owns the slider keeps it over a deeper band and with sideways slack, so a drag does not
// drop it at the slider's ends.
#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

struct OxuSettingsSliderReach {
  static constexpr float TouchDepthMetres = 0.025F;    // another hand: this near the plane
  static constexpr float OwnerBehindMetres = 0.08F;    // the owner: from this far behind ...
  static constexpr float OwnerFrontMetres = 0.038F;    // ... to this far in front
  static constexpr float ReleaseFrontMetres = 0.12F;   // beyond the owner's band up to here: a release
  static constexpr float OwnerSlackMetres = 0.025F;    // the owner's sideways slack

  bool controlObserved = false;
  bool frontRelease = false;
  double normalized = 0.0;  // 0 at the slider's left end, 1 at its right end

  [[nodiscard]] static OxuSettingsSliderReach Measure(const engine::Ref<engine::RectTransform>& slider,
                                                      const engine::Vector3& tip, bool owner);
};

}  // namespace oxu
