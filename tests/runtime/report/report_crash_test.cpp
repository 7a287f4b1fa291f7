// A process killed at any moment while it saves reports must leave a report file that is whole:
// either absent (nothing written yet) or exactly one of the versions it wrote.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/base/log.h"
#include "platform/json/document.h"
#include "runtime/report/session_report_saver.h"
#include "tests/runtime/report/temp_folder.h"

namespace oxu {
namespace {

using testing::TempFolder;

// Version n of the report: n events and n start-up rows, the last of each carrying n.
[[noreturn]] void SaveReportsForever(const std::string& path) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  OxuSessionReport report;
  report.state = "running";
  OxuSessionReportSaver saver;
  saver.SetReportPath(path);
  for (int version = 1;; ++version) {
    report.appVersion = "v" + std::to_string(version);
    report.EntryEvent(version, "tick", std::to_string(version), "", "", "", 0);
    report::StartupObservation row;
    row.seconds = version;
    report.AddStartupObservation(row);
    saver.Save(report, {}, version, false);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

void ExpectWholeVersion(const std::string& text) {
  json::Document doc;
  ASSERT_NO_THROW(doc = json::ParseDocument(text)) << "torn report: " << text.size() << " bytes";
  const std::string marker = doc["appVersion"];
  ASSERT_EQ(marker.rfind('v', 0), 0u);
  const int version = std::stoi(marker.substr(1));
  const std::size_t rows = std::min(version, 256);
  ASSERT_EQ(doc["events"].size(), rows);
  EXPECT_EQ(doc["events"].back()["reason"], std::to_string(version));
  ASSERT_EQ(doc["startupObservations"].size(), rows);
  EXPECT_EQ(doc["startupObservations"].back()["seconds"], version);
}

TEST(ReportCrash, KilledWriterNeverLeavesATornReport) {
  TempFolder folder;
  const std::string path = folder.File("oxu-m2-gesture-mock.json");
  std::mt19937 random(20261226);
  std::uniform_int_distribution<int> lifetimeMicroseconds(1'000, 60'000);
  int roundsWithFile = 0;
  constexpr int kKills = 40;
  for (int round = 0; round < kKills; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveReportsForever(path);
    std::this_thread::sleep_for(std::chrono::microseconds(lifetimeMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die only by the kill";

    SCOPED_TRACE(round);
    if (!std::filesystem::exists(path)) continue;
    ++roundsWithFile;
    ExpectWholeVersion(TempFolder::Read(path));
    if (std::filesystem::exists(path + ".writer.json")) {
      EXPECT_NO_THROW((void)json::ParseDocument(TempFolder::Read(path + ".writer.json")));
    }
  }
  EXPECT_GT(roundsWithFile, kKills / 2) << "the children must get to write before most kills";
}

}  // namespace
}  // namespace oxu
