#include "runtime/touch/settings_slider_reach.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/transform.h"

namespace oxu {

OxuSettingsSliderReach OxuSettingsSliderReach::Measure(const engine::Ref<engine::RectTransform>& slider,
                                                       const engine::Vector3& tip, bool owner) {
  OxuSettingsSliderReach reach;
  if (!slider) return reach;
  const auto transform = slider->transform();
  const engine::Vector3 local = transform->InverseTransformPoint(tip);
  const engine::Vector3 scale = transform->lossyScale();
  const float inFront = -(local.z * std::fabs(scale.z));
  const engine::Rect rect = slider->rect();
  const float width = rect.width();
  reach.normalized = width == 0.0F ? 0.0 : std::clamp((local.x - rect.xMin()) / width, 0.0F, 1.0F);
  const float slackX = owner && scale.x != 0.0F ? OwnerSlackMetres / std::fabs(scale.x) : 0.0F;
  const float slackY = owner && scale.y != 0.0F ? OwnerSlackMetres / std::fabs(scale.y) : 0.0F;
  const bool inside = std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(inFront) &&
                      local.x >= rect.xMin() - slackX && local.x <= rect.xMax() + slackX &&
                      local.y >= rect.yMin() - slackY && local.y <= rect.yMax() + slackY;
  if (!inside) {
    reach.normalized = std::isfinite(reach.normalized) ? reach.normalized : 0.0;
    return reach;
  }
  reach.controlObserved =
      owner ? (inFront >= -OwnerBehindMetres && inFront <= OwnerFrontMetres) : std::fabs(inFront) <= TouchDepthMetres;
  reach.frontRelease = owner && inFront > OwnerFrontMetres && inFront <= ReleaseFrontMetres;
  return reach;
}

}  // namespace oxu
