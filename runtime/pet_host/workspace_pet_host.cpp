#include "runtime/pet_host/workspace_pet_host.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

void OxuWorkspacePetHost::Bind(OxuMockWorkspaceView* view) {
  if (Rig() || view == nullptr || !view->PetReservedRect()) {
    throw engine::InvalidOperationException("PET_HOST_VIEW_REQUIRED");
  }
  // The character asset and expression library ship with the pet runtime, which this host lacks.
  throw engine::InvalidOperationException("PET_RUNTIME_RESOURCES_MISSING");
}

std::string OxuWorkspacePetHost::Diagnostic() const {
  const auto rig = Rig();
  return rig ? rig->Diagnostic() : "UNBOUND";
}

void OxuWorkspacePetHost::ConsumeSampledFrame(const Sample& left, const Sample& right, double now, bool available,
                                              bool leftGranted, bool rightGranted, bool& leftConsumed,
                                              bool& rightConsumed) {
  leftConsumed = false;
  rightConsumed = false;
  if (!Rig() || !isActiveAndEnabled()) {
    InterruptTouch();
    return;
  }
  ConsumeTouch(left, right, now, available, leftGranted, rightGranted, leftConsumed, rightConsumed);
}

void OxuWorkspacePetHost::InterruptTouch() {
  if (const auto rig = Rig()) rig->InterruptTouch();
}

void OxuWorkspacePetHost::Interrupt() {
  InterruptTouch();
  if (const auto conversation = Conversation()) conversation->StopRealtime();
}

OxuReportPetReading OxuWorkspacePetHost::ReadPetForReport() const {
  OxuReportPetReading reading;
  reading.hostDiagnostic = Diagnostic();
  reading.assetVersion = "unassigned";
  if (const auto conversation = Conversation()) reading.conversationDiagnostic = conversation->Diagnostic();
  const auto rig = Rig();
  if (!rig) return reading;
  reading.rigExists = true;
  reading.finalBoundsFit = rig->FinalBoundsFit();
  if (const auto actor = rig->Actor()) {
    reading.characterExists = true;
    reading.visualRootExists = static_cast<bool>(actor->VisualRoot());
    reading.assetVersion = actor->AssetVersion();
  }
  return reading;
}

}  // namespace oxu
