/*
 * Builds the pet for a workspace view, passes hand samples to its rig and shuts down its speech
 * and dialogue. Bind works in two stages: the pet, rig and conversation must succeed or everything
 * is removed, while a failure to bind the visible surface costs only that surface. Interrupt and
 * DestroyPet work on the same four handles, and an empty handle means that part is absent.
 */
#include "pet/host/runtime_pet_host.h"

#include "pet/asset/pet_resources.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::pet {
namespace {

// Destroys at the end of the frame while the engine plays, at once otherwise.
void Remove(const engine::Ref<engine::Object>& target) {
  const engine::Engine* current = engine::Engine::TryCurrent();
  if (current != nullptr && current->isPlaying()) {
    engine::Object::Destroy(target);
  } else {
    engine::Object::DestroyImmediate(target);
  }
}

}  // namespace

void OxuRuntimePetHost::Bind(OxuMockWorkspaceView* view) {
  // A set rig_ means a pet already exists, so a second Bind is refused before it can create
  // another one.
  if (rig_ || view == nullptr || !view->PetReservedRect()) throw engine::InvalidOperationException("PET_HOST_VIEW_REQUIRED");
  const auto definition = engine::Resources::Load<OxuCharacterAsset>(kDefinitionResource);
  const auto library = engine::Resources::Load<OxuExpressionLibrary>(kExpressionsResource);
  if (!definition || !library) throw engine::InvalidOperationException("PET_RUNTIME_RESOURCES_MISSING");
  try {
    pet_ = engine::GameObject::Create(kPetObjectName);
    rig_ = pet_->AddComponent<OxuPetRig>();
    const auto rect = view->PetReservedRect();
    const auto slot = rect->transform();
    const engine::Vector3 lossy = slot->lossyScale();
    // The rectangle's size is local, so it is multiplied by the slot's accumulated scale: a width
    // of 400 at scale 0.001 becomes 0.4.
    rig_->Bind(definition, library, slot, rect->rect().width() * lossy.x, rect->rect().height() * lossy.y);
    view->RegisterPetActivityBounds(rig_->ActivityBoundsMetres());
    conversation_ = pet_->AddComponent<OxuPetConversation>();
    surface_ = pet_->AddComponent<OxuPetVisibleSurface>();
  } catch (...) {
    // Clears the handles as well as the object, so rig_ is empty again and a later Bind is not
    // refused.
    DestroyPet();
    throw;
  }
  try {
    const auto host = RefTo(this);
    const auto rig = rig_;
    // The callback holds handles instead of a raw this pointer, so it can answer false once the
    // host or the rig is gone.
    surface_->Bind(rig_->Character()->VisualRoot()->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true),
                   [host, rig] {
                     // Asked before every query: each handle is read once.
                     const OxuRuntimePetHost* self = host.get();
                     const OxuPetRig* pet = rig.get();
                     return self != nullptr && self->isActiveAndEnabled() && pet != nullptr && pet->ContactReady();
                   });
  } catch (const std::exception& error) {
    visibleSurfaceError_ = std::string(engine::ErrorTypeName(error)) + ": " + error.what();
    engine::Log::Warning("OXU_PET_VISIBLE_SURFACE_DISABLED " + visibleSurfaceError_);
    Remove(surface_);
    surface_ = {};
  }
}

PetProbe OxuRuntimePetHost::Probe(const Sample* sample, bool granted) {
  PetProbe probe;
  probe.Ownership = granted;
  if (sample == nullptr) return probe;
  // A system gesture makes the probe unreliable even when tracking is good. Ownership is reported
  // separately and does not depend on reliability.
  probe.Reliable = sample->reliable && sample->indexReliable && !sample->systemGesture;
  probe.WorldPoint = sample->indexTip;
  return probe;
}

void OxuRuntimePetHost::ConsumeTouch(const Sample& left, const Sample& right, double now, bool available,
                                     bool leftGranted, bool rightGranted, bool& leftConsumed, bool& rightConsumed) {
  rig_->ConsumeFrame(Probe(&left, leftGranted), Probe(&right, rightGranted), now, available, leftConsumed, rightConsumed);
}

void OxuRuntimePetHost::Interrupt() {
  if (rig_) rig_->Interrupt();
  if (conversation_) conversation_->StopSession();
  // Each part is tested before use because this also runs from OnDisable and again from OnDestroy,
  // possibly with no pet bound.
  if (!rig_) return;
  if (const auto& actor = rig_->Character()) {
    actor->InterruptDialogue(DialogueCancellation::Interrupted);
    if (const auto reply = actor->ReplyPlayer()) reply->CancelReply(reply->Current());
    actor->UnbindRealtimeMouth();
  }
  if (const auto& face = rig_->Face()) face->CancelSpeechMouth();
}

void OxuRuntimePetHost::DestroyPet() {
  if (pet_) Remove(pet_);
  pet_ = {};
  rig_ = {};
  conversation_ = {};
  surface_ = {};
}

void OxuRuntimePetHost::OnDisable() { Interrupt(); }

void OxuRuntimePetHost::OnDestroy() {
  // The interruption needs the handles that DestroyPet clears, so it has to come first.
  Interrupt();
  if (rig_) DestroyPet();
}

}  // namespace oxu::pet
