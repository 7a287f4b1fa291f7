#include "runtime/report/session_report_saver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/services/utc_clock.h"
#include "platform/json/document.h"
#include "tests/runtime/report/temp_folder.h"

namespace oxu {
namespace {

using testing::TempFolder;

constexpr int kWait = 5000;

struct Harness {
  TempFolder folder;
  std::string path = folder.File("data/oxu-m2-gesture-mock.json");
  OxuSessionReport report;
  OxuReportSources sources;
  OxuSessionReportSaver saver;

  Harness() {
    report.runId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    saver.SetReportPath(path);
  }
  OxuSessionReportSaver::Writer& Writer() { return *saver.EvidenceWriter(); }
  json::Document File() {
    EXPECT_TRUE(Writer().Flush(kWait));
    return json::ParseDocument(TempFolder::Read(path));
  }
};

TEST(SessionReportSaver, SavesBeforeThePathIsSetWriteNothing) {
  OxuSessionReport report;
  OxuSessionReportSaver saver;
  EXPECT_FALSE(saver.Save(report, {}, 3.0, false));
  EXPECT_EQ(saver.EvidenceWriter(), nullptr);
  EXPECT_EQ(saver.NextSave(), 5.0) << "the next periodic save is scheduled anyway";
  EXPECT_EQ(report.diagnostics.snapshots, 0);
}

TEST(SessionReportSaver, FirstSaveCreatesTheWriterAndWritesTheReport) {
  engine::ManualUtcClock clock(engine::UtcTime::Parse("2026-12-26T08:42:35.1234567Z"));
  engine::ScopedUtcClock pinned(clock);
  Harness h;
  h.report.state = "calibrating";
  h.sources.revision = 4;
  h.sources.epoch = 9;
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 10.0, false));
  EXPECT_EQ(h.saver.NextSave(), 12.0);

  const auto file = h.File();
  EXPECT_EQ(file["state"], "calibrating");
  EXPECT_EQ(file["observedAtUtc"], "2026-12-26T08:42:35.1234567+00:00");
  EXPECT_EQ(file["workspaceRevision"], 4);
  EXPECT_EQ(file["calibrationEpoch"], 9);
  EXPECT_EQ(file["diagnostics"]["snapshots"], 1);
  EXPECT_EQ(file["diagnostics"]["writer"]["requested"], 0) << "the writer status as the save began";
  EXPECT_EQ(file["diagnostics"]["lastSnapshotMilliseconds"], h.report.diagnostics.lastSnapshotMilliseconds);
  const auto sidecar = json::ParseDocument(TempFolder::Read(h.path + ".writer.json"));
  EXPECT_EQ(sidecar["state"], "calibrating");
  EXPECT_EQ(sidecar["runId"], h.report.runId);
  EXPECT_FALSE(h.saver.TerminalEvidenceRequested());
}

TEST(SessionReportSaver, TerminalStatesEndSaving) {
  struct Case {
    const char* state;
    const char* failure;
    bool terminal;
  };
  for (const Case& c : {Case{"finished", "", true}, Case{"closed", "", true},
                        Case{"initialization-failed", "XR_RIG_MISSING", true}, Case{"running", "", false}}) {
    SCOPED_TRACE(c.state);
    Harness h;
    h.report.state = c.state;
    h.report.failure = c.failure;
    ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.0, false));
    const auto file = h.File();
    EXPECT_EQ(file["state"], c.state);
    EXPECT_EQ(file["failure"], c.failure);
    EXPECT_EQ(h.saver.TerminalEvidenceRequested(), c.terminal);
    EXPECT_EQ(h.Writer().Current().terminalCompleted, c.terminal);
    const auto sidecar = json::ParseDocument(TempFolder::Read(h.path + ".writer.json"));
    EXPECT_EQ(sidecar["state"], c.state) << "the writer's status is written beside the report";
    EXPECT_EQ(sidecar["terminalCompleted"], c.terminal);

    h.report.state = "running";
    EXPECT_EQ(h.saver.Save(h.report, h.sources, 2.0, false), !c.terminal);
    EXPECT_EQ(h.Writer().Current().requested, c.terminal ? 1 : 2);
  }
}

