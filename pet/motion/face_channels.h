#pragma once
// OxuFaceChannels: the mouth channel (one value for every mouth shape), the eyelid channel (a
// blink envelope played on request) and the expression shapes (eased towards the chosen
// expression with a 0.12 s time constant). Shapes are bound once by renderer and index; a key
// shared by several expressions is one bound shape.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pet/asset/character_asset.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::pet {

class OxuFaceChannels {
 public:
  static constexpr float kExpressionTimeConstant = 0.12F;

  struct BoundShape {
    engine::Ref<engine::SkinnedMeshRenderer> renderer;
    int index = -1;
    float closed = 0.0F;
    float open = 100.0F;
    float value = 0.0F;
    float target = 0.0F;
    // Writes closed + (open - closed) * value.
    void Apply() const;
  };

  // Throws ArgumentException "Missing exact shape binding: <key>" or "Inconsistent expression
  // frame weights: <key>". The asset must have passed validation.
  OxuFaceChannels(const engine::Ref<engine::Transform>& root, const OxuCharacterAsset& asset);

  // False, changing nothing, for an unknown non-empty id; an empty id eases back to neutral.
  bool SetExpression(std::string_view id);
  void Evaluate(float normalizedMouth, float deltaSeconds);
  void CloseMouth();
  void TriggerBlink();
  void Reset();

  [[nodiscard]] float MouthValue() const { return mouth_.empty() ? 0.0F : mouth_.front().value; }
  [[nodiscard]] float EyelidValue() const { return eyes_.empty() ? 0.0F : eyes_.front().value; }
  [[nodiscard]] bool Blinking() const { return blinkTime_ < blinkDuration_; }
  // The shared expression shape of a key, or null.
  [[nodiscard]] const BoundShape* ExpressionShape(const std::string& key) const;
  [[nodiscard]] std::size_t ExpressionShapeCount() const noexcept { return expressionShapes_.size(); }

 private:
  static BoundShape Bind(const engine::Ref<engine::Transform>& root, const ShapeTarget& target);

  std::vector<BoundShape> mouth_;
  std::vector<BoundShape> eyes_;
  std::vector<BoundShape> expressionShapes_;
  std::map<std::string, std::size_t, std::less<>> expressionKeys_;
  std::map<std::string, std::vector<std::size_t>, std::less<>> poses_;
  engine::AnimationCurve blink_;
  float blinkDuration_ = 0.0F;
  float blinkTime_ = 0.0F;
};

}  // namespace oxu::pet
