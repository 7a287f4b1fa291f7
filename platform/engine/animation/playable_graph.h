#pragma once
// Playable graphs: clip playables feeding a mixer, whose mix an animation output writes into an
// animator's transforms.
//
// A playing graph advances every playable's time by the frame's delta times its speed (unscaled
// frame time in UnscaledGameTime mode, scaled in GameTime, nothing in Manual) in the engine's
// animation phase, then writes each output. A playable's time is never wrapped: it keeps growing
// past the clip's length, and the clip maps it to its own time when sampled (wrapping only when
// the clip loops). Mixer weights multiply down the graph; where the weights of a transform's
// channels sum below 1 the rest is filled with the pose the transform had when the output first
// wrote it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/animation/animation_clip.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/core/ref.h"

namespace oxu::engine {

enum class DirectorUpdateMode { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };

namespace detail {
struct GraphCore;
}

class PlayableGraph {
 public:
  PlayableGraph() = default;
  [[nodiscard]] static PlayableGraph Create(std::string name);

  [[nodiscard]] bool IsValid() const noexcept;
  [[nodiscard]] std::string GetEditorName() const;
  void SetTimeUpdateMode(DirectorUpdateMode mode);
  [[nodiscard]] DirectorUpdateMode GetTimeUpdateMode() const;
  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const noexcept;
  // Advances by dt (whatever the mode) and writes the outputs.
  void Evaluate(float deltaSeconds = 0.0F);
  // Destroys every playable and output; handles read as invalid afterwards.
  void Destroy();

 private:
  friend class Playable;
  friend class AnimationClipPlayable;
  friend class AnimationMixerPlayable;
  friend class AnimationPlayableOutput;
  explicit PlayableGraph(std::shared_ptr<detail::GraphCore> core) : core_(std::move(core)) {}
  [[nodiscard]] detail::GraphCore& Core() const;

  std::shared_ptr<detail::GraphCore> core_;
};

class Playable {
 public:
  Playable() = default;
  [[nodiscard]] bool IsValid() const noexcept;
  void SetTime(double time);
  [[nodiscard]] double GetTime() const;
  void SetSpeed(double speed);
  [[nodiscard]] double GetSpeed() const;
  [[nodiscard]] int GetInputCount() const;
  // Throws ArgumentOutOfRangeException for an input outside the playable's inputs.
  void SetInputWeight(int input, float weight);
  [[nodiscard]] float GetInputWeight(int input) const;
  // Connects `source` to this playable's input (replacing what was there) with a weight.
  void ConnectInput(int input, const Playable& source, int sourceOutput = 0, float weight = 0.0F);

 protected:
  Playable(PlayableGraph graph, int index) : graph_(std::move(graph)), index_(index) {}

  PlayableGraph graph_;
  int index_ = -1;

  friend class AnimationPlayableOutput;
};

class AnimationClipPlayable final : public Playable {
 public:
  AnimationClipPlayable() = default;
  // Throws ArgumentNullException without a clip, InvalidOperationException for a legacy clip.
  [[nodiscard]] static AnimationClipPlayable Create(const PlayableGraph& graph, std::shared_ptr<AnimationClip> clip);
  [[nodiscard]] std::shared_ptr<AnimationClip> GetAnimationClip() const;
  void SetApplyFootIK(bool value);
  [[nodiscard]] bool GetApplyFootIK() const;
  void SetApplyPlayableIK(bool value);
  [[nodiscard]] bool GetApplyPlayableIK() const;

 private:
  using Playable::Playable;
};

class AnimationMixerPlayable final : public Playable {
 public:
  AnimationMixerPlayable() = default;
  [[nodiscard]] static AnimationMixerPlayable Create(const PlayableGraph& graph, int inputCount);

 private:
  using Playable::Playable;
};

class AnimationPlayableOutput {
 public:
  AnimationPlayableOutput() = default;
  [[nodiscard]] static AnimationPlayableOutput Create(const PlayableGraph& graph, std::string name, Ref<Animator> target);
  void SetSourcePlayable(const Playable& source);
  [[nodiscard]] Ref<Animator> GetTarget() const;
  [[nodiscard]] std::string name() const;
  [[nodiscard]] bool IsOutputValid() const noexcept;

 private:
  AnimationPlayableOutput(PlayableGraph graph, int index) : graph_(std::move(graph)), index_(index) {}
  PlayableGraph graph_;
  int index_ = -1;
};

}  // namespace oxu::engine
