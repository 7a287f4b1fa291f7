#pragma once
// Background writer of evidence snapshots. The main thread only hands over immutable snapshots
// (constant time); serialising, the atomic file replace, the read-back of terminal writes and the
// status sidecar all run on the writer's own thread. A single pending slot keeps only the newest
// snapshot, so a slow disk costs intermediate snapshots, never main-thread time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/file_system.h"
#include "runtime/report/evidence/evidence_writer_status.h"

namespace oxu {

// The type-independent writer; `OxuEvidenceWriter<T>` below is the typed front.
class OxuEvidenceWriterCore {
 public:
  using Status = OxuEvidenceWriterStatus;
  // Serialises the snapshot it was made for; runs on the writer thread. It may write into the
  // buffer it is given (the previous snapshot's text, handed back for its allocation).
  using SnapshotJob = std::function<std::string(std::string buffer)>;
  // Runs inside every file write of the writer (report and sidecar) on its thread, once the new
  // contents are on disk and before they replace the file; throwing fails that write as a full or
  // read-only disk would. Lets tests fail the disk where permissions do not bite.
  using WriteFault = engine::FileSystem::BeforeCommit;

  // The name the worker thread carries (cut to the platform's 15-character limit).
  static constexpr std::string_view ThreadName = "Oxu evidence writer";
  static constexpr int DisposeWaitMilliseconds = 2000;

  OxuEvidenceWriterCore(const OxuEvidenceWriterCore&) = delete;
  OxuEvidenceWriterCore& operator=(const OxuEvidenceWriterCore&) = delete;
  ~OxuEvidenceWriterCore();

  [[nodiscard]] const std::string& Path() const noexcept;
  [[nodiscard]] std::uint64_t Generation() const noexcept;
  [[nodiscard]] Status Current() const;
  // Waits until nothing is pending or being written; true when idle in time and the last outcome has
  // no error. Flush(0) while busy returns false at once.
  bool Flush(int milliseconds);
  // Stops accepting snapshots, lets the pending one be written and waits at most 2000 ms for the
  // thread. A write still running after that finishes on its own (the thread keeps its state alive).
  void Dispose();

 protected:
  OxuEvidenceWriterCore(std::string_view path, WriteFault writeFault);
  bool EnqueueJob(SnapshotJob job, std::string runId, std::string state, bool terminal,
                  double snapshotMilliseconds);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

template <typename T>
class OxuEvidenceWriter : public OxuEvidenceWriterCore {
 public:
  using Serializer = std::function<std::string(const T&)>;

  // A null serializer means the record's own compact JSON (`SerializeEvidence(const T&)`, found by
  // argument-dependent lookup). Raises ArgumentException for an empty path.
  explicit OxuEvidenceWriter(std::string_view path, Serializer serializer = nullptr, WriteFault writeFault = {})
      : OxuEvidenceWriterCore(path, std::move(writeFault)), serialize_(ResolveSerializer(std::move(serializer))) {}

  // Offers a snapshot; true when accepted. The snapshot must not change afterwards: it is serialised
  // later on the writer thread. Refused (false, nothing changes) after a terminal snapshot or Dispose.
  bool Enqueue(std::shared_ptr<const T> immutableSnapshot, std::string runId, std::string state,
               bool terminal, double snapshotMilliseconds) {
    if (!immutableSnapshot) {
      throw engine::ArgumentNullException("Value cannot be null. (Parameter 'immutableSnapshot')");
    }
    SnapshotJob job = [serialize = serialize_, snapshot = std::move(immutableSnapshot)](std::string buffer) {
      return serialize(*snapshot, std::move(buffer));
    };
    return EnqueueJob(std::move(job), std::move(runId), std::move(state), terminal, snapshotMilliseconds);
  }

 private:
  // A serialiser that may reuse the previous text's allocation.
  using BufferedSerializer = std::function<std::string(const T&, std::string)>;

  static BufferedSerializer ResolveSerializer(Serializer given) {
    if (given) return [given = std::move(given)](const T& record, std::string) { return given(record); };
    if constexpr (requires(const T& record, std::string buffer) { SerializeEvidence(record, std::move(buffer)); }) {
      return [](const T& record, std::string buffer) { return SerializeEvidence(record, std::move(buffer)); };
    } else if constexpr (requires(const T& record) { SerializeEvidence(record); }) {
      return [](const T& record, std::string) { return SerializeEvidence(record); };
    } else {
      throw engine::ArgumentNullException("Value cannot be null. (Parameter 'serializer')");
    }
  }

  BufferedSerializer serialize_;
};

}  // namespace oxu
