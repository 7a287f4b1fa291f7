/*
 * Gathers one real time per benchmark while the console reporter prints as usual, then divides the
 * paired times once all runs are done. ReportRuns fills the map under the run name and Finalize
 * looks both names of a pair up in it, so the names given in a TimeRatio must match the reported
 * ones exactly.
 */
#include "bench/ratio_report/ratio_report.h"

#include <unistd.h>

#include <cstdio>

namespace oxu::bench {

// Colours only on a terminal, as the library's own reporter does.
RatioReporter::RatioReporter(std::vector<TimeRatio> ratios)
    : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular), ratios_(std::move(ratios)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Of repeated runs only the median gets through; single repetitions, mean and deviation are
    // dropped.
    if (!single && !median) continue;
    realTimes_[run.run_name.str()] = run.GetAdjustedRealTime();
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  bool header = false;
  for (const TimeRatio& ratio : ratios_) {
    const auto ours = realTimes_.find(ratio.ours);
    const auto reference = realTimes_.find(ratio.reference);
    // A pair is left out when either side did not run, as under a benchmark filter, or failed; the
    // last test prevents division by zero.
    if (ours == realTimes_.end() || reference == realTimes_.end() || reference->second <= 0) continue;
    if (!header) {
      std::printf("\ntime ratios (ours / reference):\n");
      header = true;
    }
    std::printf("  %-48s / %-40s %6.2f  (goal %s)\n", ratio.ours.c_str(), ratio.reference.c_str(),
                ours->second / reference->second, ratio.goal.c_str());
  }
  std::fflush(stdout);
}

int RunWithRatios(int argc, char** argv, std::vector<TimeRatio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace oxu::bench
