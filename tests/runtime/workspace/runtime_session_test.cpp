// The bundled session played through the whole workspace: it ends calibrated and running, and the
// report on disk parses with the keys in the order the report declares them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/xr/scripted/session_reader.h"
#include "runtime_test_support.h"

namespace oxu::testing {
namespace {

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

class RuntimeSession : public RuntimeScene {};

TEST_F(RuntimeSession, BundledSessionCalibratesAndTheSavedReportKeepsItsDeclaredKeyOrder) {
  Launch();
  player_ = std::make_unique<xr::SessionPlayer>(
      engine_, source_, xr::LoadSessionFile(std::string(OXU_SOURCE_DIR) + "/sessions/two-hand-calibration.json"));
  player_->PlayToEnd();
  const auto runtime = Runtime();
  ASSERT_TRUE(runtime->Calibrated());
  ASSERT_TRUE(runtime->FlushReport(2000));

  const auto saved = nlohmann::ordered_json::parse(ReadFile(ReportFile()));
  EXPECT_EQ(saved["state"], "running");
  EXPECT_EQ(saved["calibrated"], true);
  EXPECT_EQ(saved["runId"], Report().runId);
  EXPECT_EQ(saved["workspaceMode"], "fixed");
  EXPECT_TRUE(saved["follow"].is_object());
  EXPECT_TRUE(saved["notificationRecovery"].is_object());
  EXPECT_EQ(saved["notificationRecovery"]["route"], "notification-area");
  const auto declared = nlohmann::ordered_json::parse(SerializeEvidence(OxuSessionReport{}));
  EXPECT_EQ(Keys(saved), Keys(declared));
}

}  // namespace
}  // namespace oxu::testing
