/*
 * Checks that a described voice may open a session: well-formed identifiers, the supported model,
 * the ready flag and a region and enrollment target that fit its kind.
 */
#include "pet/realtime/records/voice_binding.h"

namespace oxu::realtime {

bool RealtimeVoiceBinding::IsValid() const {
  if (!IsPrintableAsciiIdentifier(WorkspaceId) || !IsPrintableAsciiIdentifier(VoiceId)) return false;
  if (Model != SupportedModel || !Ready) return false;
  switch (Kind) {
    case RealtimeVoiceKind::System:
      return (Region == u"cn-beijing" || Region == u"ap-southeast-1") &&
             (!EnrollmentTargetModel || EnrollmentTargetModel->empty());
    case RealtimeVoiceKind::Clone:
      return Region == u"cn-beijing" && EnrollmentTargetModel && *EnrollmentTargetModel == Model;
  }
  // Reached only by a Kind value outside the enum.
  return false;
}

}  // namespace oxu::realtime