TEST(SessionReportSaver, TerminalSaveDuringTheFrameStepWaitsForItsEnd) {
  Harness h;
  h.report.state = "running";
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.0, true));  // ordinary saves run inside the step
  h.report.state = "finished";
  EXPECT_FALSE(h.saver.Save(h.report, h.sources, 1.5, true));
  EXPECT_TRUE(h.saver.TerminalSavePending());
  EXPECT_EQ(h.Writer().Current().requested, 1);

  engine::ScopedLogCapture quiet;
  h.report.EntryEvent(1.5, "recorded-after-the-request", "", "", "", "", 0);
  ASSERT_TRUE(h.saver.TakeTerminalSavePending());
  EXPECT_FALSE(h.saver.TakeTerminalSavePending());
  h.report.inputAvailable = false;
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.5, false));

  const auto file = h.File();
  EXPECT_EQ(file["state"], "finished");
  EXPECT_EQ(file["events"].back()["kind"], "recorded-after-the-request");
  EXPECT_FALSE(h.saver.Save(h.report, h.sources, 4.0, false)) << "exactly one terminal write";
  const auto status = h.Writer().Current();
  EXPECT_EQ(status.requested, 2);
  EXPECT_TRUE(status.terminalCompleted);
}

TEST(SessionReportSaver, TwoSavesInOneFrameAreBothOffered) {
  Harness h;
  h.report.state = "running";
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.0, true));
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.0, true));
  ASSERT_TRUE(h.Writer().Flush(kWait));
  const auto status = h.Writer().Current();
  EXPECT_EQ(status.requested, 2);
  EXPECT_EQ(status.completed + status.superseded, 2);
  EXPECT_EQ(status.lastSequence, 2);
  EXPECT_EQ(h.report.diagnostics.snapshots, 2);
}

TEST(SessionReportSaver, FileHoldsTheCappedRows) {
  engine::ScopedLogCapture quiet;
  Harness h;
  for (int i = 0; i < 300; ++i) {
    h.report.EntryEvent(i, "kind", std::to_string(i), "", "", "", 0);
    report::StartupObservation row;
    row.seconds = i;
    h.report.AddStartupObservation(row);
  }
  ASSERT_TRUE(h.saver.Save(h.report, h.sources, 1.0, false));
  const auto file = h.File();
  ASSERT_EQ(file["events"].size(), 256u);
  EXPECT_EQ(file["events"].front()["reason"], "44");
  EXPECT_EQ(file["events"].back()["reason"], "299");
  const auto& startup = file["startupObservations"];
  ASSERT_EQ(startup.size(), 256u);
  EXPECT_EQ(startup[31]["seconds"], 31);
  EXPECT_EQ(startup[32]["seconds"], 76);
  EXPECT_EQ(startup[255]["seconds"], 299);
}

class FakePet final : public OxuReportPetSource {
 public:
  explicit FakePet(OxuReportPetReading reading) : reading_(std::move(reading)) {}
  OxuReportPetReading ReadPetForReport() const override { return reading_; }

 private:
  OxuReportPetReading reading_;
};

