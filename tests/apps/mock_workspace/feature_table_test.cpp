// The table of reached features over small reports: what counts as evidence and what does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "apps/mock_workspace/feature_table.h"

namespace oxu {
namespace {

using ::testing::HasSubstr;

// One report and the verdict expected for one feature. Each report holds just the keys its case is
// about, so the table also has to cope with the other records being absent.
struct Case {
  const char* name;
  const char* report;
  // Empty means no inset was stored, which is not the same as a stored 0.0: with settingsCommitted
  // 1, the first gives "not reached" and the second "reached".
  std::optional<double> storedLeftInset;
  const char* feature;
  bool reached;
};

class FeatureTableCases : public ::testing::TestWithParam<Case> {};

// A feature name the table does not know makes Find return null; the assertion ends the case
// there, before the row is dereferenced.
TEST_P(FeatureTableCases, ReadsTheReportsEvidence) {
  const Case& c = GetParam();
  const FeatureTable table = FeatureTable::FromReport(json::ParseDocument(c.report), c.storedLeftInset);
  const FeatureRow* row = table.Find(c.feature);
  ASSERT_NE(row, nullptr) << c.feature;
  EXPECT_EQ(row->Reached(), c.reached);
}

// The lambda at the end turns each case's name into the test's suffix, as in
// Reports/FeatureTableCases.ReadsTheReportsEvidence/PetHeld. GoogleTest needs these suffixes to be
// unique and made of letters, digits and underscores, so a new case must not put spaces in its
// name.
INSTANTIATE_TEST_SUITE_P(
    Reports, FeatureTableCases,
    ::testing::Values(
        Case{"CalibrationCompleted", R"({"calibration": {"completions": 1}})", {}, "calibration", true},
        Case{"NoCalibrationRecord", R"({"calibration": null})", {}, "calibration", false},
        Case{"PlacedRowsAreCounted", R"({"movementObservations": [{}, {}]})", {}, "placement", true},
        Case{"NoPlacedRows", R"({"movementObservations": []})", {}, "placement", false},
        // The view counts a ray's click among its clicks: only the rest are fingertip taps.
        Case{"TapBesideARayClick", R"({"localClicks": 2, "rayClicks": 1})", {}, "fingertip taps", true},
        Case{"OnlyARayClick", R"({"localClicks": 1, "rayClicks": 1})", {}, "fingertip taps", false},
        Case{"AttachedButNotCommitted", R"({"attached": 1, "committed": 0})", {}, "palm attach and commit", false},
        Case{"CommittedButNotStored", R"({"settingsCommitted": 1})", {}, "layout settings", false},
        Case{"CommittedAndStored", R"({"settingsCommitted": 1})", 0.0, "layout settings", true},
        Case{"DemoEnteredNeverLeft", R"({"demoEntries": 1, "demoExits": 0})", {}, "demo mode", false},
        Case{"NoLimiter", R"({"handSurfaceVisual": null})", {}, "pet touch", false},
        // A fingertip or a palm held on a panel each shows the limiter at work.
        Case{"FingertipHeldOnly", R"({"handSurfaceVisual": {"indexLimitedFrames": 5, "palmLimitedFrames": 0}})", {},
             "hand display limiter", true},
        Case{"PalmHeldOnly", R"({"handSurfaceVisual": {"indexLimitedFrames": 0, "palmLimitedFrames": 2}})", {},
             "hand display limiter", true},
        Case{"NothingHeld", R"({"handSurfaceVisual": {"indexLimitedFrames": 0, "palmLimitedFrames": 0}})", {},
             "hand display limiter", false},
        Case{"PetHeld", R"({"handSurfaceVisual": {"petModeFrames": 3, "petLimitedFrames": 1}})", {}, "pet touch", true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Grab and drop are judged apart: rayHeld 1 reaches the first while rayCommitted 0 leaves the
// second unreached, although both belong to the same ray.
TEST(FeatureTable, PrintsEachFeatureWithItsCounters) {
  const FeatureTable table =
      FeatureTable::FromReport(json::ParseDocument(R"({"rayHeld": 1, "rayCommitted": 0, "settingsCommitted": 1})"), 22.0);
  std::ostringstream out;
  table.Print(out);
  // The match covers the indent, the column padding and the line's end, so a change of column
  // width or an extra counter on this row fails here.
  EXPECT_THAT(out.str(), HasSubstr("    ray grab                reached      rayHeld 1\n"));
  EXPECT_THAT(out.str(), HasSubstr("    ray drop                not reached  rayCommitted 0\n"));
  // Only the tail of the row is matched. The inset passed as 22.0 has to print as 22, without
  // decimals.
  EXPECT_THAT(out.str(), HasSubstr("settingsCommitted 1, stored 1 (left inset 22 deg)\n"));
}

}  // namespace
}  // namespace oxu
