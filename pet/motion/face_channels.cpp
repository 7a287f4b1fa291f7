/*
 * Drives blend shape weights for mouth, eyelids and expressions. The constructor resolves each
 * target to a renderer and shape index, and pools expression shapes so that poses hold indices
 * into one list. SetExpression only moves targets and TriggerBlink only rewinds the blink clock;
 * nothing shows until Evaluate, which advances the clock and the easing and writes the weights.
 * CloseMouth and Reset write at once.
 */
#include "pet/motion/face_channels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet {

void OxuFaceChannels::BoundShape::Apply() const {
  if (engine::SkinnedMeshRenderer* skin = renderer.get()) skin->SetBlendShapeWeight(index, closed + (open - closed) * value);
}

OxuFaceChannels::BoundShape OxuFaceChannels::Bind(const engine::Ref<engine::Transform>& root, const ShapeTarget& target) {
  const std::string path = target.rendererPath.value_or("");
  // A path of "." means the root itself. A missing node, renderer, mesh or shape name falls
  // through to the one throw below.
  const engine::Ref<engine::Transform> node = path == "." ? root : (root ? root->Find(path) : engine::Ref<engine::Transform>{});
  if (node) {
    auto renderer = node->GetComponent<engine::SkinnedMeshRenderer>();
    if (renderer && renderer->sharedMesh()) {
      const int index = renderer->sharedMesh()->GetBlendShapeIndex(target.shapeName.value_or(""));
      if (index >= 0) return BoundShape{renderer, index, target.closedWeight, target.openWeight, 0.0F, 0.0F};
    }
  }
  throw engine::ArgumentException("Missing exact shape binding: " + target.Key());
}

OxuFaceChannels::OxuFaceChannels(const engine::Ref<engine::Transform>& root, const OxuCharacterAsset& asset) {
  if (asset.mouth) {
    for (const auto& target : *asset.mouth) {
      if (target) mouth_.push_back(Bind(root, *target));
    }
  }
  if (asset.eyelids) {
    for (const auto& target : *asset.eyelids) {
      if (target) eyes_.push_back(Bind(root, *target));
    }
  }
  if (asset.expressions) {
    for (const auto& expression : *asset.expressions) {
      if (!expression || !expression->id) continue;
      // The entry is made even when the expression has no targets, so its id is known and
      // selecting it eases the face to neutral.
      auto& pose = poses_[*expression->id];
      if (!expression->targets) continue;
      for (const auto& target : *expression->targets) {
        if (!target) continue;
        const std::string key = target->Key();
        const auto found = expressionKeys_.find(key);
        if (found == expressionKeys_.end()) {
          expressionShapes_.push_back(Bind(root, *target));
          // Poses and keys store indices because the vector may reallocate as it grows, which
          // would break pointers into it.
          expressionKeys_.emplace(key, expressionShapes_.size() - 1);
          pose.push_back(expressionShapes_.size() - 1);
          continue;
        }
        const BoundShape& bound = expressionShapes_[found->second];
        // A pooled shape has a single closed and open pair, so expressions that share it must
        // agree on both exactly.
        if (bound.closed != target->closedWeight || bound.open != target->openWeight) {
          throw engine::ArgumentException("Inconsistent expression frame weights: " + key);
        }
        pose.push_back(found->second);
      }
    }
  }
  if (asset.blinkEnvelope) blink_ = *asset.blinkEnvelope;
  blinkDuration_ = asset.blinkDuration;
  // Needed for the blink clock: its initial 0 would count as a blink just started.
  Reset();
}

bool OxuFaceChannels::SetExpression(std::string_view id) {
  const bool none = id.empty();
  const auto pose = poses_.find(id);
  if (!none && pose == poses_.end()) return false;
  // Clearing every target first lets shapes outside the new pose ease out, while a shape in both
  // poses gets its 1 back before Evaluate runs and does not dip.
  for (auto& shape : expressionShapes_) shape.target = 0.0F;
  if (none) return true;
  for (const std::size_t index : pose->second) expressionShapes_[index].target = 1.0F;
  return true;
}

void OxuFaceChannels::Evaluate(float normalizedMouth, float deltaSeconds) {
  // NaN and infinities close the mouth, since clamp alone would let NaN through to the weights.
  const float mouth = std::isfinite(normalizedMouth) ? std::clamp(normalizedMouth, 0.0F, 1.0F) : 0.0F;
  for (auto& shape : mouth_) {
    shape.value = mouth;
    shape.Apply();
  }
  const float dt = std::max(deltaSeconds, 0.0F);
  blinkTime_ += dt;
  float eyelid = 0.0F;
  if (blinkDuration_ > 0.0F && blinkTime_ < blinkDuration_) eyelid = std::clamp(blink_.Evaluate(blinkTime_ / blinkDuration_), 0.0F, 1.0F);
  for (auto& shape : eyes_) {
    shape.value = eyelid;
    shape.Apply();
  }
  // Exponential easing gives the same result however the time is split: one 0.12 s step covers
  // about 63% of the gap, and so do two of 0.06 s. A negative delta clamps to 0 and moves nothing.
  const float k = std::clamp(1.0F - std::exp(-deltaSeconds / kExpressionTimeConstant), 0.0F, 1.0F);
  for (auto& shape : expressionShapes_) {
    shape.value += (shape.target - shape.value) * k;
    shape.Apply();
  }
}

void OxuFaceChannels::CloseMouth() {
  for (auto& shape : mouth_) {
    shape.value = 0.0F;
    shape.Apply();
  }
}

void OxuFaceChannels::TriggerBlink() { blinkTime_ = 0.0F; }

void OxuFaceChannels::Reset() {
  // Infinity stands for no blink running, and adding frame time leaves it unchanged.
  blinkTime_ = std::numeric_limits<float>::infinity();
  for (auto* list : {&mouth_, &eyes_}) {
    for (auto& shape : *list) {
      shape.value = 0.0F;
      shape.Apply();
    }
  }
  for (auto& shape : expressionShapes_) {
    shape.value = shape.target = 0.0F;
    shape.Apply();
  }
}

const OxuFaceChannels::BoundShape* OxuFaceChannels::ExpressionShape(const std::string& key) const {
  const auto found = expressionKeys_.find(key);
  return found == expressionKeys_.end() ? nullptr : &expressionShapes_[found->second];
}

}  // namespace oxu::pet
