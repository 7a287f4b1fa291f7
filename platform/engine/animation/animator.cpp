/*
 * Decides whether an animator may be posed: it must be active, and unless it always animates, some
 * renderer below it must be visible.
 */
#include "platform/engine/animation/animator.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/renderer.h"

namespace oxu::engine {

bool Animator::ShouldWritePose() const {
  if (!isActiveAndEnabled()) return false;
  if (cullingMode_ == AnimatorCullingMode::AlwaysAnimate) return true;
  const auto object = gameObject();
  return object && object->AnyComponentInChildren<Renderer>(false, [](const Renderer& renderer) { return renderer.isVisible(); });
}

}  // namespace oxu::engine
