// The report embeds the placement state machines' snapshots as nested objects of their own keys.
#include <gtest/gtest.h>

#include "platform/json/document.h"
#include "runtime/placement/workspace_calibration_status.h"
#include "runtime/placement/workspace_movement_status.h"
#include "runtime/report/session_report_saver.h"

namespace oxu {
namespace {

TEST(ReportEmbedding, PlacementSnapshotsAppearAsObjectsAndStayAsCopied) {
  OxuWorkspaceCalibrationStatus calibration;
  calibration.completed = true;
  OxuReportSources sources;
  sources.calibration = report::EmbeddedRecord::Of(calibration);
  sources.movement = report::EmbeddedRecord::Of(OxuWorkspaceMovementStatus{});

  OxuSessionReport report;
  OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
  report::StartupObservation row;
  row.calibration = sources.calibration;
  report.AddStartupObservation(row);
  calibration.completed = false;  // the controller goes on; the report keeps what it was handed

  const auto doc = json::ParseDocument(SerializeEvidence(report));
  ASSERT_TRUE(doc["calibration"].is_object());
  EXPECT_EQ(doc["calibration"]["completed"], true);
  EXPECT_EQ(doc["startupObservations"][0]["calibration"], doc["calibration"]);
  EXPECT_TRUE(doc["movement"].is_object());
  EXPECT_TRUE(doc["originRecovery"].is_null()) << "not handed over yet";
}

}  // namespace
}  // namespace oxu
