// The modal panels played through the whole program: the gear opens the settings, a fingertip
// drags a slider and pulls back to release it, the value is stored, and the next run of the
// program starts with it; the Safari tab picker opens and a tapped tab becomes a page. Each run
// shares the test's data folder, as two launches of the app do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "tests/apps/mock_workspace/session_report_file.h"
#include "platform/json/document.h"

namespace oxu {
namespace {

const std::string kRoot = OXU_SOURCE_DIR;
const std::string kSettingsSession = kRoot + "/sessions/settings-left-inset.json";
constexpr std::string_view kKey = "OxuMockWorkspace.LayoutSettings.v1";

class ModalSessions : public ::testing::Test {
 protected:
  ModalSessions()
      : data_(std::filesystem::temp_directory_path() /
              ("oxu-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }
  ~ModalSessions() override { std::filesystem::remove_all(data_); }

  // One run of the program on a session; its report as the writer left it.
  json::Document Run(const std::string& session) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunMockWorkspace({"--session", session, "--out", data_.string()},
                                      {session, kRoot + "/assets", data_.string(), {}}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    return testing::ReadSessionReport(data_);
  }
  // The stored layout text, read from the preferences file itself.
  std::string StoredText() {
    std::ifstream in(data_ / "oxu-preferences.json");
    std::stringstream text;
    text << in.rdbuf();
    const json::Document prefs = json::ParseDocument(text.str());
    return prefs["entries"][std::string(kKey)]["value"].get<std::string>();
  }
  void StoreText(const std::string& value) {
    json::Document prefs = json::Document::object();
    prefs["format"] = 1;
    prefs["entries"][std::string(kKey)] = {{"type", "string"}, {"value", value}};
    std::ofstream(data_ / "oxu-preferences.json") << prefs.dump();
  }
  static long Views(const json::Document& report, const std::string& event) {
    long count = 0;
    for (const auto& row : report["events"]) {
      count += row["kind"].get<std::string>() == "local-view" && row["reason"].get<std::string>() == event ? 1 : 0;
    }
    return count;
  }

  std::filesystem::path data_;
};

TEST_F(ModalSessions, TheGearOpensTheSettingsASliderMovesTheLeftInsetAndTheNextRunStartsWithIt) {
  const auto first = Run(kSettingsSession);
  EXPECT_EQ(first["settingsOpened"].get<long>(), 1);
  EXPECT_EQ(first["settingsCommitted"].get<long>(), 1);
  EXPECT_EQ(first["settingsCancelled"].get<long>(), 0);
  EXPECT_EQ(Views(first, "settings-preview:settings:slider:left-angle"), 1) << "one snapped step, one preview";
  // The fingertip rested on the slider's middle: half of 0..45 degrees is 22.5, which rounds to even.
  EXPECT_EQ(first["committedLayoutSettings"]["leftInsetDegrees"].get<double>(), 22.0);
  EXPECT_EQ(first["layoutSettingsLoadFailure"].get<std::string>(), "");
  EXPECT_EQ(StoredText().rfind(R"({"schemaVersion":2,"leftInsetDegrees":22,)", 0), 0U) << StoredText();

  const auto second = Run(kSettingsSession);
  EXPECT_EQ(second["committedLayoutSettings"]["leftInsetDegrees"].get<double>(), 22.0);
  EXPECT_EQ(Views(second, "settings-preview:settings:slider:left-angle"), 0) << "the slider already stood at 22";
  EXPECT_EQ(second["settingsCommitted"].get<long>(), 1) << "releasing at the stored value commits again";
}

TEST_F(ModalSessions, ACorruptStoredTextStartsWithTheDefaultsAndStaysStored) {
  const std::string corrupt = R"({"schemaVersion":2,"leftInsetDegrees":30,"tilt":1})";
  StoreText(corrupt);
  const auto report = Run(kRoot + "/sessions/two-hand-calibration.json");
  EXPECT_EQ(report["layoutSettingsLoadFailure"].get<std::string>(), "UNKNOWN_FIELD:tilt");
  EXPECT_EQ(report["committedLayoutSettings"]["leftInsetDegrees"].get<double>(), 30.0);
  EXPECT_EQ(StoredText(), corrupt);
}

// The Safari card dropped on the empty workspace opens the picker; a fingertip tap on a tab card
// places that tab as a new Safari page in the slot the drop asked for.
TEST_F(ModalSessions, APickerOpenedByTheSafariDropPlacesTheTappedTab) {
  const auto report = Run(kRoot + "/sessions/safari-picker.json");
  EXPECT_EQ(report["pickerOpened"].get<long>(), 1);
  EXPECT_EQ(report["safariPageCommitted"].get<long>(), 1);
  EXPECT_EQ(report["pickerInputRejected"].get<long>(), 0);
  EXPECT_EQ(report["committed"].get<long>(), 1);
  EXPECT_EQ(report["layout"].get<std::string>(), "SINGLE");
  std::string selected;
  for (const auto& row : report["events"]) {
    const std::string reason = row["reason"].get<std::string>();
    if (row["kind"].get<std::string>() == "local-view" && reason.rfind("safari-selected:", 0) == 0) selected = reason;
  }
  EXPECT_NE(selected.find("/picker/1:tab-codex:local-mock:"), std::string::npos) << selected;
  EXPECT_EQ(Views(report, "place:safari:slot:empty"), 1);
}

}  // namespace
}  // namespace oxu
