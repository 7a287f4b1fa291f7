#include "runtime/report/session_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/json/document.h"
#include "platform/json/record_io.h"

namespace oxu {
namespace {

using report::ContactStatus;
using report::FrameStatus;
using report::StartupObservation;

json::Document Parse(const OxuSessionReport& report) { return json::ParseDocument(SerializeEvidence(report)); }

// The fields of the hand sampler's reading that the report copies; the sampler's own record has more.
struct FakeSample {
  bool reliable = false, indexReliable = false, fingersReliable = false, open = false, fist = false;
  bool handTracked = false, handDataValid = false, handHighConfidence = false;
  bool skeletonDataValid = false, skeletonHighConfidence = false, geometryComplete = false;
  bool handScaleValid = false, thumbWrapGeometryValid = false, thumbClosed = false, rawWristValid = false;
  std::string skeletonType, openFailure, fistFailure;
  int skeletonBoneCount = 0, validBoneCount = 0;
  float handScaleRaw = 0, handScaleUsed = 0, thumbIndexDistance = 0, thumbPalmDistance = 0;
  float thumbWrapDistance = 0, thumbWrapThreshold = 0, thumbInwardTravel = 0, thumbInwardThreshold = 0;
  engine::Vector3 palm, indexTip, rawWrist;
  std::array<float, 5> extension{};
  std::array<std::string, 5> fingerConfidence{};
  std::array<bool, 5> fingerReliable{}, fingerGeometryValid{};
  std::array<engine::Vector3, 4> rawThumbJoints{}, rawIndexJoints{}, rawMiddleJoints{};
};

TEST(SessionReport, NewReportHoldsItsInitialValues) {
  const auto doc = Parse(OxuSessionReport{});
  struct Expect {
    const char* pointer;
    json::Document value;
  };
  const Expect expectations[] = {
      {"/schemaVersion", 18},
      {"/contentMode", "local-mock"},
      {"/state", "initializing"},
      {"/characterAssetVersion", "unassigned"},
      {"/characterDiagnostic", "RUNTIME_PET_DISABLED"},
      {"/characterConversationDiagnostic", "UNCONFIGURED_DISABLED"},
      {"/workspaceRevision", 1},
      {"/layout", "EMPTY"},
      {"/gesturePhase", "Idle"},
      {"/hands/0/side", "Left"},
      {"/hands/1/side", "Right"},
      {"/contacts/1/side", "Right"},
      {"/contacts/0/phase", ""},
      {"/settingsOwnerSide", -1},
      {"/safariGestureOpened", 0},
      {"/scrollReverseDistanceMetres", 0},
      {"/scrollContinuousContactBidirectional", true},
      {"/maximumTimingMotionMetres", 0.035},  // shortest float text, not the widened double
      {"/observedHeadRotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}}},
      {"/movementLayoutTransition", "not observed"},
      {"/diagnostics/saveMode",
       "immutable main-thread snapshot; compact JSON and atomic single-writer disk on background thread"},
      {"/diagnostics/writer", nullptr},
      {"/backgroundOrder", nullptr},
      {"/failure", ""},
      {"/calibrationEpoch", 1},
      {"/workspaceMode", "fixed"},
      {"/singlePose", "upright"},
      {"/workspaceRotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}}},
      {"/attachSeconds", 3},
      {"/calibrationSeconds", 1.5},
      {"/fistSeconds", 0.12},
      {"/freezeSeconds", 0.3},
      {"/palmContactToleranceMetres", 0.025},
      {"/scrollStartDistanceMetres", 0.012},
      {"/scrollExitSeconds", 0.15},
      {"/scrollCooldownSeconds", 0.25},
      {"/scrollReversalEndsOperation", false},
      {"/pickerScrollStartDistanceMetres", 0.025},
      {"/pickerScrollReverseDistanceMetres", 0.003},
      {"/pickerScrollContinuousContactBidirectional", false},
      {"/scrollMaximumHeadRotationDegrees", 8},
      {"/safariGesturePhase", "Idle"},
      {"/safariOpenDistanceMetres", 0.1},
      {"/safariMovementWindowSeconds", 0.5},
      {"/pickerTapMovementMetres", 0.018},
      {"/rayHoldSeconds", 0.8},
      {"/rayShortSeconds", 0.25},
      {"/rayDoubleGapSeconds", 0.35},
      {"/rayMoveMetres", 0.025},
      {"/rayFreezeSeconds", 0.3},
      {"/rayScrollStartDistanceMetres", 0.012},
      // The fixed texts, to the letter.
      {"/scrollCumulativeDefinition",
       "Controller-emitted accepted input, including clamped/resisted requests; not displayed travel or "
       "attempt counts. Per-row appliedDeltaMetres is actual after-minus-before only when "
       "appliedOffsetValid. New pre-start candidates use operation0; terminal capture provenance is "
       "retained."},
      {"/contactDefinition",
       "one reliable raw tip or palm on finite visible rect;25mm entry or bounded swept plane crossing;38mm "
       "release/80mm press after entry; no five simultaneous tips"},
      {"/spatialObservationDefinition",
       "Actual same-frame application observations; no independent native head pose timestamp. Each stream "
       "preserves first32 and rolling last224 of max256. State transitions and0.5s samples, not success "
       "rates."},
      {"/scrollInputDefinition",
       "background nearfield uses current reliable raw contacting part; body/picker use raw wrist; part "
       "change rebases without replay; unknown whole-hand pose cannot start a stroke; an owned reliable "
       "part is independently valid; finite visible contact and100ms gap unchanged; head/container motion "
       "rejected"},
      {"/layoutDepthConvention",
       "independent calibrated workspace-local Z offsets; negative nearer, positive farther; no rescale; "
       "notification/workspace/background; prototype -6..+2cm step1cm"},
      {"/contactDepthConvention",
       "contact signedDepthMetres positive toward viewer (-surface.forward); handSurfaceVisual depths "
       "positive into surface (+surface.forward)"},
      {"/compensatedBodyScrollDefinition",
       "Adjacent raw contacting-part or system-ray observations in current head/window poses; conservative "
       "agreement removes root/head/body rigid motion. Not body sensing."},
  };
  for (const auto& e : expectations) {
    SCOPED_TRACE(e.pointer);
    EXPECT_EQ(doc.at(json::Document::json_pointer(e.pointer)), e.value);
  }
  for (const char* key : {"realHandAcceptancePassed", "agentStartedTest", "macConnected", "keyboardVisible"}) {
    EXPECT_EQ(doc[key], false) << key;
  }
}

// Zero, false, the empty text, or a vector of zeros.
bool IsBlank(const json::Document& value) {
  if (value.is_object()) {
    for (const auto& item : value.items()) {
      if (!IsBlank(item.value())) return false;
    }
    return true;
  }
  return value == 0 || value == false || value == "";
}

TEST(SessionReport, NewRowsHoldTheirDefaults) {
  const auto scroll = json::ParseDocument(json::ToJson(report::ScrollStatus{}));
  for (const auto& item : scroll.items()) {
    if (item.key() == "currentContactObservation") {
      EXPECT_EQ(item.value(), true) << "a new row reflects this frame's contact observation";
    } else {
      EXPECT_TRUE(IsBlank(item.value())) << item.key() << " = " << item.value().dump();
    }
  }
  const auto transform = json::ParseDocument(json::ToJson(report::TransformObservation{}));
  EXPECT_EQ(transform["rotation"], (json::Document{{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}));
}

struct CapCase {
  const char* list;
  std::function<void(OxuSessionReport&, int)> add;
  std::function<std::vector<double>(const OxuSessionReport&)> seconds;
  int added;
  std::size_t cap;
};

template <class Row>
std::vector<double> SecondsOf(const ReportRows<Row>& rows) {
  std::vector<double> out;
  for (const auto& row : rows) out.push_back(row->seconds);
  return out;
}

std::vector<double> Range(int first, int last) {
  std::vector<double> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

TEST(SessionReport, RollingListsKeepTheirLatestRows) {
  const CapCase cases[] = {
      {"events", [](OxuSessionReport& r, int i) { r.EntryEvent(i, "kind", "", "", "", "", 0); },
       [](const OxuSessionReport& r) { return SecondsOf(r.events); }, 300, 256},
      {"contactObservations",
       [](OxuSessionReport& r, int i) {
         ContactStatus row;
         row.seconds = i;
         r.AddContactObservation(row);
       },
       [](const OxuSessionReport& r) { return SecondsOf(r.contactObservations); }, 300, 256},
      {"scrollTransitions",
       [](OxuSessionReport& r, int i) {
         report::ScrollStatus row;
         row.seconds = i;
         r.AddScrollTransition(row);
       },
       [](const OxuSessionReport& r) { return SecondsOf(r.scrollTransitions); }, 200, 128},
      {"rayTransitions",
       [](OxuSessionReport& r, int i) {
         report::RayStatus row;
         row.seconds = i;
         r.AddRayTransition(row);
       },
       [](const OxuSessionReport& r) { return SecondsOf(r.rayTransitions); }, 1100, 1024},
      {"diagnostics.frames",
       [](OxuSessionReport& r, int i) {
         FrameStatus row;
         row.seconds = i;
         r.AddFrame(row);
       },
       [](const OxuSessionReport& r) {
         std::vector<double> out;
         for (const auto& row : r.diagnostics.frames) out.push_back(row.seconds);
         return out;
       },
       300, 256},
  };
  engine::ScopedLogCapture quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    OxuSessionReport report;
    for (int i = 0; i < c.added; ++i) c.add(report, i);
    EXPECT_EQ(c.seconds(report), Range(c.added - static_cast<int>(c.cap), c.added - 1));
  }
}

TEST(SessionReport, SpatialObservationsKeepTheFirst32AndTheLatest224) {
  struct Case {
    int added;
    std::vector<double> expected;
  };
  auto firstAndLatest = [](int added) {
    auto rows = Range(0, 31);
    const auto latest = Range(added - 224, added - 1);
    rows.insert(rows.end(), latest.begin(), latest.end());
    return rows;
  };
  for (const Case& c : {Case{40, Range(0, 39)}, Case{256, Range(0, 255)}, Case{257, firstAndLatest(257)},
                        Case{300, firstAndLatest(300)}}) {
    SCOPED_TRACE(c.added);
    OxuSessionReport report;
    for (int i = 0; i < c.added; ++i) {
      StartupObservation startup;
      startup.seconds = i;
      report.AddStartupObservation(startup);
      report::MovementObservation movement;
      movement.seconds = i;
      report.AddMovementObservation(movement);
    }
    EXPECT_EQ(SecondsOf(report.startupObservations), c.expected);
    EXPECT_EQ(SecondsOf(report.movementObservations), c.expected);
  }
}

TEST(SessionReport, EventsEmbedTheOwnersHandAndContactAndAreLogged) {
  OxuSessionReport report;
  FakeSample sample;
  sample.reliable = true;
  sample.skeletonType = "OpenXRHandLeft";
  report.RecordHand(0, sample);
  ContactStatus contact = ContactStatus::ForSide("Left");
  contact.key = "app:notes";
  report.SetContact(0, contact);

  engine::ScopedLogCapture log;
  report.EntryEvent(1.5, "Attached", "held", "app:notes", "slot:upper", "Left", 7);
  report.EntryEvent(2.0, "local-view", "demo-entered", "", "", "", 0);
  report.EntryEvent(2.5, "Attached", "", "", "", "Middle", 0);

  const auto doc = Parse(report);
  const auto& owned = doc["events"][0];
  EXPECT_EQ(owned["hand"]["skeletonType"], "OpenXRHandLeft");
  EXPECT_EQ(owned["hand"]["reliableFrames"], 1);
  EXPECT_EQ(owned["contact"]["key"], "app:notes");
  EXPECT_EQ(owned["transaction"], 7);
  for (int index : {1, 2}) {
    EXPECT_TRUE(doc["events"][index]["hand"].is_null()) << index;
    EXPECT_TRUE(doc["events"][index]["contact"].is_null()) << index;
  }
  EXPECT_TRUE(log.Contains("[Oxu Gesture Mock] Attached source=app:notes target=slot:upper reason=held"));
  EXPECT_TRUE(log.Contains("[Oxu Gesture Mock] local-view source= target= reason=demo-entered"));

  // The embedded copy is taken when the event is logged.
  sample.skeletonType = "changed";
  report.RecordHand(0, sample);
  EXPECT_EQ(report.events[0]->hand->skeletonType, "OpenXRHandLeft");
}

TEST(SessionReport, RecordHandCopiesTheSampleAndCountsFrames) {
  OxuSessionReport report;
  FakeSample sample;
  sample.reliable = sample.geometryComplete = sample.fingersReliable = sample.handScaleValid = true;
  sample.open = true;
  sample.palm = {0.1F, 1.2F, 0.4F};
  sample.extension = {1, 0.9F, 0.8F, 0.7F, 0.6F};
  sample.fingerConfidence = {"High", "High", "Low", "High", "High"};
  sample.rawIndexJoints[3] = {1, 2, 3};
  report.RecordHand(1, sample);
  sample.open = false;
  sample.fist = true;
  sample.handScaleValid = false;
  report.RecordHand(1, sample);
  report.RecordHand(2, sample);  // no such hand: ignored

  const auto& right = report.hands[1];
  EXPECT_EQ(right.side, "Right");
  EXPECT_EQ(right.reliableFrames, 2);
  EXPECT_EQ(right.openFrames, 1);
  EXPECT_EQ(right.fistFrames, 1);
  EXPECT_FALSE(right.poseObservationValid) << "hand scale no longer valid";
  EXPECT_TRUE(right.allFingerConfidenceHigh);
  EXPECT_EQ(right.rawPalm.x, 0.1F);
  EXPECT_EQ(right.extension[4], 0.6F);
  EXPECT_EQ(right.fingerConfidence[2], "Low");
  EXPECT_EQ(right.rawIndexJoints[3].z, 3);
  EXPECT_EQ(report.hands[0].reliableFrames, 0);
}

TEST(SessionReport, SnapshotIsUnaffectedByLaterChangesToTheLiveReport) {
  engine::ScopedLogCapture quiet;
  OxuSessionReport report;
  ContactStatus contact = ContactStatus::ForSide("Right");
  contact.phase = "Touching";
  contact.surfaceContact = true;
  report.SetContact(1, contact);
  report.AddContactObservation(contact);
  report.EntryEvent(1, "kind", "", "", "", "Right", 0);
  report.AddFrame(FrameStatus{});
  report.CountScrollReason("SWEEPING", true, false);
  StartupObservation startup;
  startup.head.present = true;
  startup.head.position = {0, 1.6F, 0};
  for (int i = 0; i < 256; ++i) {
    startup.seconds = i;
    report.AddStartupObservation(startup);
  }
  report::MovementObservation movement;
  movement.root.present = true;
  report.AddMovementObservation(movement);

  const auto snapshot = report.Snapshot();
  const std::string before = SerializeEvidence(*snapshot);

  report.ReleaseContacts("INPUT_RELEASED");
  report.AddFrame(FrameStatus{}).inputMilliseconds = 99;
  report.diagnostics.frames.front().inputMilliseconds = 42;
  report.CountScrollReason("SWEEPING", true, true);
  report.hands[0].openFrames = 5;
  report.committed += 1;
  report.state = "running";
  report.EntryEvent(2, "later", "", "", "", "", 0);
  startup.head.position = {5, 5, 5};
  for (int i = 0; i < 40; ++i) report.AddStartupObservation(startup);  // the live list drops rows 32 onwards
  movement.root.present = false;
  report.AddMovementObservation(movement);

  EXPECT_EQ(SerializeEvidence(*snapshot), before);
  EXPECT_EQ(snapshot->startupObservations[40]->seconds, 40);
  EXPECT_EQ(snapshot->startupObservations[40]->head.position.y, 1.6F);
  // Only the live pair changed; the appended rows and the event's embedded copy did not.
  EXPECT_EQ(report.contacts[1].phase, "INPUT_RELEASED");
  EXPECT_FALSE(report.contacts[1].surfaceContact);
  EXPECT_EQ(report.contactObservations[0]->phase, "Touching");
  EXPECT_EQ(report.events[0]->contact->phase, "Touching");
  EXPECT_EQ(snapshot->events.size(), 1u);
}

// A full list writes a new row into a dropped one only when no snapshot holds that row any more:
// rows shared by a snapshot being written keep their texts, and the live list still reads as the
// latest rows in order, each with its own texts (long enough to live on the heap).
TEST(SessionReport, DroppedRowsAreRewrittenOnlyOnceNoSnapshotHoldsThem) {
  const auto text = [](int i) { return "contact-key-long-enough-for-the-heap-" + std::to_string(i); };
  struct Case {
    const char* list;
    std::function<void(OxuSessionReport&, int)> add;
    std::function<std::vector<std::string>(const OxuSessionReport&)> texts;
    int cap;
  };
  const auto keysOf = [](const auto& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row->key);
    return out;
  };
  const std::vector<Case> cases = {
      {"contactObservations",
       [&](OxuSessionReport& r, int i) {
         ContactStatus row;
         row.key = text(i);
         r.AddContactObservation(row);  // copied into the row
       },
       [&](const OxuSessionReport& r) { return keysOf(r.contactObservations); }, 256},
      {"settingsObservations",
       [&](OxuSessionReport& r, int i) {
         report::SettingsStatus row;
         row.key = text(i);
         r.AddSettingsObservation(std::move(row));  // moved into the row
       },
       [&](const OxuSessionReport& r) { return keysOf(r.settingsObservations); }, 256},
      {"movementObservations",
       [&](OxuSessionReport& r, int i) {
         report::MovementObservation row;
         row.reason = text(i);
         r.AddMovementObservation(std::move(row));
       },
       [&](const OxuSessionReport& r) {
         std::vector<std::string> out;
         for (const auto& row : r.movementObservations) out.push_back(row->reason);
         return out;
       },
       256},
  };
  // The latest rows once `added` rows went in; the movement list also keeps its first 32.
  const auto expected = [&](const Case& c, int added) {
    std::vector<std::string> out;
    const bool spatial = std::string_view(c.list) == "movementObservations";
    const int kept = spatial ? 32 : 0;
    for (int i = 0; i < kept; ++i) out.push_back(text(i));
    for (int i = std::max(kept, added - (c.cap - kept)); i < added; ++i) out.push_back(text(i));
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    OxuSessionReport report;
    int added = 0;
    for (; added < c.cap; ++added) c.add(report, added);
    auto first = report.Snapshot();
    const std::string firstText = SerializeEvidence(*first);
    for (int i = 0; i < c.cap; ++i, ++added) c.add(report, added);  // drops every row the snapshot holds
    EXPECT_EQ(SerializeEvidence(*first), firstText);
    EXPECT_EQ(c.texts(report), expected(c, added));

    auto second = report.Snapshot();
    const std::string secondText = SerializeEvidence(*second);
    first.reset();  // its rows are now free to be written again
    for (int i = 0; i < c.cap + 7; ++i, ++added) c.add(report, added);
    EXPECT_EQ(SerializeEvidence(*second), secondText);
    EXPECT_EQ(c.texts(report), expected(c, added));
    second.reset();
    for (int i = 0; i < 3 * c.cap; ++i, ++added) c.add(report, added);
    EXPECT_EQ(c.texts(report), expected(c, added));
  }
}

TEST(SessionReport, ScrollReasonsAreCountedUpTo48Reasons) {
  OxuSessionReport report;
  report.CountScrollReason("SWEEPING", true, true);
  report.CountScrollReason("SWEEPING", true, false);
  report.CountScrollReason("SWEEPING", false, false);
  for (int i = 1; i < 48; ++i) report.CountScrollReason("REASON_" + std::to_string(i), false, false);
  report.CountScrollReason("ONE_TOO_MANY", true, true);
  report.CountScrollReason("REASON_47", false, false);

  ASSERT_EQ(report.scrollReasonCounts.size(), 48u);
  const auto& first = report.scrollReasonCounts.front();
  EXPECT_EQ(first.reason, "SWEEPING");
  EXPECT_EQ(first.frames, 3);
  EXPECT_EQ(first.backgroundFrames, 2);
  EXPECT_EQ(first.ownedBackgroundFrames, 1);
  EXPECT_EQ(report.scrollReasonCounts.back().reason, "REASON_47");
  EXPECT_EQ(report.scrollReasonCounts.back().frames, 2);
}

TEST(SessionReport, BadValuesAreWrittenWithoutFailingTheSave) {
  engine::ScopedLogCapture quiet;
  OxuSessionReport report;
  report.hands[0].handScaleRaw = std::numeric_limits<float>::quiet_NaN();
  report.observedHeadPosition.x = std::numeric_limits<float>::infinity();
  report.EntryEvent(1, "kind", std::string("bad \xff byte"), "", "", "", 0);
  report.hands[1].reliableFrames = std::numeric_limits<std::int32_t>::max();
  FakeSample reliable;
  reliable.reliable = true;
  report.RecordHand(1, reliable);

  std::string text;
  ASSERT_NO_THROW(text = SerializeEvidence(report));
  const auto doc = json::ParseDocument(text);
  EXPECT_TRUE(doc["hands"][0]["handScaleRaw"].is_null());
  EXPECT_TRUE(doc["observedHeadPosition"]["x"].is_null());
  EXPECT_EQ(doc["events"][0]["reason"], "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(doc["hands"][1]["reliableFrames"], std::numeric_limits<std::int32_t>::max()) << "saturates";
}

}  // namespace
}  // namespace oxu
