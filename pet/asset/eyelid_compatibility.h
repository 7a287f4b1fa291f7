#pragma once
// OxuEyelidCompatibility: the two eyelid corrective shapes, fixed in code, that keep the lids from
// intersecting when surprise meets a blink or wink during the cheek and belly touch motions.
#include <span>
#include <string_view>
#include <vector>

#include "pet/asset/expression_library.h"

namespace oxu::pet {

class OxuEyelidCompatibility {
 public:
  static constexpr int Schema = 1;
  static constexpr int OriginalShapeCount = 138;
  static constexpr int PartitionShapeCount = 84;
  static constexpr int BaseShapeCount = 222;
  static constexpr int CorrectiveCount = 2;
  static constexpr std::string_view Policy = "OXU_020_FACE2_NEGATIVE_SURPRISE_WINK_INTERSECTION_V1";
  static constexpr std::string_view BlueShape = "oxu_compat_eyelid_surprise_blue_v1";
  static constexpr std::string_view GoldShape = "oxu_compat_eyelid_surprise_gold_v1";
  static constexpr std::string_view SurpriseSource = "びっくり";
  static constexpr std::string_view BlinkSource = "まばたき";
  static constexpr float ClosureFullAt = 0.35F;

  // Throws InvalidOperationException with an "EYELID_COMPATIBILITY_" code.
  static void Validate(const OxuExpressionLibrary& library);
  [[nodiscard]] static std::vector<OxuEyelidCorrective> CreateMetadata();
  // The two corrective weights for the body motion from the source weights. Throws
  // InvalidOperationException("EYELID_COMPATIBILITY_WEIGHT_LAYOUT") for arrays of the wrong size.
  static void Evaluate(const OxuExpressionLibrary& library, std::string_view bodyMotionId, std::span<const float> sourceWeights,
                       std::span<float> destination, bool enabled);
  [[nodiscard]] static float Weight(float surprise, float blink, float wink);
};

}  // namespace oxu::pet
