#pragma once
// What a save reads from the pet host, its rig, character and conversation.
#include <optional>
#include <string>

namespace oxu {

struct OxuReportPetReading {
  bool rigExists = false;
  bool characterExists = false;
  bool visualRootExists = false;
  std::string hostDiagnostic;                          // the host's Diagnostic
  std::optional<std::string> conversationDiagnostic;   // absent without a conversation
  std::string assetVersion;                            // the character's AssetVersion
  bool finalBoundsFit = false;                         // the rig's FinalBoundsFit
};

class OxuReportPetSource {
 public:
  virtual ~OxuReportPetSource() = default;
  [[nodiscard]] virtual OxuReportPetReading ReadPetForReport() const = 0;
};

}  // namespace oxu
