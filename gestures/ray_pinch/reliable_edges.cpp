#include "gestures/ray_pinch/reliable_edges.h"

#include <cmath>
#include <limits>
#include <utility>

namespace oxu {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

ReliableEdges::ReliableEdges() : lastTime_(kNaN), interruptedAt_(kNaN) { pending_.reserve(PendingCapacity); }

void ReliableEdges::RecordNative(bool selected, int frame, int version, double at, const std::string& context,
                                 bool reliable) {
  if (selected) {
    ++rawSelects_;
  } else {
    ++rawUnselects_;
  }
  if (pending_.size() >= PendingCapacity) {
    overflow_ = true;
    return;
  }
  pending_.push_back(Edge{selected, reliable, frame, version, at, context});
}

void ReliableEdges::Interrupt() {
  if (armed_ && down_ && !wasInterrupted_) {
    wasInterrupted_ = true;
    ++interruptedSelections_;
  }
  continuationEligible_ = false;
  interruptedAt_ = kNaN;
  ForgetObservation();
}

void ReliableEdges::ForgetObservation() {
  currentReliable_ = false;
  overflow_ = false;
  armed_ = false;
  down_ = false;
  pending_.clear();
  lastTime_ = kNaN;
}

void ReliableEdges::InterruptAt(double now) {
  Interrupt();
  lastTime_ = now;
}

bool ReliableEdges::ContinuationExpired(double now, const std::string& context) const {
  return continuationContext_ != context || !std::isfinite(interruptedAt_) || now < interruptedAt_ ||
         now - interruptedAt_ > ContinuationSeconds;
}

void ReliableEdges::LoseObservation(double now, const std::string& context) {
  const bool resumable = armed_ && std::isfinite(now) && down_ && std::isfinite(lastTime_) && now >= lastTime_ &&
                         now - lastTime_ <= MaximumReadGapSeconds && reliableContext_ == context;
  if (resumable) {
    continuationContext_ = context;
    wasInterrupted_ = true;
    continuationEligible_ = true;
    interruptedAt_ = now;
    ++interruptedSelections_;
    continuationSelect_ = selects_;
    continuationUnselect_ = unselects_;
  } else if (!std::isfinite(now)) {
    continuationEligible_ = false;
  } else if (ContinuationExpired(now, context)) {
    continuationEligible_ = false;
  }
  ForgetObservation();
}

bool ReliableEdges::PendingIsAmbiguous(bool pinch, int frame, int version, double now,
                                       const std::string& context) const {
  if (overflow_ || pending_.size() > 1) return true;
  for (const Edge& edge : pending_) {
    const bool disagrees = edge.selected != pinch;
    if (!edge.reliable || edge.frame != frame || edge.version != version || edge.context != context ||
        now - edge.at > MaximumEdgeAgeSeconds || edge.at > now || disagrees) {
      return true;
    }
  }
  return false;
}

ReliableEdges::Result ReliableEdges::Read(bool reliable, bool pinch, int frame, int version, double now,
                                          const std::string& context) {
  if (!reliable) {
    LoseObservation(now, context);
    return MakeResult("unreliable-no-release");
  }
  if (!std::isfinite(now)) {
    Interrupt();
    return MakeResult("invalid-clock-no-release");
  }
  if (std::isfinite(lastTime_) && (now < lastTime_ || now - lastTime_ > MaximumReadGapSeconds)) {
    InterruptAt(now);
    return MakeResult("input-clock-or-gap");
  }

  currentContext_ = context;
  lastTime_ = now;
  currentReliable_ = true;
  currentPinch_ = pinch;
  currentAt_ = now;
  currentFrame_ = frame;
  currentVersion_ = version;
  if (continuationEligible_ &&
      (context != continuationContext_ || now < interruptedAt_ || now - interruptedAt_ > ContinuationSeconds)) {
    continuationEligible_ = false;
  }

  if (PendingIsAmbiguous(pinch, frame, version, now, context)) {
    InterruptAt(now);
    return MakeResult("stale-or-ambiguous-sdk-edge");
  }

  if (!armed_) {
    pending_.clear();
    if (!pinch) {
      continuationEligible_ = false;
      armed_ = true;
    }
    reliableContext_ = context;
    return MakeResult(armed_ ? "rearmed-unpinched" : "await-reliable-unpinched");
  }

  if (!pending_.empty()) {
    const Edge edge = pending_.front();
    pending_.clear();
    if (edge.selected && !down_) {
      wasInterrupted_ = false;
      continuationEligible_ = false;
      down_ = true;
      reliableContext_ = context;
      ++selects_;
      return MakeResult("sdk-selected", true, false);
    }
    if (!edge.selected && down_) {
      down_ = false;
      ++unselects_;
      return MakeResult("sdk-unselected", false, true);
    }
    InterruptAt(now);
    return MakeResult("inconsistent-sdk-edge");
  }

  if (pinch != down_) {
    // The pinch changed without the selector saying so: no edge can be trusted for it.
    InterruptAt(now);
    return MakeResult("native-state-without-sdk-edge");
  }
  return MakeResult("current");
}

bool ReliableEdges::ResumeExistingSelection(int frame, int version, double now, const std::string& context) {
  const double sinceRead = now - currentAt_;
  const double sinceInterrupt = now - interruptedAt_;
  const bool eligible = continuationEligible_ && wasInterrupted_ && currentReliable_ && currentPinch_ &&
                        frame == currentFrame_ && version == currentVersion_ && context == currentContext_ &&
                        context == continuationContext_ && sinceRead >= 0.0 &&
                        sinceRead <= MaximumEdgeAgeSeconds && sinceInterrupt >= 0.0 &&
                        sinceInterrupt <= ContinuationSeconds && selects_ != 0 &&
                        selects_ == continuationSelect_ && unselects_ == continuationUnselect_;
  if (!eligible) {
    ++continuationRejected_;
    return false;
  }
  armed_ = true;
  down_ = true;
  continuationEligible_ = false;
  ++resumedSelections_;
  return true;
}

ReliableEdges::Result ReliableEdges::Snapshot() const { return MakeResult("snapshot"); }

ReliableEdges::Result ReliableEdges::MakeResult(std::string reason, bool selectedEdge, bool unselectedEdge) const {
  Result result;
  result.rearmed = armed_;
  result.down = down_;
  result.selected = selectedEdge;
  result.unselected = unselectedEdge;
  result.wasInterrupted = wasInterrupted_;
  result.continuationEligible = continuationEligible_;
  result.selects = selects_;
  result.unselects = unselects_;
  result.rawSelects = rawSelects_;
  result.rawUnselects = rawUnselects_;
  result.reason = std::move(reason);
  return result;
}

}  // namespace oxu
