#pragma once
// Benchmarks measured against a reference implementation in the same run: the console report,
// then one line per pair with the ratio of their times (ours over the reference's).
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace oxu::bench {

struct TimeRatio {
  std::string ours;       // benchmark names as reported ("BM_ReadSession/empty-objects")
  std::string reference;
  std::string goal;       // printed beside the ratio ("<= 3")
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<TimeRatio> ratios);

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<TimeRatio> ratios_;
  std::map<std::string, double> realTimes_;  // per benchmark, the median when repeated
};

// The whole of a benchmark program's main, with the ratios printed at the end.
int RunWithRatios(int argc, char** argv, std::vector<TimeRatio> ratios);

}  // namespace oxu::bench
