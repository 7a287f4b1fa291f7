#pragma once
// Process-wide registry of one lease per evidence path. The newest writer of a path takes the lease
// (bumps its generation); older writers see the mismatch under the gate and skip their writes, so
// two writers of one file never interleave.
#include <cstdint>
#include <mutex>
#include <string>

namespace oxu {

class OxuEvidenceFileLease {
 public:
  struct Lease {
    std::mutex gate;               // held for the generation and for every write of the path
    std::uint64_t generation = 0;  // guarded by gate
  };

  // The one lease of that full path (ordinal comparison), created on first use. Leases live as long
  // as the process, so the reference never dangles.
  static Lease& Get(const std::string& fullPath);
};

}  // namespace oxu
