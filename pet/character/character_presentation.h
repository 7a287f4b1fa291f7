#pragma once
// Which body motion and expression the pet shows for a business phase, whether it speaks and the
// running touch reaction: a touch beats speaking and speaking beats the phase for the motion; for
// the expression the phase beats the speaking expression and a touch expression beats both.
#include <optional>
#include <string>

#include "pet/asset/character_asset.h"

namespace oxu::pet {

struct CharacterPresentationSelection {
  std::string BodyMotionId;
  std::optional<std::string> ExpressionId;
  float CrossFadeSeconds = 0.15F;
  bool UsesTouchBody = false;
};

class CharacterPresentation {
 public:
  CharacterPresentation() = delete;
  static constexpr float kDefaultCrossFadeSeconds = 0.15F;

  [[nodiscard]] static CharacterPresentationSelection Resolve(const OxuCharacterAsset* asset, BusinessPhase phase,
                                                              bool speaking, CharacterTouchReaction reaction);
};

}  // namespace oxu::pet
