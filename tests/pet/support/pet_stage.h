#pragma once
// The generated pet's resources and a reserved rectangle like the view's: an object scaled 0.001
// on every axis (1 unit = 1 mm) standing 0.6 m in front of the origin.
#include <memory>

#include "pet/asset/pet_resources.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet::testing {

struct PetStage {
  PetStage() {
    engine.Play();
    resources = LoadPetResources(OXU_PET_MODEL_DIR);
    slot = engine::GameObject::Create("PetReservedArea")->transform();
    slot->set_position(engine::Vector3(0, 1.2F, 0.6F));
    slot->set_localScale(engine::Vector3(0.001F, 0.001F, 0.001F));
  }
  engine::Engine engine;
  PetResources resources;
  engine::Ref<engine::Transform> slot;
  static constexpr float kSide = 0.18F;  // the view's 180 x 180 mm reservation
};

}  // namespace oxu::pet::testing
