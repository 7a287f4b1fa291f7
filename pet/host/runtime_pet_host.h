#pragma once
// OxuRuntimePetHost: the workspace pet host with the pet runtime. Binding loads the pet's two
// resources, creates the pet object "Oxu accepted runtime pet" in the view's reserved rectangle
// with the rig, the conversation and the visible surface, and registers the pet's activity area
// with the view. Each frame it turns the granted hand samples into probes for the rig.
#include <string>

#include "pet/conversation/pet_conversation.h"
#include "pet/rig/pet_rig.h"
#include "pet/surface/pet_visible_surface.h"
#include "runtime/pet_host/workspace_pet_host.h"

namespace oxu::pet {

class OxuRuntimePetHost final : public OxuWorkspacePetHost {
 public:
  static constexpr const char* kPetObjectName = "Oxu accepted runtime pet";

  void Bind(OxuMockWorkspaceView* view) override;
  [[nodiscard]] engine::Ref<OxuPetRigService> Rig() const override { return rig_; }
  [[nodiscard]] engine::Ref<OxuPetConversationService> Conversation() const override { return conversation_; }
  [[nodiscard]] engine::Ref<OxuPetVisibleSurfaceService> VisibleSurface() const override { return surface_; }
  [[nodiscard]] std::string VisibleSurfaceError() const override { return visibleSurfaceError_; }
  void Interrupt() override;

  [[nodiscard]] const engine::Ref<OxuPetRig>& PetRig() const noexcept { return rig_; }
  [[nodiscard]] const engine::Ref<OxuPetVisibleSurface>& PetSurface() const noexcept { return surface_; }
  [[nodiscard]] const engine::Ref<OxuPetConversation>& PetConversation() const noexcept { return conversation_; }
  // The probe a hand sample makes; a missing sample is unreliable at the origin.
  [[nodiscard]] static PetProbe Probe(const Sample* sample, bool granted);

 protected:
  void ConsumeTouch(const Sample& left, const Sample& right, double now, bool available, bool leftGranted,
                    bool rightGranted, bool& leftConsumed, bool& rightConsumed) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DestroyPet();

  engine::Ref<engine::GameObject> pet_;
  engine::Ref<OxuPetRig> rig_;
  engine::Ref<OxuPetConversation> conversation_;
  engine::Ref<OxuPetVisibleSurface> surface_;
  std::string visibleSurfaceError_;
};

}  // namespace oxu::pet
