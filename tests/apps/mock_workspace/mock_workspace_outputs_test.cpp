// The mock program against a failing disk: what it prints, how it exits and what it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/session_summary.h"
#include "platform/engine/base/errors.h"
#include "platform/json/document.h"

namespace oxu {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kRoot = OXU_SOURCE_DIR;
// Both report names are spelled out here, so renaming either file in the program fails these
// tests.
constexpr const char* kReport = "oxu-m2-gesture-mock.json";
constexpr const char* kRunningCopy = "oxu-m2-gesture-mock.running.json";

// A file that cannot be opened reads as an empty string, so a missing report shows up as a failed
// comparison or parse in the test that asked for it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the program into `out` (below a scratch folder of the test's own).
class ProgramRun : public ::testing::Test {
 protected:
  // Only the scratch folder is created. The output folder is left to the program, or to a test
  // that needs it in a particular state.
  ProgramRun()
      : scratch_(fs::temp_directory_path() / ("oxu-mock-outputs-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        out_(scratch_ / "out") {
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  // A test may have taken write permission from the output folder, and its entries could not be
  // deleted then, so permission is given back first. Errors go into a code because the folder may
  // not exist and a destructor must not throw.
  ~ProgramRun() override {
    std::error_code ignored;
    fs::permissions(out_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(scratch_, ignored);
  }

  // The fault stands in for the disk: it is called with a path and makes that write fail by
  // throwing. An empty one leaves writes alone.
  int Run(const fs::path& out, OutputFolder::WriteFault fault = {}) {
    stdout_.str({});
    stderr_.str({});
    MockWorkspaceOptions defaults{kRoot + "/sessions/two-hand-calibration.json", kRoot + "/assets", out.string(), {}};
    defaults.writeFault = std::move(fault);
    return RunMockWorkspace({}, defaults, stdout_, stderr_);
  }

  // Declared before out_, whose initialiser uses it; members are initialised in the order of
  // declaration.
  fs::path scratch_;
  fs::path out_;
  std::ostringstream stdout_;
  std::ostringstream stderr_;
};

TEST_F(ProgramRun, EveryOutputWrittenIsNamedAndTheReportHoldsTheRunsEnd) {
  ASSERT_EQ(Run(out_), 0) << stderr_.str();
  EXPECT_EQ(stderr_.str(), "");
  // The limit is raised to 64 MiB (64 × 1,048,576 bytes) to leave room for the report of a whole
  // session.
  const auto report = json::ParseDocument(ReadFile(out_ / kReport), {.maxBytes = std::size_t{64} << 20});
  EXPECT_EQ(report.at("state"), "closed");
  EXPECT_THAT(stdout_.str(), HasSubstr("session report: " + (out_ / kReport).string() + " (state closed, calibrated)"));
  EXPECT_THAT(stdout_.str(), HasSubstr("running report: " + (out_ / kRunningCopy).string() + " (state running"));
  EXPECT_THAT(stdout_.str(), HasSubstr("session summary: " + (out_ / kSessionSummaryFile).string()));
  // The file used to try out the folder must not remain among the outputs.
  EXPECT_FALSE(fs::exists(out_ / ".oxu-write-check"));
}

// Folders refused before anything plays: nothing is written, whatever was there stays.
TEST_F(ProgramRun, AnUnusableOutFolderIsRefusedBeforePlaying) {
  std::ofstream(scratch_ / "plain-file") << "not a folder";
  struct Case {
    const char* what;
    fs::path out;
    std::string message;
  };
  const Case cases[] = {
      {"below a regular file", scratch_ / "plain-file" / "out", "--out: cannot create " + (scratch_ / "plain-file" / "out").string()},
      {"a folder where the report goes", out_, "cannot write " + (out_ / kReport).string() + ": something other than a file stands there"},
  };
  // This makes a folder with the report's own name, so the output folder exists but the report's
  // place is taken. It has to happen before the loop reaches the second case.
  fs::create_directories(out_ / kReport);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.out), kStatusBadInput);
    EXPECT_THAT(stderr_.str(), HasSubstr(c.message));
    EXPECT_THAT(stdout_.str(), Not(HasSubstr("played")));
  }
  EXPECT_TRUE(fs::is_directory(out_ / kReport));
  EXPECT_FALSE(fs::exists(out_ / kSessionSummaryFile));
}

TEST_F(ProgramRun, AReadOnlyFolderIsRefusedBeforePlayingAndKeepsItsReport) {
  fs::create_directories(out_);
  // An earlier run's report, compared in full at the end: the refused run must neither truncate
  // nor replace it.
  const std::string previous = R"({"state":"closed","runId":"earlier"})";
  std::ofstream(out_ / kReport) << previous;
  OutputFolder::WriteFault fault;
  if (::geteuid() == 0) {
    // Permissions do not stop root: the folder refuses writes through the injected fault instead.
    fault = [](const fs::path&) { throw engine::IOException("Permission denied"); };
  } else {
    // Read and execute still let the owner list the folder and open the old report, but no file
    // can be created in it.
    fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_EQ(Run(out_, fault), kStatusBadInput);
  EXPECT_THAT(stderr_.str(), HasSubstr("--out: cannot write into " + out_.string() + ": "));
  EXPECT_THAT(stderr_.str(), HasSubstr("Permission denied"));
  EXPECT_THAT(stdout_.str(), Not(HasSubstr("played")));
  EXPECT_EQ(ReadFile(out_ / kReport), previous);
}

TEST_F(ProgramRun, AFolderThatFillsUpAfterTheFirstSavesIsReportedAndKeepsTheLastGoodReport) {
  // The check before playing, the first report and its sidecar reach the disk; then it is full.
  std::atomic<int> writes{0};
  const auto fault = [&writes](const fs::path&) {
    // Calls one to three pass and the fourth and all later ones throw, so the disk never recovers
    // during the run. One more write early in the program would shift which output fails first.
    if (++writes > 3) throw engine::IOException("No space left on device");
  };
  // All three failures are expected in a single error text, so the program has to go on after the
  // first failed output and try the rest.
  EXPECT_EQ(Run(out_, fault), kStatusOutputsIncomplete);
  const std::string err = stderr_.str();
  EXPECT_THAT(err, HasSubstr("cannot write the running copy " + (out_ / kRunningCopy).string() +
                             ": the running report was not saved: IOException: No space left on device"));
  EXPECT_THAT(err, HasSubstr("cannot write the session summary " + (out_ / kSessionSummaryFile).string() +
                             ": IOException: No space left on device"));
  EXPECT_THAT(err, HasSubstr("cannot write the session report " + (out_ / kReport).string() +
                             ": its last state (\"closed\") was not written: IOException: No space left on device"));
  EXPECT_THAT(err, HasSubstr("the session played but its outputs are incomplete (exit status 3)"));
  // Only what was written is named.
  EXPECT_THAT(stdout_.str(), HasSubstr("played 577 frames"));
  // The line about played frames still appears, since playing itself succeeded; the lines naming
  // outputs must not.
  EXPECT_THAT(stdout_.str(), Not(HasSubstr("session report:")));
  EXPECT_THAT(stdout_.str(), Not(HasSubstr("running report:")));
  EXPECT_THAT(stdout_.str(), Not(HasSubstr("session summary:")));
  EXPECT_FALSE(fs::exists(out_ / kRunningCopy));
  EXPECT_FALSE(fs::exists(out_ / kSessionSummaryFile));
  // The last good report is whole, and says it is not the end of the run.
  const auto report = json::ParseDocument(ReadFile(out_ / kReport), {.maxBytes = std::size_t{64} << 20});
  // The early save got through but the closing one did not, so a reader can tell from the state
  // that this report stops short.
  EXPECT_NE(report.at("state"), "closed");
}

}  // namespace
}  // namespace oxu
