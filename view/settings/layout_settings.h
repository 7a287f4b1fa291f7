#pragma once
// OxuWorkspaceLayoutSettings: the nine user-tunable geometry values of the workspace (wing insets,
// gaps and depth offsets) with their ranges and steps. A plain record with no view or engine
// dependency, so the store, the session report and the projection evidence can share it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/field.h"

namespace oxu {

struct OxuWorkspaceLayoutSettings {
  static constexpr std::int32_t CurrentSchemaVersion = 2;
  static constexpr float AngleMinimumDegrees = 0.0F;
  static constexpr float AngleMaximumDegrees = 45.0F;
  static constexpr float AngleStepDegrees = 1.0F;
  static constexpr float SideGapMinimumMetres = 0.04F;
  static constexpr float SideGapMaximumMetres = 0.18F;
  static constexpr float DualGapMinimumMetres = 0.04F;
  static constexpr float DualGapMaximumMetres = 0.16F;
  static constexpr float PetGapMinimumMetres = 0.02F;
  static constexpr float PetGapMaximumMetres = 0.05F;
  static constexpr float GapStepMetres = 0.01F;
  static constexpr float DepthOffsetMinimumMetres = -0.06F;
  static constexpr float DepthOffsetMaximumMetres = 0.02F;
  static constexpr float DepthOffsetStepMetres = 0.01F;

  // Declared order is the stored key order.
  std::int32_t schemaVersion = CurrentSchemaVersion;
  float leftInsetDegrees = 30.0F;
  float rightInsetDegrees = 30.0F;
  float leftGapMetres = 0.08F;
  float rightGapMetres = 0.08F;
  float dualGapMetres = 0.08F;
  float notificationPetGapMetres = 0.04F;
  float notificationDepthOffsetMetres = 0.0F;
  float workspaceDepthOffsetMetres = 0.0F;
  float backgroundDepthOffsetMetres = 0.0F;

  OXU_JSON_RECORD(OxuWorkspaceLayoutSettings, schemaVersion, leftInsetDegrees, rightInsetDegrees, leftGapMetres,
                  rightGapMetres, dualGapMetres, notificationPetGapMetres, notificationDepthOffsetMetres,
                  workspaceDepthOffsetMetres, backgroundDepthOffsetMetres)

  [[nodiscard]] static OxuWorkspaceLayoutSettings Defaults() { return {}; }
  [[nodiscard]] OxuWorkspaceLayoutSettings Clone() const { return *this; }

  // None when the record may be used; else the first refusal: "SCHEMA_UNSUPPORTED", or
  // "NON_FINITE:", "OUT_OF_RANGE:", "OFF_STEP:" followed by the field name.
  [[nodiscard]] std::optional<std::string> Validate() const;
  bool TryValidate(std::string& failure) const;

  // Whether any value differs from the other record's by the comparison tolerance or more.
  [[nodiscard]] bool DiffersFrom(const OxuWorkspaceLayoutSettings& other) const;
};

// Round half to even, as every shown or snapped value of the settings is rounded.
[[nodiscard]] double RoundHalfEven(double value);

}  // namespace oxu