TEST(SessionReportRefresh, PetKeysFollowWhatExists) {
  OxuReportPetReading complete{true, true, true, "READY", "CONFIGURED", "pet-2.1", true};
  OxuReportPetReading noVisual = complete;
  noVisual.visualRootExists = false;
  OxuReportPetReading noConversation = complete;
  noConversation.conversationDiagnostic.reset();
  struct Case {
    const char* name;
    std::optional<OxuReportPetReading> pet;
    bool instantiated;
    const char* version;
    const char* diagnostic;
    const char* conversation;
    bool boundsFit;
  };
  const Case cases[] = {
      {"no pet host", std::nullopt, false, "unassigned", "RUNTIME_PET_DISABLED", "UNCONFIGURED_DISABLED", false},
      {"complete", complete, true, "pet-2.1", "READY", "CONFIGURED", true},
      {"no visual root", noVisual, false, "unassigned", "READY", "CONFIGURED", false},
      {"no conversation", noConversation, true, "pet-2.1", "READY", "UNCONFIGURED_DISABLED", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OxuSessionReport report;
    OxuReportSources sources;
    std::optional<FakePet> pet;
    if (c.pet) sources.pet = &pet.emplace(*c.pet);
    OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
    EXPECT_EQ(report.characterInstantiated, c.instantiated);
    EXPECT_EQ(report.characterAssetVersion, c.version);
    EXPECT_EQ(report.characterDiagnostic, c.diagnostic);
    EXPECT_EQ(report.characterConversationDiagnostic, c.conversation);
    EXPECT_EQ(report.characterFiniteBoundsFit, c.boundsFit);
  }
}

class FakeView final : public OxuReportViewSource {
 public:
  void ReadViewForReport(OxuReportViewReading& reading) const override {
    reading.layout = "DUAL";
    reading.singlePageTilted = true;
    reading.backgroundOrder = {"notes", "calendar"};
    reading.settingsOwnerSide = 1;
    reading.movementLayoutAmount = 0.5F;
    report::SurfaceStatus surface;
    surface.key = "app:notes";
    reading.surfaces.push_back(surface);
  }
};

struct Probe {
  int value = 0;
  OXU_JSON_RECORD(Probe, value)
};

class FakeEvidence final : public OxuReportEvidenceSource {
 public:
  report::EmbeddedRecord EvidenceForReport() const override { return report::EmbeddedRecord::Of(Probe{3}); }
};

TEST(SessionReportRefresh, ViewKeysKeepTheirValuesUntilTheViewExists) {
  OxuSessionReport report;
  report.layout = "SINGLE";
  OxuReportSources sources;
  sources.following = true;
  OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
  EXPECT_EQ(report.layout, "SINGLE");
  EXPECT_EQ(report.workspaceMode, "fixed");
  EXPECT_FALSE(report.backgroundOrder.has_value());
  EXPECT_FALSE(report.rayInput.HasValue());

  FakeView view;
  FakeEvidence evidence;
  sources.view = &view;
  sources.rayInput = &evidence;
  sources.movement = report::EmbeddedRecord::Of(Probe{8});
  OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
  EXPECT_EQ(report.layout, "DUAL");
  EXPECT_EQ(report.workspaceMode, "follow");
  EXPECT_EQ(report.singlePose, "tilted");
  EXPECT_EQ(report.backgroundOrder, (std::vector<std::string>{"notes", "calendar"}));
  EXPECT_EQ(report.settingsOwnerSide, 1);
  EXPECT_EQ(report.movementLayoutAmount, 0.5F);
  ASSERT_EQ(report.surfaces.size(), 1u);
  EXPECT_EQ(report.surfaces[0]->key, "app:notes");
  ASSERT_NE(report.rayInput.As<Probe>(), nullptr);
  EXPECT_EQ(report.rayInput.As<Probe>()->value, 3);
  EXPECT_EQ(report.movement.As<Probe>()->value, 8);

  sources.view = nullptr;
  sources.movement = {};
  OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
  EXPECT_EQ(report.movementLayoutAmount, 0) << "the fold amount is 0 without a view";
  EXPECT_EQ(report.movement.As<Probe>()->value, 8) << "a record not handed over keeps its last copy";
}

TEST(SessionReportRefresh, HeadPoseIsObservedOnlyWhileTheHeadIsTracked) {
  const OxuReportPose eye{{0, 1.6F, 0}, {0, 0.7071068F, 0, 0.7071068F}};
  struct Case {
    bool tracked;
    bool anchor;
    bool observed;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "tracked " << c.tracked << " anchor " << c.anchor);
    OxuSessionReport report;
    report.headTracked = c.tracked;
    OxuReportSources sources;
    if (c.anchor) sources.centreEye = eye;
    OxuSessionReportSaver::Refresh(report, sources, engine::UtcTime());
    EXPECT_EQ(report.headPoseObserved, c.observed);
    EXPECT_EQ(report.observedHeadPosition.y, c.observed ? 1.6F : 0.0F);
    EXPECT_EQ(report.observedHeadRotation.w, c.observed ? 0.7071068F : 1.0F);
    EXPECT_EQ(report.workspaceRotation.w, 1.0F) << "identity without a workspace root";
  }
}

}  // namespace
}  // namespace oxu
