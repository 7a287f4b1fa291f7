// Reading a session file just under the 4 MiB limit, in four shapes: each is read or refused
// whatever its shape, in time linear in its size (goal: under 1 s each, and within 3x of
// RapidJSON's DOM parse of the same bytes, though the session reader also validates).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bench/ratio_report/ratio_report.h"
#include "platform/json/tree.h"
#include "platform/xr/scripted/session_reader.h"

namespace oxu {
namespace {

constexpr std::size_t kLimit = xr::kMaxSessionBytes;
// The reader's nesting cap: the top-level object, the head list and what is inside it.
constexpr int kSessionDepth = 16;

// Repeats `item` between `head` and `tail`, comma-separated, as often as fits under the limit.
std::string Filled(const std::string& head, const std::string& item, const std::string& tail) {
  std::string text = head;
  const std::size_t room = kLimit - head.size() - tail.size();
  for (std::size_t used = 0; used + item.size() + 1 <= room; used += item.size() + 1) {
    if (used > 0) text += ',';
    text += item;
  }
  return text + tail;
}

// About 1.4 million empty objects in one list: parsed whole, refused (no time in the first).
std::string EmptyObjects() { return Filled(R"({"frameRate":72,"duration":1,"head":[)", "{}", "]}"); }

// Lists nested to the reader's depth cap, over and over: parsed whole, refused.
std::string DeepNesting() {
  const int inner = kSessionDepth - 2;
  const std::string item = std::string(static_cast<std::size_t>(inner), '[') + std::string(static_cast<std::size_t>(inner), ']');
  return Filled(R"({"frameRate":72,"duration":1,"head":[)", item, "]}");
}

// One name of nearly 4 MiB, with escapes and multi-byte characters: read.
std::string LongStrings() {
  const std::string head = R"({"frameRate":72,"duration":1,"head":[{"time":0}],"name":")";
  const std::string tail = "\"}";
  const std::string piece = R"(workspace \"calibration\" caf\u00e9 \u00fcber Stra\u00dfe \\ )";
  std::string text = head;
  while (text.size() + piece.size() + tail.size() <= kLimit) text += piece;
  return text + tail;
}

// A realistic session: 70,000 keyframes of head and both hands over an hour, read.
std::string RealisticSession() {
  constexpr int kHead = 20000;
  constexpr int kHand = 25000;
  constexpr double kDuration = 3600.0;
  char buffer[160];
  std::string text = R"({"name":"long-run","frameRate":72,"duration":3600,"head":[)";
  for (int i = 0; i < kHead; ++i) {
    const double t = kDuration * i / kHead;
    // The head turns every keyframe and moves every fourth.
    if (i % 4 == 0) {
      std::snprintf(buffer, sizeof buffer, R"(%s{"time":%.3f,"position":[%.3f,1.6,%.3f],"rotation":[%.1f,%.1f,0]})",
                    i > 0 ? "," : "", t, 0.001 * (i % 97), 0.002 * (i % 89), (i % 30) - 15.0, (i % 360) - 180.0);
    } else {
      std::snprintf(buffer, sizeof buffer, R"(,{"time":%.3f,"rotation":[%.1f,%.1f,0]})", t, (i % 30) - 15.0,
                    (i % 360) - 180.0);
    }
    text += buffer;
  }
  text += R"(],"hands":{)";
  for (const char* side : {"left", "right"}) {
    text += side == std::string("left") ? R"("left":[)" : R"(],"right":[)";
    for (int i = 0; i < kHand; ++i) {
      const double t = kDuration * i / kHand;
      if (i == 0) {
        text += R"({"time":0,"tracked":true,"pose":"open","palm":[-0.15,1.35,0.35],"rotation":[0,0,180]})";
        continue;
      }
      std::snprintf(buffer, sizeof buffer, R"(,{"time":%.3f,"palm":[%.3f,%.3f,0.35],"pinch":%.2f})", t,
                    -0.15 + 0.001 * (i % 50), 1.35 + 0.001 * (i % 40), 0.01 * (i % 100));
      text += buffer;
    }
  }
  text += "]}}";
  return text;
}

struct Shape {
  const char* name;
  std::string (*make)();
};
const Shape kShapes[] = {
    {"empty-objects", EmptyObjects},
    {"deep-nesting", DeepNesting},
    {"long-strings", LongStrings},
    {"realistic-session", RealisticSession},
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// First touches of fresh memory cost about as much as parsing a text of this size, so each
// benchmark reports its page faults per read beside its rate.
class FaultCount {
 public:
  FaultCount() : start_(MinorFaults()) {}
  void Report(benchmark::State& state) const {
    state.counters["faults"] = static_cast<double>(MinorFaults() - start_) / static_cast<double>(state.iterations());
  }

 private:
  long start_;
};

void CountBytes(benchmark::State& state, const std::string& text) {
  const double bytes = static_cast<double>(text.size());
  state.counters["MB/s"] = benchmark::Counter(bytes * static_cast<double>(state.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["MiB"] = bytes / (1 << 20);
}

// The session reader: parse, then every key and value checked.
void BM_ReadSession(benchmark::State& state, const Shape& shape) {
  const std::string text = shape.make();
  bool read = false;
  const FaultCount faults;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(xr::ReadSession(text));
      read = true;
    } catch (const xr::SessionFormatError&) {
      read = false;
    }
  }
  faults.Report(state);
  state.SetLabel(read ? "read" : "refused");
  CountBytes(state, text);
}

// The JSON layer alone: the tree the session reader walks.
void BM_ParseTree(benchmark::State& state, const Shape& shape) {
  const std::string text = shape.make();
  const FaultCount faults;
  for (auto _ : state) {
    benchmark::DoNotOptimize(json::ParseTree(text, {.maxBytes = kLimit, .maxDepth = kSessionDepth}));
  }
  faults.Report(state);
  CountBytes(state, text);
}

// RapidJSON's DOM parse of the same bytes, the yardstick.
void BM_RapidJsonRead(benchmark::State& state, const Shape& shape) {
  const std::string text = shape.make();
  const FaultCount faults;
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) state.SkipWithError("RapidJSON refused the text");
    benchmark::DoNotOptimize(document);
  }
  faults.Report(state);
  CountBytes(state, text);
}

void RegisterAll() {
  for (const Shape& shape : kShapes) {
    const std::string name = shape.name;
    benchmark::RegisterBenchmark(("BM_ReadSession/" + name).c_str(), BM_ReadSession, shape)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ParseTree/" + name).c_str(), BM_ParseTree, shape)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RapidJsonRead/" + name).c_str(), BM_RapidJsonRead, shape)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace oxu

int main(int argc, char** argv) {
  oxu::RegisterAll();
  std::vector<oxu::bench::TimeRatio> ratios;
  for (const auto& shape : oxu::kShapes) {
    const std::string name = shape.name;
    ratios.push_back({"BM_ReadSession/" + name, "BM_RapidJsonRead/" + name, "<= 3"});
  }
  return oxu::bench::RunWithRatios(argc, argv, std::move(ratios));
}
