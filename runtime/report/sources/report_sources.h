#pragma once
// Everything a save gathers into the report. The runtime fills the values it owns and points at the
// components that exist; a null source means the component does not exist (yet).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "runtime/report/embedded_record.h"
#include "runtime/report/sources/report_evidence_source.h"
#include "runtime/report/sources/report_pet_source.h"
#include "runtime/report/sources/report_view_source.h"

namespace oxu {

struct OxuReportPose {
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;
};

// Current options of the natural-scroll and ray pinch recognisers.
struct OxuReportRecognizerOptions {
  double scrollStartDistanceMetres = 0.012;
  double scrollExitSeconds = 0.15;
  double scrollCooldownSeconds = 0.25;
  double pickerScrollStartDistanceMetres = 0.025;
  double pickerScrollReverseDistanceMetres = 0.003;
  double rayMoveMetres = 0.025;
  double rayScrollStartDistanceMetres = 0.012;
};

struct OxuReportSources {
  const OxuReportPetSource* pet = nullptr;                 // null: no pet host
  const OxuReportViewSource* view = nullptr;               // null: the view does not exist yet
  const OxuReportEvidenceSource* rayInput = nullptr;       // the ray pointer
  const OxuReportEvidenceSource* handSurfaceVisual = nullptr;  // the hand display limiter

  std::uint64_t revision = 1;
  std::uint64_t epoch = 1;
  bool following = false;
  OxuReportRecognizerOptions recognizerOptions;
  std::optional<std::string> gesturePhase;  // absent before the palm-attach recogniser exists
  std::string safariGesturePhase = "Idle";
  std::optional<OxuReportPose> centreEye;   // absent without the rig's centre-eye anchor
  std::optional<OxuReportPose> workspaceRoot;
  // Snapshots of the placement state machines and of head following, as immutable copies. The
  // notification recovery copy already carries the save's pending, input generation and owner.
  report::EmbeddedRecord calibration;
  report::EmbeddedRecord calibrationOptions;
  report::EmbeddedRecord movement;
  report::EmbeddedRecord movementOptions;
  report::EmbeddedRecord originRecovery;
  report::EmbeddedRecord follow;
  report::EmbeddedRecord followOptions;
  report::EmbeddedRecord notificationRecovery;
  std::int32_t gen0Collections = 0;  // no collector here; the runtime passes what it counts
};

}  // namespace oxu
