/*
 * Builds one selection by overwriting it in order, from the idle motion to the phase row, the
 * speaking ids and the touch row. An absent or empty id leaves the earlier choice standing, so a
 * row may name only a motion or only an expression. No state is kept between calls.
 */
#include "pet/character/character_presentation.h"

namespace oxu::pet {
namespace {

bool Named(const std::optional<std::string>& id) { return id.has_value() && !id->empty(); }

}  // namespace

CharacterPresentationSelection CharacterPresentation::Resolve(const OxuCharacterAsset* asset, BusinessPhase phase,
                                                              bool speaking, CharacterTouchReaction reaction) {
  CharacterPresentationSelection selection;
  selection.BodyMotionId = OxuCharacterAsset::kIdleMotionId;
  if (asset == nullptr) return selection;
  if (asset->presentation) {
    for (const auto& row : *asset->presentation) {
      if (!row || row->phase != phase) continue;
      if (Named(row->bodyMotionId)) selection.BodyMotionId = *row->bodyMotionId;
      if (Named(row->expressionId)) selection.ExpressionId = *row->expressionId;
      break;
    }
  }
  if (speaking) {
    if (Named(asset->speakingMotionId)) selection.BodyMotionId = *asset->speakingMotionId;
    // A phase row with a motion but no expression yields both speaking ids while speaking; one
    // with an expression keeps it.
    if (!selection.ExpressionId && Named(asset->speakingExpressionId)) selection.ExpressionId = *asset->speakingExpressionId;
  }
  if (reaction == CharacterTouchReaction::None || !asset->touchPresentation) return selection;
  for (const auto& row : *asset->touchPresentation) {
    if (!row || row->reaction != reaction) continue;
    if (Named(row->bodyMotionId)) {
      selection.BodyMotionId = *row->bodyMotionId;
      selection.UsesTouchBody = true;
    }
    if (Named(row->expressionId)) selection.ExpressionId = *row->expressionId;
    // Applies even if the row names no motion.
    selection.CrossFadeSeconds = row->crossFadeSeconds;
    break;
  }
  return selection;
}

}  // namespace oxu::pet
