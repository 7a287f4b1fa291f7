#pragma once
// Cloth: marks an object whose skinned geometry a cloth simulation moves. The simulation itself is
// not modelled; what matters to callers is that such geometry cannot be predicted from the skin.
#include "platform/engine/core/component.h"

namespace oxu::engine {

class Cloth final : public Cloneable<Cloth, Component> {
 public:
  Cloth() = default;
};

}  // namespace oxu::engine
