#pragma once
// PokeInteractor: a fingertip poke interactor of one hand. Only its presence and activity matter
// to the workspace, which turns it off and does its own touch resolution.
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::isdk {

class PokeInteractor final : public engine::Cloneable<PokeInteractor, engine::MonoBehaviour> {
 public:
  PokeInteractor() = default;
  PokeInteractor(const PokeInteractor& other) : Cloneable(other) {}
};

}  // namespace oxu::isdk
