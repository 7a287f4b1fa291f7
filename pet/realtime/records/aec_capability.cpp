/*
 * Decides whether echo cancellation may be relied on: production needs a device validation,
 * offline simulation also accepts the simulated kind, and both need the clock and reference flags.
 */
#include "pet/realtime/records/aec_capability.h"

namespace oxu::realtime {

bool RealtimeAecCapability::CanUse(RealtimeUsage usage) const {
  if (usage != RealtimeUsage::OfflineSimulation && usage != RealtimeUsage::Production) return false;
  if (!HasSynchronizedCaptureClock || !HasPlaybackReference) return false;
  if (usage == RealtimeUsage::OfflineSimulation && Kind == RealtimeAecKind::Simulated) return true;
  return Kind == RealtimeAecKind::DeviceValidated && ValidationId && !IsBlank(*ValidationId) &&
         ValidationId->size() <= 256;
}

}  // namespace oxu::realtime
