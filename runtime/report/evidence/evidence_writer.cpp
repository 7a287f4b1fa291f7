#include "runtime/report/evidence/evidence_writer.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/engine/services/file_system.h"
#include "runtime/report/evidence/evidence_file_lease.h"

namespace oxu {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string DescribeError(const std::exception& error) {
  return std::string(engine::ErrorTypeName(error)) + ": " + error.what();
}

constexpr int MaxAttempts = 3;
constexpr int FirstRetryDelayMilliseconds = 10;
constexpr int RetryDelayStepMilliseconds = 10;

// Runs `attempt` up to three times with waits of 10 ms and 20 ms; `onFailure(text, isLast)` records
// each failure. Returns whether an attempt succeeded.
template <typename Attempt, typename OnFailure>
bool WithRetries(Attempt attempt, OnFailure onFailure) {
  int delay = FirstRetryDelayMilliseconds;
  for (int tried = 1;; ++tried) {
    std::string failure;
    try {
      attempt();
      return true;
    } catch (const std::exception& error) {
      failure = DescribeError(error);
    } catch (...) {
      failure = "Exception: unknown error";
    }
    const bool last = tried == MaxAttempts;
    onFailure(failure, last);
    if (last) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    delay += RetryDelayStepMilliseconds;
  }
}

}  // namespace

struct OxuEvidenceWriterCore::Shared {
  struct Pending {
    SnapshotJob snapshot;
    std::int64_t sequence = 0;
    bool terminal = false;
    std::string runId;
    std::string state;
    double snapshotMilliseconds = 0;
  };

  Shared(std::string fullPath, OxuEvidenceFileLease::Lease& pathLease, WriteFault fault)
      : path(std::move(fullPath)), sidecarPath(path + ".writer.json"), lease(pathLease), writeFault(std::move(fault)) {}

  mutable std::mutex sync;  // guards status, pending, busy, closing, ended
  std::condition_variable changed;
  const std::string path;
  const std::string sidecarPath;
  OxuEvidenceFileLease::Lease& lease;
  const WriteFault writeFault;
  std::uint64_t generation = 0;  // set once before the thread starts
  Status status;
  std::optional<Pending> pending;
  bool busy = false;
  bool closing = false;
  bool ended = false;
  std::string spare;  // the last text written, kept for its allocation; writer thread only

  void Run() {
    std::unique_lock lock(sync);
    for (;;) {
      changed.wait(lock, [&] { return pending.has_value() || closing; });
      // The slot is looked at before `closing`, so a snapshot pending at Dispose is still written.
      if (!pending) break;
      Pending taken = std::move(*pending);
      pending.reset();
      busy = true;
      lock.unlock();
      try {
        Persist(taken);
      } catch (...) {
        // Persist records its own failures; nothing may end the loop with `busy` still set.
      }
      lock.lock();
      busy = false;
      changed.notify_all();
    }
    ended = true;
    changed.notify_all();
  }

  bool OwnsLease() const { return lease.generation == generation; }

  void Persist(Pending& job) {
    const bool written = WithRetries(
        [&] { return AttemptWrite(job); },
        [&](const std::string& failure, bool last) {
          std::lock_guard guard(sync);
          status.runId = job.runId;
          status.state = job.state;
          status.failures += 1;
          status.error = failure;
          if (!last) status.retryAttempts += 1;
        });
    if (!written) {
      std::lock_guard gate(lease.gate);
      if (OwnsLease()) WriteSidecar();
    }
  }

