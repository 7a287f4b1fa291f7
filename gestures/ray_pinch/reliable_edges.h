#pragma once
// Turns one hand's raw pinch-selector events into reliable pinch edges for the ray pointer. An edge
// counts only when it arrived in the same engine frame and data version as the read that consumes
// it, under the same context stamp, agrees with the pinch the read observes, and the hand was first
// seen open under reliable tracking (armed). It also remembers enough to take back a pinch that
// tracking dropped for a moment. Engine-free: the caller supplies times, frames and versions.
#include <cstdint>
#include <string>
#include <vector>

namespace oxu {

class ReliableEdges {
 public:
  struct Edge {
    bool selected = false;
    bool reliable = false;
    int frame = 0;
    int version = 0;
    double at = 0.0;
    std::string context;
  };

  struct Result {
    bool rearmed = false;
    bool down = false;
    bool selected = false;
    bool unselected = false;
    bool wasInterrupted = false;
    bool continuationEligible = false;
    std::uint64_t selects = 0;
    std::uint64_t unselects = 0;
    std::uint64_t rawSelects = 0;
    std::uint64_t rawUnselects = 0;
    std::string reason;
  };

  ReliableEdges();

  // A raw selector event. Events beyond the small pending queue are dropped and poison the next read.
  void RecordNative(bool selected, int frame, int version, double at, const std::string& context, bool reliable);
  // The edge that this read of the hand carries, with the tracker's state after it.
  Result Read(bool reliable, bool pinch, int frame, int version, double now, const std::string& context);
  // Forgets everything pending and disarms.
  void Interrupt();
  // Takes back a pinch that tracking interrupted briefly, without a new select edge.
  bool ResumeExistingSelection(int frame, int version, double now, const std::string& context);
  [[nodiscard]] Result Snapshot() const;

  [[nodiscard]] int InterruptedSelections() const noexcept { return interruptedSelections_; }
  [[nodiscard]] int ResumedSelections() const noexcept { return resumedSelections_; }
  [[nodiscard]] int ContinuationRejected() const noexcept { return continuationRejected_; }

 private:
  static constexpr std::size_t PendingCapacity = 4;
  // Longest pause between reliable reads that still counts as one continuous observation.
  static constexpr double MaximumReadGapSeconds = 0.12;
  // How long an interrupted pinch stays resumable.
  static constexpr double ContinuationSeconds = 0.3;
  // Oldest edge a read may consume, and the freshness a resume requires of the current read.
  static constexpr double MaximumEdgeAgeSeconds = 0.1;

  // Disarms and drops the pending edges and the read clock; what survives decides about resuming.
  void ForgetObservation();
  void LoseObservation(double now, const std::string& context);
  void InterruptAt(double now);
  [[nodiscard]] bool ContinuationExpired(double now, const std::string& context) const;
  [[nodiscard]] bool PendingIsAmbiguous(bool pinch, int frame, int version, double now,
                                        const std::string& context) const;
  [[nodiscard]] Result MakeResult(std::string reason, bool selectedEdge = false, bool unselectedEdge = false) const;

  std::vector<Edge> pending_;
  bool armed_ = false;
  bool down_ = false;
  bool overflow_ = false;
  bool wasInterrupted_ = false;
  bool continuationEligible_ = false;
  bool currentReliable_ = false;
  bool currentPinch_ = false;
  std::uint64_t selects_ = 0;
  std::uint64_t unselects_ = 0;
  std::uint64_t rawSelects_ = 0;
  std::uint64_t rawUnselects_ = 0;
  double lastTime_;
  double interruptedAt_;
  double currentAt_ = 0.0;
  std::string reliableContext_;
  std::string continuationContext_;
  std::string currentContext_;
  int currentFrame_ = -1;
  int currentVersion_ = -1;
  std::uint64_t continuationSelect_ = 0;
  std::uint64_t continuationUnselect_ = 0;
  int interruptedSelections_ = 0;
  int resumedSelections_ = 0;
  int continuationRejected_ = 0;
};

}  // namespace oxu
