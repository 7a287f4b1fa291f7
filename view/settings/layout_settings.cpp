/*
 * Checks a layout record field by field against one rule table and compares two records through
 * the same table. Validate walks the rows in order and stops at the first refusal, and TryValidate
 * turns that result into a flag and a text. DiffersFrom reads both records through the same member
 * pointers, so a field without a row would be neither checked nor compared.
 */
#include "view/settings/layout_settings.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <string_view>

namespace oxu {
namespace {

using Settings = OxuWorkspaceLayoutSettings;

// The member pointer lets one loop read the same field from whichever record it is given. The name
// is the text appended to a refusal code, and the tolerance is a double because the step check is
// done in double.
struct FieldRule {
  std::string_view name;
  float Settings::*field;
  float minimum;
  float maximum;
  float step;
  double tolerance;
};

// Angles are whole degrees; distances whole centimetres. The tolerance absorbs the float's own
// representation error of a stepped value, nothing more.
constexpr double kAngleTolerance = 1e-5;
constexpr double kDistanceTolerance = 1e-6;

// Row order decides which refusal is reported when several fields are bad. The size must match the
// rows, since a missing row would be filled with a null member pointer.
constexpr std::array<FieldRule, 9> kRules{{
    {"leftInsetDegrees", &Settings::leftInsetDegrees, Settings::AngleMinimumDegrees, Settings::AngleMaximumDegrees,
     Settings::AngleStepDegrees, kAngleTolerance},
    {"rightInsetDegrees", &Settings::rightInsetDegrees, Settings::AngleMinimumDegrees, Settings::AngleMaximumDegrees,
     Settings::AngleStepDegrees, kAngleTolerance},
    {"leftGapMetres", &Settings::leftGapMetres, Settings::SideGapMinimumMetres, Settings::SideGapMaximumMetres,
     Settings::GapStepMetres, kDistanceTolerance},
    {"rightGapMetres", &Settings::rightGapMetres, Settings::SideGapMinimumMetres, Settings::SideGapMaximumMetres,
     Settings::GapStepMetres, kDistanceTolerance},
    {"dualGapMetres", &Settings::dualGapMetres, Settings::DualGapMinimumMetres, Settings::DualGapMaximumMetres,
     Settings::GapStepMetres, kDistanceTolerance},
    {"notificationPetGapMetres", &Settings::notificationPetGapMetres, Settings::PetGapMinimumMetres,
     Settings::PetGapMaximumMetres, Settings::GapStepMetres, kDistanceTolerance},
    {"notificationDepthOffsetMetres", &Settings::notificationDepthOffsetMetres, Settings::DepthOffsetMinimumMetres,
     Settings::DepthOffsetMaximumMetres, Settings::DepthOffsetStepMetres, kDistanceTolerance},
    {"workspaceDepthOffsetMetres", &Settings::workspaceDepthOffsetMetres, Settings::DepthOffsetMinimumMetres,
     Settings::DepthOffsetMaximumMetres, Settings::DepthOffsetStepMetres, kDistanceTolerance},
    {"backgroundDepthOffsetMetres", &Settings::backgroundDepthOffsetMetres, Settings::DepthOffsetMinimumMetres,
     Settings::DepthOffsetMaximumMetres, Settings::DepthOffsetStepMetres, kDistanceTolerance},
}};

// Two records are the same layout when no value moved by this much.
constexpr float kSameValue = 0.00001F;

}  // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode; the settings always mean ties to even.
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return std::nearbyint(value);
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  // The rounding mode belongs to the whole thread, so it is put back before returning or the
  // caller's later arithmetic would change.
  std::fesetround(mode);
  return rounded;
}

std::optional<std::string> OxuWorkspaceLayoutSettings::Validate() const {
  if (schemaVersion != CurrentSchemaVersion) return std::string("SCHEMA_UNSUPPORTED");
  for (const FieldRule& rule : kRules) {
    const float value = this->*rule.field;
    // This test has to come first: NaN compares false with both bounds and with the tolerance, so
    // it would pass the checks below.
    if (!std::isfinite(value)) return "NON_FINITE:" + std::string(rule.name);
    if (value < rule.minimum || value > rule.maximum) return "OUT_OF_RANGE:" + std::string(rule.name);
    const double minimum = rule.minimum;
    const double step = rule.step;
    // Steps are counted from the minimum, not from zero. For a gap with minimum 0.04 and step
    // 0.01, 0.08 is 4 steps and is rebuilt within the tolerance, while 0.085 lies about 0.005 from
    // the nearest step and is refused.
    const double steps = RoundHalfEven((static_cast<double>(value) - minimum) / step);
    if (std::fabs(static_cast<double>(value) - (steps * step + minimum)) > rule.tolerance) {
      return "OFF_STEP:" + std::string(rule.name);
    }
  }
  return std::nullopt;
}

bool OxuWorkspaceLayoutSettings::TryValidate(std::string& failure) const {
  auto refusal = Validate();
  if (refusal) {
    failure = std::move(*refusal);
    return false;
  }
  failure.clear();
  return true;
}

bool OxuWorkspaceLayoutSettings::DiffersFrom(const OxuWorkspaceLayoutSettings& other) const {
  if (schemaVersion != other.schemaVersion) return true;
  for (const FieldRule& rule : kRules) {
    const float a = this->*rule.field;
    const float b = other.*rule.field;
    // The negated test makes a NaN on either side count as a difference, where a plain "greater or
    // equal" would miss it.
    if (!(std::fabs(a - b) < kSameValue)) return true;
  }
  return false;
}

}  // namespace oxu
