#pragma once
// The save path of the session report: refreshes the report from its sources, takes the snapshot
// on the main thread, times it and offers it to the evidence writer, which it creates on the first
// save. Saving ends with the first accepted terminal snapshot.
#include <memory>
#include <string>

#include "platform/engine/services/utc_time.h"
#include "runtime/report/evidence/evidence_writer.h"
#include "runtime/report/sources/report_sources.h"
#include "runtime/report/session_report.h"

namespace oxu {

class OxuSessionReportSaver {
 public:
  using Writer = OxuEvidenceWriter<OxuSessionReport>;
  static constexpr double SaveIntervalSeconds = 2;
  static constexpr std::string_view FileName = "oxu-m2-gesture-mock.json";

  OxuSessionReportSaver() = default;
  OxuSessionReportSaver(const OxuSessionReportSaver&) = delete;
  OxuSessionReportSaver& operator=(const OxuSessionReportSaver&) = delete;
  ~OxuSessionReportSaver();

  // Set by the start routine; saves before it write nothing.
  void SetReportPath(std::string fullPath) { reportPath_ = std::move(fullPath); }
  [[nodiscard]] const std::string& ReportPath() const noexcept { return reportPath_; }
  // Given to the writer made on the first save (so set it before that save): fails its writes.
  void SetWriteFault(Writer::WriteFault fault) { writeFault_ = std::move(fault); }

  // One save at engine time `now` (seconds). `isUpdating`: the frame step is running, so a save in
  // "finished" or "closed" waits for the end of the frame step. Returns whether the writer accepted
  // a snapshot.
  bool Save(OxuSessionReport& report, const OxuReportSources& sources, double now, bool isUpdating);

  // Steps 5 to 12 of a save: the report's keys refreshed from their sources at UTC time `utcNow`.
  static void Refresh(OxuSessionReport& report, const OxuReportSources& sources, engine::UtcTime utcNow);

  [[nodiscard]] double NextSave() const noexcept { return nextSave_; }
  [[nodiscard]] bool TerminalEvidenceRequested() const noexcept { return terminalEvidenceRequested_; }
  [[nodiscard]] bool TerminalSavePending() const noexcept { return terminalSavePending_; }
  // The frame step's end and destroy: true (and cleared) when a deferred terminal save waits.
  bool TakeTerminalSavePending() noexcept {
    const bool pending = terminalSavePending_;
    terminalSavePending_ = false;
    return pending;
  }
  // Null before the first save that got past its checks.
  [[nodiscard]] Writer* EvidenceWriter() const noexcept { return writer_.get(); }
  // Disposes of the writer (waits for the last write, at most 2000 ms).
  void Dispose();

 private:
  std::string reportPath_;
  Writer::WriteFault writeFault_;
  std::unique_ptr<Writer> writer_;
  double nextSave_ = 0;
  bool terminalEvidenceRequested_ = false;
  bool terminalSavePending_ = false;
};

// "finished", "closed" and "initialization-failed".
[[nodiscard]] bool IsTerminalReportState(std::string_view state) noexcept;

}  // namespace oxu
