/*
 * Works out how strongly two eyelid corrective shapes are driven when surprise coincides with
 * closing lids, and checks that a loaded expression library matches the correctives fixed here.
 * CreateMetadata is the reference that Validate compares a library with, row by row, while
 * Evaluate reads the library's own rows and source names to produce the weights. Nothing is stored
 * between calls. Run Validate on a library first, because Evaluate skips absent rows and takes an
 * unknown source as 0 instead of throwing.
 */
#include "pet/asset/eyelid_compatibility.h"

#include <algorithm>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

[[noreturn]] void Throw(const std::string& code) { throw engine::InvalidOperationException(code); }

float Clamp01(float v) { return std::clamp(v, 0.0F, 1.0F); }

float SourceWeight(const OxuExpressionLibrary& library, std::string_view name, std::span<const float> weights) {
  // An unknown name weighs 0; a known index is used unchecked, so weights must be as long as
  // sourceNames, which Evaluate tests beforehand.
  const int index = library.SourceIndex(name);
  return index < 0 ? 0.0F : weights[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<OxuEyelidCorrective> OxuEyelidCompatibility::CreateMetadata() {
  // Row order matters: Validate compares by position and Evaluate writes row i to destination[i],
  // so blue is slot 0 and gold slot 1. The shape indices 222 and 223 follow on from
  // BaseShapeCount.
  return {
      {"eyelid-surprise-blue-v1", std::string(BlueShape), "blue", std::string(SurpriseSource), "ウィンク右", 222, 1, 10,
       std::vector<std::string>{"oxu_poke_cheek", "oxu_pinch_belly"}},
      {"eyelid-surprise-gold-v1", std::string(GoldShape), "gold", std::string(SurpriseSource), "ウィンク", 223, 1, 10,
       std::vector<std::string>{"oxu_pinch_belly"}},
  };
}

void OxuEyelidCompatibility::Validate(const OxuExpressionLibrary& library) {
  if (library.compatibilitySchema != Schema || library.compatibilityPolicy != Policy || !library.correctives ||
      library.correctives->size() != static_cast<std::size_t>(CorrectiveCount) || library.sourceNames.size() != 28U) {
    Throw("EYELID_COMPATIBILITY_REBUILD_REQUIRED");
  }
  const auto expected = CreateMetadata();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& want = expected[i];
    const auto& have = (*library.correctives)[i];
    if (!have || have->id != want.id || have->shapeName != want.shapeName || have->side != want.side ||
        have->shapeIndex != want.shapeIndex || have->owner != want.owner || have->submesh != want.submesh ||
        have->surpriseSource != want.surpriseSource || have->winkSource != want.winkSource || !have->bodyMotionIds ||
        have->bodyMotionIds->size() != want.bodyMotionIds->size()) {
      Throw("EYELID_COMPATIBILITY_METADATA_MISMATCH");
    }
    for (std::size_t m = 0; m < want.bodyMotionIds->size(); ++m) {
      if ((*have->bodyMotionIds)[m] != (*want.bodyMotionIds)[m]) Throw("EYELID_COMPATIBILITY_SCOPE_MISMATCH");
    }
    // Evaluate would read a missing source as 0 and quietly lose the correction, hence the error
    // here.
    for (const std::string_view source : {std::string_view(have->surpriseSource), std::string_view(have->winkSource), BlinkSource}) {
      if (library.SourceIndex(source) < 0) Throw("EYELID_COMPATIBILITY_SOURCE_MISSING:" + std::string(source));
    }
  }
}

void OxuEyelidCompatibility::Evaluate(const OxuExpressionLibrary& library, std::string_view bodyMotionId,
                                      std::span<const float> sourceWeights, std::span<float> destination, bool enabled) {
  if (sourceWeights.data() == nullptr || destination.data() == nullptr || sourceWeights.size() != library.sourceNames.size() ||
      destination.size() != 2U) {
    Throw("EYELID_COMPATIBILITY_WEIGHT_LAYOUT");
  }
  // Cleared before the early returns, so a disabled or unmatched corrective leaves 0 and not an
  // old weight.
  destination[0] = destination[1] = 0.0F;
  if (!enabled || !library.correctives) return;
  for (std::size_t i = 0; i < library.correctives->size() && i < 2U; ++i) {
    const auto& corrective = (*library.correctives)[i];
    if (!corrective || !corrective->bodyMotionIds) continue;
    const auto& ids = *corrective->bodyMotionIds;
    if (std::find(ids.begin(), ids.end(), bodyMotionId) == ids.end()) continue;
    destination[i] = Weight(SourceWeight(library, corrective->surpriseSource, sourceWeights),
                            SourceWeight(library, BlinkSource, sourceWeights),
                            SourceWeight(library, corrective->winkSource, sourceWeights));
  }
}

float OxuEyelidCompatibility::Weight(float surprise, float blink, float wink) {
  // Closure is full from 0.35 on, and a smoothstep eases it in: surprise 1 with blink 0.175 and no
  // wink gives c = 0.5 and a weight of 0.25 * 2 = 0.5.
  const float c = Clamp01(Clamp01(blink + wink) / ClosureFullAt);
  return Clamp01(surprise) * c * c * (3.0F - 2.0F * c);
}

}  // namespace oxu::pet
