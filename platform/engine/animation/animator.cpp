#include "platform/engine/animation/animator.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/renderer.h"

namespace oxu::engine {

bool Animator::ShouldWritePose() const {
  if (!isActiveAndEnabled()) return false;
  if (cullingMode_ == AnimatorCullingMode::AlwaysAnimate) return true;
  for (const auto& renderer : GetComponentsInChildren<Renderer>(false)) {
    if (renderer && renderer->isVisible()) return true;
  }
  return false;
}

}  // namespace oxu::engine
