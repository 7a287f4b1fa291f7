#pragma once
// What the workspace reads of the pet's scene components: its rig, the character the rig drives
// and its conversation. The pet implements them; the workspace only holds handles to them.
#include <string>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

class OxuPetCharacterService : public engine::MonoBehaviour {
 public:
  // The character's instantiated visual object, or null while none exists.
  [[nodiscard]] virtual engine::Ref<engine::Transform> VisualRoot() const = 0;
  // The bound character asset's version; "unassigned" without an asset.
  [[nodiscard]] virtual std::string AssetVersion() const = 0;
};

class OxuPetRigService : public engine::MonoBehaviour {
 public:
  // The user's head (centre-eye) world position for head-relative stroke tracking; a non-finite
  // coordinate interrupts the rig's touch instead.
  virtual void SetSampledHeadReference(const engine::Vector3& position) = 0;
  // Clears both hands' stroke observation and ends the character's touch reaction as interrupted.
  virtual void InterruptTouch() = 0;
  [[nodiscard]] virtual engine::Ref<OxuPetCharacterService> Actor() const = 0;
  [[nodiscard]] virtual bool FinalBoundsFit() const = 0;
  [[nodiscard]] virtual std::string Diagnostic() const = 0;
};

class OxuPetConversationService : public engine::MonoBehaviour {
 public:
  // "UNCONFIGURED_DISABLED" while no voice session is configured.
  [[nodiscard]] virtual std::string Diagnostic() const = 0;
  // Stops the realtime session, if one runs.
  virtual void StopRealtime() = 0;
};

}  // namespace oxu
