#pragma once
// The resources the hand sampler loads: a raw tracked-hand template per side, the interaction
// rig of outline hands and the contact marker's material. Register them once the engine runs,
// before the sampler is built.
#include <string_view>

#include "platform/xr/hand_prefab.h"
#include "platform/xr/handedness.h"

namespace oxu {

class OxuWorkspaceHandResources {
 public:
  static constexpr std::string_view LeftHandPath = "OxuKeyboard/LeftHand";
  static constexpr std::string_view RightHandPath = "OxuKeyboard/RightHand";
  static constexpr std::string_view TouchVisualRigPath = "OxuKeyboard/TouchVisualRig205";
  static constexpr std::string_view ContactMaterialPath = "OxuWorkspaceContact";
  // The contact material's shader.
  static constexpr std::string_view ContactShaderName = "Oxu/WorkspaceContact";

  [[nodiscard]] static constexpr std::string_view RawHandPath(xr::Handedness hand) noexcept {
    return hand == xr::Handedness::Left ? LeftHandPath : RightHandPath;
  }

  // Builds the templates in the running engine and registers all four resources; the raw hands
  // report the given skeleton layout. Registering again replaces them.
  static void Register(xr::SkeletonLayout layout = xr::SkeletonLayout::OpenXr);
  // Removes all four resources.
  static void Unregister();
};

}  // namespace oxu
