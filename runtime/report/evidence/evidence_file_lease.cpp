#include "runtime/report/evidence/evidence_file_lease.h"

#include <map>
#include <memory>

namespace oxu {

OxuEvidenceFileLease::Lease& OxuEvidenceFileLease::Get(const std::string& fullPath) {
  // Intentionally leaked: writers may still be finishing on their threads during static destruction.
  static auto* registryGate = new std::mutex;
  static auto* leases = new std::map<std::string, std::unique_ptr<Lease>, std::less<>>;
  std::lock_guard lock(*registryGate);
  auto& slot = (*leases)[fullPath];
  if (!slot) slot = std::make_unique<Lease>();
  return *slot;
}

}  // namespace oxu
