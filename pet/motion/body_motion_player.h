#pragma once
// OxuBodyMotionPlayer: plays the asset's body motions through a mixer graph on the model's
// animator, one clip slot per motion in asset order, and cross-fades (smoothstep) from whatever
// mix is showing to the chosen motion. Faded-out slots pause where they are.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pet/asset/character_asset.h"
#include "platform/engine/animation/playable_graph.h"

namespace oxu::pet {

class OxuBodyMotionPlayer {
 public:
  // Turns root motion off, builds the graph "Oxu body <assetVersion>" on unscaled frame time with
  // a slot per motion (IK off, paused), outputs it as "Body" and cuts to "oxu_idle". The asset
  // must have passed validation.
  OxuBodyMotionPlayer(engine::Ref<engine::Animator> animator, std::shared_ptr<const OxuCharacterAsset> asset);
  ~OxuBodyMotionPlayer();
  OxuBodyMotionPlayer(const OxuBodyMotionPlayer&) = delete;
  OxuBodyMotionPlayer& operator=(const OxuBodyMotionPlayer&) = delete;

  // False, changing nothing, for an unknown id; true and no change for the current id without
  // restart. A negative cross-fade, and the first play, cut.
  bool Play(std::string_view id, float crossFadeSeconds, bool restart);
  void Tick(float deltaSeconds);

  [[nodiscard]] const std::optional<std::string>& CurrentMotionId() const noexcept { return current_; }
  [[nodiscard]] std::int64_t PlayRevision() const noexcept { return playRevision_; }
  // Local time of the active slot's clip playable (not wrapped); 0 before the first play.
  [[nodiscard]] double CurrentTime() const;
  [[nodiscard]] float SlotWeight(int slot) const;
  [[nodiscard]] double SlotSpeed(int slot) const;
  [[nodiscard]] double SlotTime(int slot) const;
  [[nodiscard]] int SlotCount() const noexcept { return static_cast<int>(slots_.size()); }
  [[nodiscard]] const engine::PlayableGraph& graph() const noexcept { return graph_; }
  void Dispose();

 private:
  std::shared_ptr<const OxuCharacterAsset> asset_;
  engine::PlayableGraph graph_;
  engine::AnimationMixerPlayable mixer_;
  std::vector<engine::AnimationClipPlayable> slots_;
  std::vector<float> from_;
  int active_ = 0;
  float transition_ = 0.0F;
  float duration_ = 0.0F;
  std::optional<std::string> current_;
  std::int64_t playRevision_ = 0;
};

}  // namespace oxu::pet
