#pragma once
// OxuWorkspacePetHost: the pet's host component in the workspace, the one door through which the
// runtime, the session report and the hand display limiter reach the pet. This host is the one
// built without the pet runtime: it stays unbound (no rig, conversation or visible surface), so
// every call is safe and nothing is consumed. The pet's own host derives from it and binds.
#include <string>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "pet/services/pet_rig_service.h"
#include "pet/services/pet_visible_surface_service.h"
#include "runtime/report/sources/report_pet_source.h"
#include "input/workspace_hand_sample.h"

namespace oxu {

class OxuMockWorkspaceView;

class OxuWorkspacePetHost : public engine::MonoBehaviour, public OxuReportPetSource {
 public:
  using Sample = OxuWorkspaceHandSample;

  // Binds the pet to the view's reserved pet rectangle, once. Throws InvalidOperationException
  // "PET_HOST_VIEW_REQUIRED" when already bound, without a view or without a reserved rectangle,
  // and "PET_RUNTIME_RESOURCES_MISSING" when the pet's character asset or expression library
  // cannot be loaded (always, in a build without the pet runtime).
  virtual void Bind(OxuMockWorkspaceView* view);

  [[nodiscard]] virtual engine::Ref<OxuPetRigService> Rig() const { return {}; }
  [[nodiscard]] virtual engine::Ref<OxuPetConversationService> Conversation() const { return {}; }
  [[nodiscard]] virtual engine::Ref<OxuPetVisibleSurfaceService> VisibleSurface() const { return {}; }
  // The visible surface's binding failure ("<error type>: <message>"), empty when none.
  [[nodiscard]] virtual std::string VisibleSurfaceError() const { return {}; }
  // The rig's diagnostic, or "UNBOUND" without a rig.
  [[nodiscard]] std::string Diagnostic() const;

  // Once per calibrated frame, before near-field input. Both out flags start false. Without a rig,
  // or while this host is not active and enabled, the rig's touch is interrupted and nothing is
  // consumed; otherwise ConsumeTouch decides.
  void ConsumeSampledFrame(const Sample& left, const Sample& right, double now, bool available, bool leftGranted,
                           bool rightGranted, bool& leftConsumed, bool& rightConsumed);
  // Interrupts the rig's touch handling; nothing without a rig.
  void InterruptTouch();
  // Interrupts touch, stops the conversation's realtime session and whatever the pet speaks.
  // Never fails on a missing rig or conversation.
  virtual void Interrupt();

  [[nodiscard]] OxuReportPetReading ReadPetForReport() const override;

 protected:
  // The rig's verdict for a frame it may take: called only with a rig while active and enabled.
  virtual void ConsumeTouch(const Sample& /*left*/, const Sample& /*right*/, double /*now*/, bool /*available*/,
                            bool /*leftGranted*/, bool /*rightGranted*/, bool& /*leftConsumed*/,
                            bool& /*rightConsumed*/) {}
};

}  // namespace oxu
