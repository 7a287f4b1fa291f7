#pragma once
// One hand's pet input for one frame, and the rig's touch zones.
#include <cstdint>

#include "platform/engine/math/vector3.h"

namespace oxu::pet {

enum class PetZone : std::int32_t { None = 0, Head = 1, Cheek = 2, Belly = 3 };

struct PetProbe {
  // The hand and its index finger are reliably tracked and no system gesture runs.
  bool Reliable = false;
  // The workspace granted this hand to the pet this frame.
  bool Ownership = false;
  // The index fingertip, world metres.
  engine::Vector3 WorldPoint;
};

}  // namespace oxu::pet
