#pragma once
// A run of the whole mock program on a session inside a test: a data folder of the test's own, the
// program played on a session file or text into it, and the session report read back from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "platform/json/document.h"
#include "tests/apps/mock_workspace/session_report_file.h"

namespace oxu::testing {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramRun : public ::testing::Test {
 protected:
  inline static const std::string kRoot = OXU_SOURCE_DIR;

  explicit ProgramRun(const std::string& prefix)
      : data_(std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }
  ~ProgramRun() override { std::filesystem::remove_all(data_); }

  // One run of the program on a session file; the report as the writer left it. Runs share the
  // data folder, as two launches of the app do.
  json::Document Run(const std::string& session) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunMockWorkspace({"--session", session, "--out", data_.string()},
                                      {session, kRoot + "/assets", data_.string(), {}}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    return ReadSessionReport(data_);
  }
  json::Document RunText(const std::string& sessionText) {
    const auto session = data_ / "session.json";
    std::ofstream(session) << sessionText;
    return Run(session.string());
  }

  std::filesystem::path data_;
};

}  // namespace oxu::testing
