#pragma once
// The strict shape of a stored layout record: one flat JSON object whose members are exactly the
// record's own names, each once, each a plain JSON number, in at most 4096 UTF-16 units. Anything
// else, even what a lenient JSON reader would accept, is refused with a code naming the fault.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace oxu {

struct OxuLayoutSettingsRecordShape {
  static constexpr std::size_t MaxTextUnits = 4096;
  // Field names in declared order; schema 1 records hold the first seven.
  static constexpr std::array<std::string_view, 10> Names{
      "schemaVersion",          "leftInsetDegrees",
      "rightInsetDegrees",      "leftGapMetres",
      "rightGapMetres",         "dualGapMetres",
      "notificationPetGapMetres", "notificationDepthOffsetMetres",
      "workspaceDepthOffsetMetres", "backgroundDepthOffsetMetres"};
  static constexpr std::size_t SchemaOneFieldCount = 7;

  // True with the schema read (1 or 2). On refusal the failure is "INVALID_JSON",
  // "SCHEMA_UNSUPPORTED", or "FIELD_MISSING:", "UNKNOWN_FIELD:", "DUPLICATE_FIELD:", "NON_FINITE:",
  // "FIELD_NOT_ALLOWED_IN_SCHEMA1:" followed by a field name.
  static bool TryValidate(std::string_view text, std::int32_t& schema, std::string& failure);
};

}  // namespace oxu
