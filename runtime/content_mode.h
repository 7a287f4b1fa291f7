#pragma once
// OxuContentMode: the content mode fixed when the app is built. This build is the mock workspace;
// whether it runs the pet follows the build option OXU_RUNTIME_PET.
#include <string_view>

#ifndef OXU_RUNTIME_PET
#define OXU_RUNTIME_PET 0
#endif

namespace oxu {

class OxuContentMode {
 public:
  OxuContentMode() = delete;

  static constexpr bool IsReal = false;
  static constexpr bool IsRuntimePetEnabled = OXU_RUNTIME_PET != 0;
  // "real" or "mock".
  static constexpr std::string_view Name = IsReal ? "real" : "mock";
};

}  // namespace oxu
