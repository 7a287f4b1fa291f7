#include "platform/engine/ui/canvas_group.h"

#include <cmath>

#include "platform/engine/core/game_object.h"

namespace oxu::engine {

void CanvasGroup::set_alpha(float value) noexcept {
  alpha_ = std::isnan(value) ? 0.0F : (value < 0.0F ? 0.0F : (value > 1.0F ? 1.0F : value));
}

GroupState EffectiveGroupState(const Transform& node) {
  GroupState state;
  for (const Transform* at = &node; at != nullptr; at = at->ParentRaw()) {
    bool stop = false;
    for (const auto& group : at->gameObjectRaw().GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= group->alpha();
      state.interactable = state.interactable && group->interactable();
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
      stop = stop || group->ignoreParentGroups();
    }
    if (stop) break;
  }
  return state;
}

}  // namespace oxu::engine
