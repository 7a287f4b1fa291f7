// The modal panels played through the whole program: the gear opens the settings, a fingertip
// drags a slider and pulls back to release it, the value is stored, and the next run of the
// program starts with it; the Safari tab picker opens and a tapped tab becomes a page. Each run
// shares the test's data folder, as two launches of the app do.
#include <string>

#include "tests/apps/mock_workspace/program_run.h"

namespace oxu {
namespace {

constexpr std::string_view kKey = "OxuMockWorkspace.LayoutSettings.v1";

class ModalSessions : public testing::ProgramRun {
 protected:
  ModalSessions() : ProgramRun("oxu-settings-") {}
  const std::string kSettingsSession = kRoot + "/sessions/settings-left-inset.json";

  // The stored layout text, read from the preferences file itself.
  std::string StoredText() {
    const json::Document prefs = json::ParseDocument(testing::ReadText(data_ / "oxu-preferences.json"));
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
  EXPECT_NE(selected.find("/picker/1:tab-workspace:local-mock:"), std::string::npos) << selected;
  EXPECT_EQ(Views(report, "place:safari:slot:empty"), 1);

  // The picker rows: the tapping finger locked on the tab card under the picker's context token.
  bool locked = false;
  for (const auto& row : report["pickerObservations"]) {
    EXPECT_EQ(row["target"].get<std::string>(), "slot:empty");
    const std::string transaction = row["transaction"].get<std::string>();
    EXPECT_EQ(transaction.substr(transaction.find("/picker/")), "/picker/1");
    EXPECT_EQ(row["context"].get<std::string>().rfind(transaction + "/", 0), 0U);
    if (row["lockedKey"].get<std::string>() == "picker:" + transaction + ":tab:tab-workspace") {
      locked = true;
      EXPECT_EQ(row["hand"].get<std::string>(), "Right");
      EXPECT_EQ(row["finger"].get<long>(), 1) << "the index finger comes first";
      EXPECT_TRUE(row["hasLocalFrame"].get<bool>());
      EXPECT_FALSE(row["deep"].get<bool>());
    }
  }
  EXPECT_TRUE(locked);
}

// A session that ends while the picker is shown: the last report saved while it ran names the
// picker's transaction, target and the tab it previews.
TEST_F(ModalSessions, AReportSavedWhileThePickerIsShownNamesItsTransaction) {
  constexpr double kEnd = 11.2;
  json::Document session = json::ParseDocument(testing::ReadText(kRoot + "/sessions/safari-picker.json"));
  session["duration"] = kEnd;
  for (auto& [side, keyframes] : session["hands"].items()) {
    json::Document kept = json::Document::array();
    for (const auto& keyframe : keyframes) {
      if (keyframe["time"].get<double>() <= kEnd) kept.push_back(keyframe);
    }
    keyframes = kept;
  }
  const auto closing = RunText(session.dump());
  EXPECT_FALSE(closing["pickerVisible"].get<bool>()) << "the closing run cancels the picker";
  const json::Document report = json::ParseDocument(testing::ReadText(data_ / "oxu-m2-gesture-mock.running.json"),
                                                    json::ParseLimits{std::size_t{64} << 20});
  EXPECT_TRUE(report["pickerVisible"].get<bool>());
  const std::string transaction = report["pickerTransactionId"].get<std::string>();
  EXPECT_EQ(transaction.substr(transaction.find("/picker/")), "/picker/1");
  EXPECT_EQ(report["pickerTarget"].get<std::string>(), "slot:empty");
  EXPECT_EQ(report["pickerPreviewTab"].get<std::string>().rfind("tab-", 0), 0U) << report["pickerPreviewTab"].dump();
}

}  // namespace
}  // namespace oxu
