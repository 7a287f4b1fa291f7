// Main-thread cost of saving the session report with every row list at its cap (goal: at most
// 0.2 ms per snapshot), and, for comparison, the writer thread's serialisation of it beside
// RapidJSON's writer putting out the same report (goal: no slower).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/ratio_report/ratio_report.h"
#include "platform/engine/base/log.h"
#include "runtime/report/session_report_saver.h"

namespace oxu {
namespace {

std::string Key(const char* prefix, int i) { return std::string(prefix) + std::to_string(i % 17); }

OxuSessionReport FullReport() {
  OxuSessionReport report;
  report.state = "running";
  report.runId = "0f8fad5b-d9cb-469f-a165-70867728950e";
  for (int i = 0; i < 300; ++i) {
    const char* owner = i % 2 == 0 ? "Left" : "Right";
    report.EntryEvent(i * 0.1, "Attached", "PALM_HELD", Key("app:", i), Key("slot:", i), owner, i);
    report::ContactStatus contact = report::ContactStatus::ForSide(owner);
    contact.key = Key("content:page:", i);
    contact.phase = "Touching";
    report.AddContactObservation(contact);
    report::HoldingStatus holding;
    holding.source = Key("app:", i);
    holding.phase = "Holding";
    report.AddHoldingObservation(holding);
    report::ScrollStatus scroll;
    scroll.hand = owner;
    scroll.reason = "SWEEPING";
    scroll.scrollViewport = Key("viewport:", i);
    report.AddScrollObservation(scroll);
    report.AddScrollTransition(scroll);
    report::PickerStatus picker;
    picker.context = Key("local-component/picker/", i);
    report.AddPickerObservation(picker);
    report::SettingsStatus settings;
    settings.key = "settings:slider:depth";
    report.AddSettingsObservation(settings);
    report::StartupObservation startup;
    startup.phase = "calibrating";
    report.AddStartupObservation(startup);
    report::MovementObservation movement;
    movement.phase = "following";
    report.AddMovementObservation(movement);
    report::FrameStatus frame;
    frame.gesturePhase = "AttachTiming";
    frame.source = Key("app:", i);
    report.AddFrame(frame);
    report.CountScrollReason(Key("REASON_", i * 3), true, false);
  }
  for (int i = 0; i < 1100; ++i) {
    report::RayStatus ray;
    ray.hand = i % 2 == 0 ? "Left" : "Right";
    ray.phase = "Candidate";
    ray.source = Key("button:", i);
    report.AddRayObservation(ray);
    report.AddRayTransition(ray);
  }
  return report;
}

struct QuietLog {
  QuietLog() { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
};

void BM_ReportSnapshot(benchmark::State& state) {
  QuietLog quiet;
  const OxuSessionReport report = FullReport();
  for (auto _ : state) {
    auto snapshot = report.Snapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_ReportSnapshot)->Unit(benchmark::kMicrosecond);

// The whole main-thread part of a save: refresh, writer status, snapshot and hand-over.
void BM_ReportSaveOnMainThread(benchmark::State& state) {
  QuietLog quiet;
  OxuSessionReport report = FullReport();
  const auto folder = std::filesystem::temp_directory_path() / ("oxu-report-bench-" + std::to_string(::getpid()));
  OxuSessionReportSaver saver;
  saver.SetReportPath((folder / OxuSessionReportSaver::FileName).string());
  const OxuReportSources sources;
  double now = 0;
  for (auto _ : state) {
    now += 2;
    benchmark::DoNotOptimize(saver.Save(report, sources, now, false));
  }
  state.counters["maxSnapshotMs"] = report.diagnostics.maximumSnapshotMilliseconds;
  saver.Dispose();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReportSaveOnMainThread)->Unit(benchmark::kMicrosecond);

// Runs on the writer thread, never on the main thread (goal: at most 8 ms). The thread hands each
// written text back as the next one's buffer, as here.
void BM_ReportSerializeOnWriterThread(benchmark::State& state) {
  QuietLog quiet;
  const auto snapshot = FullReport().Snapshot();
  std::string text;
  for (auto _ : state) {
    text = SerializeEvidence(*snapshot, std::move(text));
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReportSerializeOnWriterThread)->Unit(benchmark::kMillisecond);

// The same report through RapidJSON's writer, from its own document of the report's text, into a
// reused buffer: the yardstick for the serialisation above.
void BM_RapidJsonWriteReport(benchmark::State& state) {
  QuietLog quiet;
  const std::string text = SerializeEvidence(*FullReport().Snapshot());
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  if (document.HasParseError()) state.SkipWithError("RapidJSON refused the report");
  rapidjson::StringBuffer buffer;
  for (auto _ : state) {
    buffer.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.counters["bytes"] = static_cast<double>(buffer.GetSize());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.GetSize()));
}
BENCHMARK(BM_RapidJsonWriteReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oxu

int main(int argc, char** argv) {
  return oxu::bench::RunWithRatios(argc, argv,
                                   {{"BM_ReportSerializeOnWriterThread", "BM_RapidJsonWriteReport", "<= 1"}});
}