  // One attempt; throws on failure. A skipped write (newer writer) counts as done.
  void AttemptWrite(const Pending& job) {
    const auto serializeStart = Clock::now();
    std::string json = job.snapshot(std::move(spare));
    spare.clear();
    const double serializationMs = MillisecondsSince(serializeStart);
    // However this attempt ends, the next serialisation reuses the text's allocation.
    struct KeepForReuse {
      std::string& text;
      std::string& into;
      ~KeepForReuse() { into = std::move(text); }
    } keep{json, spare};

    std::lock_guard gate(lease.gate);
    if (!OwnsLease()) {
      std::lock_guard guard(sync);
      status.superseded += 1;
      status.supersededByNewRun = true;
      return;
    }
    const auto writeStart = Clock::now();
    engine::FileSystem::ReplaceAtomically(path, json, writeFault);
    const double writeMs = MillisecondsSince(writeStart);
    double verificationMs = 0;
    bool readBackMatched = false;
    if (job.terminal) {
      const auto verifyStart = Clock::now();
      readBackMatched = engine::FileSystem::ReadAllText(path, std::numeric_limits<std::size_t>::max()) == json;
      verificationMs = MillisecondsSince(verifyStart);
      if (!readBackMatched) throw engine::IOException("Terminal evidence readback mismatch");
    }
    {
      std::lock_guard guard(sync);
      status.runId = job.runId;
      status.completed += 1;
      status.lastSequence = job.sequence;
      status.state = job.state;
      status.error.clear();
      status.snapshotMilliseconds = job.snapshotMilliseconds;
      status.serializationMilliseconds = serializationMs;
      status.writeMilliseconds = writeMs;
      status.verificationMilliseconds = verificationMs;
      status.bytes = static_cast<std::int64_t>(json.size());
      status.readBackMatched = readBackMatched;
      if (job.terminal) status.terminalCompleted = true;
    }
    WriteSidecar();
  }

  // Called with the lease's gate held. Its failures touch only the sidecar counters.
  void WriteSidecar() {
    WithRetries(
        [&] {
          Status copy;
          {
            std::lock_guard guard(sync);
            status.sidecarError.clear();
            copy = status;
          }
          engine::FileSystem::ReplaceAtomically(sidecarPath, SerializeWriterStatus(copy), writeFault);
        },
        [&](const std::string& failure, bool) {
          std::lock_guard guard(sync);
          status.sidecarFailures += 1;
          status.sidecarError = failure;
        });
  }
};

OxuEvidenceWriterCore::OxuEvidenceWriterCore(std::string_view path, WriteFault writeFault) {
  if (path.empty()) throw engine::ArgumentException("Evidence path is required (Parameter 'path')");
  std::string fullPath = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
  auto& lease = OxuEvidenceFileLease::Get(fullPath);
  shared_ = std::make_shared<Shared>(std::move(fullPath), lease, std::move(writeFault));
  {
    std::lock_guard gate(lease.gate);
    lease.generation += 1;
    shared_->generation = lease.generation;
  }
  worker_ = std::thread([shared = shared_] {
    const std::string name(ThreadName.substr(0, 15));
    pthread_setname_np(pthread_self(), name.c_str());
    shared->Run();
  });
}

OxuEvidenceWriterCore::~OxuEvidenceWriterCore() { Dispose(); }

const std::string& OxuEvidenceWriterCore::Path() const noexcept { return shared_->path; }

std::uint64_t OxuEvidenceWriterCore::Generation() const noexcept { return shared_->generation; }

OxuEvidenceWriterCore::Status OxuEvidenceWriterCore::Current() const {
  std::lock_guard guard(shared_->sync);
  return shared_->status;
}

bool OxuEvidenceWriterCore::EnqueueJob(SnapshotJob job, std::string runId, std::string state, bool terminal,
                                       double snapshotMilliseconds) {
  auto& s = *shared_;
  std::optional<Shared::Pending> dropped;  // released after the lock: freeing a snapshot takes a while
  std::lock_guard guard(s.sync);
  if (s.closing || s.status.terminalRequested) return false;
  s.status.requested += 1;
  if (s.pending) {
    s.status.superseded += 1;
    dropped = std::move(s.pending);
  }
  s.pending = Shared::Pending{std::move(job), s.status.requested, terminal, std::move(runId), std::move(state),
                              snapshotMilliseconds};
  if (terminal) s.status.terminalRequested = true;
  s.changed.notify_all();
  return true;
}

bool OxuEvidenceWriterCore::Flush(int milliseconds) {
  auto& s = *shared_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
  std::unique_lock lock(s.sync);
  while (s.busy || s.pending) {
    if (Clock::now() >= deadline) return false;
    s.changed.wait_until(lock, deadline);
  }
  return s.status.error.empty();
}

void OxuEvidenceWriterCore::Dispose() {
  if (!worker_.joinable()) return;
  auto& s = *shared_;
  std::unique_lock lock(s.sync);
  s.closing = true;
  s.changed.notify_all();
  const bool ended = s.changed.wait_for(lock, std::chrono::milliseconds(DisposeWaitMilliseconds), [&] { return s.ended; });
  lock.unlock();
  if (ended) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

}  // namespace oxu
