/*
 * Evaluates graphs of clip and mixer nodes and writes the blended pose to the transforms below an
 * animator. Playables and outputs are light handles: a shared GraphCore plus an index into its
 * nodes or outputs, which are only appended until Destroy clears them, so indexes stay stable.
 * Advance does the evaluation, reached from the engine's animation event after Play or directly
 * from Evaluate. It moves the node times first, then for each output walks from the source node
 * down to the clips, sums their poses by weight in the output's slots and fills missing weight
 * from the rest pose.
 */
#include "platform/engine/animation/playable_graph.h"

#include <cmath>
#include <vector>

#include "platform/engine/animation/transform_pose.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu::engine {
namespace detail {

// A clip node is a leaf. A mixer has inputs and weights of equal length, matched by position,
// where an input of -1 is not connected.
struct PlayableNode {
  std::shared_ptr<AnimationClip> clip;  // null for a mixer
  double time = 0.0;
  double speed = 1.0;
  std::vector<int> inputs;
  std::vector<float> weights;
  bool footIK = true;
  bool playableIK = false;
};

// One animated transform of an output: its rest pose and this evaluation's weighted sums.
struct PoseSlot {
  Ref<Transform> target;
  // Taken when the slot is made, before this output first writes to the transform; it is not
  // refreshed later.
  TransformPose rest;
  Vector3 position;
  Vector4 rotation;
  Vector3 scale;
  float positionWeight = 0.0F;
  float rotationWeight = 0.0F;
  float scaleWeight = 0.0F;
};

// What one output keeps between evaluations. Slots are added as clips are first met and stay, so a
// transform whose clips have faded out still gets its rest pose written.
struct OutputState {
  std::string name;
  Ref<Animator> animator;
  int source = -1;
  std::vector<PoseSlot> slots;
  // Per clip: the slot of each of its curves (-1 when the path is not below the animator).
  std::vector<std::pair<const AnimationClip*, std::vector<int>>> bindings;
  // Scratch space for the clip being added, indexed like slots and reused from clip to clip.
  std::vector<TransformPose> clipPoses;
  std::vector<unsigned char> clipGroups;
};

// Shared by the handles to one graph, so when Destroy clears valid, all of them see it.
struct GraphCore {
  std::string name;
  DirectorUpdateMode mode = DirectorUpdateMode::GameTime;
  bool valid = true;
  bool playing = false;
  std::vector<PlayableNode> nodes;
  std::vector<OutputState> outputs;
  // The engine that holds the subscription, or null when there is none.
  Engine* engine = nullptr;
  Event<float>::Token token = 0;
};

}  // namespace detail

namespace {

using detail::GraphCore;
using detail::OutputState;
using detail::PlayableNode;
using detail::PoseSlot;

// One bit for each part of a pose a clip touches; position and scale together make 5.
constexpr unsigned char kPosition = 1;
constexpr unsigned char kRotation = 2;
constexpr unsigned char kScale = 4;

// The range checks depend on the order of TransformChannel: positions, then rotations, then
// scales.
unsigned char GroupOf(TransformChannel channel) {
  if (channel <= TransformChannel::PositionZ) return kPosition;
  if (channel <= TransformChannel::RotationW) return kRotation;
  return kScale;
}

// Clips that animate the same transform share one slot, which is what lets their poses blend.
int SlotFor(OutputState& output, const Ref<Transform>& target) {
  for (std::size_t i = 0; i < output.slots.size(); ++i) {
    if (output.slots[i].target == target) return static_cast<int>(i);
  }
  PoseSlot slot;
  slot.target = target;
  slot.rest = TransformPose::Of(*target);
  output.slots.push_back(slot);
  return static_cast<int>(output.slots.size()) - 1;
}

// Paths are looked up only the first time an output meets a clip, which is known by its address.
// The result has one entry for each curve, in the order the curves had then.
const std::vector<int>& Binding(OutputState& output, const AnimationClip& clip) {
  for (const auto& [bound, slots] : output.bindings) {
    if (bound == &clip) return slots;
  }
  std::vector<int> slots;
  const Ref<Transform> root = output.animator->transform();
  for (const auto& curve : clip.curves()) {
    const Ref<Transform> target = curve.path.empty() ? root : root->Find(curve.path);
    slots.push_back(target ? SlotFor(output, target) : -1);
  }
  output.bindings.emplace_back(&clip, std::move(slots));
  return output.bindings.back().second;
}

void AddClip(OutputState& output, const PlayableNode& node, float weight) {
  const AnimationClip& clip = *node.clip;
  // Must come before the scratch arrays are sized, since binding a new clip can add slots.
  const std::vector<int>& slots = Binding(output, clip);
  output.clipPoses.resize(output.slots.size());
  output.clipGroups.assign(output.slots.size(), 0);
  const float local = clip.LocalTime(node.time);
  const auto& curves = clip.curves();
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const int s = slots[c];
    if (s < 0) continue;
    const auto slot = static_cast<std::size_t>(s);
    // The first curve to reach a slot starts it from the rest pose. A clip that animates only
    // position x thus contributes the rest y and z.
    if (output.clipGroups[slot] == 0) output.clipPoses[slot] = output.slots[slot].rest;
    output.clipPoses[slot].Set(curves[c].channel, curves[c].curve.Evaluate(local));
    output.clipGroups[slot] |= GroupOf(curves[c].channel);
  }
  for (std::size_t s = 0; s < output.slots.size(); ++s) {
    const unsigned char groups = output.clipGroups[s];
    if (groups == 0) continue;
    PoseSlot& slot = output.slots[s];
    const TransformPose& pose = output.clipPoses[s];
    // Each part has its own weight sum, so a clip that only rotates an object takes no share of
    // its position.
    if ((groups & kPosition) != 0) {
      slot.position += pose.position * weight;
      slot.positionWeight += weight;
    }
    if ((groups & kRotation) != 0) {
      Vector4 q = pose.rotation;
      // A quaternion and its negative are the same rotation, but blended half and half they would
      // cancel to zero. Turning each one to the side of the rest rotation makes the sums add up.
      if (Vector4::Dot(q, slot.rest.rotation) < 0.0F) q = q * -1.0F;
      slot.rotation += q * weight;
      slot.rotationWeight += weight;
    }
    if ((groups & kScale) != 0) {
      slot.scale += pose.scale * weight;
      slot.scaleWeight += weight;
    }
  }
}

// Weights multiply on the way down: a clip at 0.5 in a mixer that is itself at 0.5 counts 0.25.
// Inputs without a positive weight are skipped. ConnectInput accepts mixers that feed each other,
// so the depth limit is what ends such a loop.
void Accumulate(GraphCore& core, OutputState& output, int index, float weight, int depth) {
  if (index < 0 || depth > 64) return;
  const PlayableNode& node = core.nodes[static_cast<std::size_t>(index)];
  if (node.clip) {
    AddClip(output, node, weight);
    return;
  }
  for (std::size_t i = 0; i < node.inputs.size(); ++i) {
    const float w = node.weights[i];
    if (w > 0.0F) Accumulate(core, output, node.inputs[i], weight * w, depth + 1);
  }
}

// A culled animator or an output without a source is left before any blending, so its transforms
// keep their last values and poseWrites does not rise.
void WriteOutput(GraphCore& core, OutputState& output) {
  if (!output.animator || !output.animator->ShouldWritePose() || output.source < 0) return;
  // The sums belong to a single evaluation; without this reset the previous frame's pose would be
  // added in again.
  for (auto& slot : output.slots) {
    slot.position = Vector3::zero;
    slot.rotation = Vector4::zero;
    slot.scale = Vector3::zero;
    slot.positionWeight = slot.rotationWeight = slot.scaleWeight = 0.0F;
  }
  Accumulate(core, output, output.source, 1.0F, 0);
  for (auto& slot : output.slots) {
    // The object may have gone since its slot was made.
    if (!slot.target) continue;
    TransformPose pose = slot.rest;
    // The rest pose supplies whatever weight the clips leave. With clips at x 4 and 2, weights
    // 0.25 and 0.5 and a rest x of 8, the sum 2 plus 8 * 0.25 gives 4. At a total of 1 or more the
    // rest adds nothing.
    if (slot.positionWeight > 0.0F) pose.position = slot.position + slot.rest.position * std::max(0.0F, 1.0F - slot.positionWeight);
    if (slot.rotationWeight > 0.0F) pose.rotation = slot.rotation + slot.rest.rotation * std::max(0.0F, 1.0F - slot.rotationWeight);
    if (slot.scaleWeight > 0.0F) pose.scale = slot.scale + slot.rest.scale * std::max(0.0F, 1.0F - slot.scaleWeight);
    pose.ApplyTo(*slot.target);
  }
  output.animator->CountPoseWrite();
}

void Advance(GraphCore& core, float deltaSeconds) {
  // Times move for all nodes, connected or not and visible or not, so a culled animator resumes at
  // the right moment. A negative speed runs backwards.
  for (auto& node : core.nodes) node.time += static_cast<double>(deltaSeconds) * node.speed;
  for (auto& output : core.outputs) WriteOutput(core, output);
}

void Unsubscribe(GraphCore& core) {
  // The stored engine pointer is used only if it is still the current engine; otherwise it is
  // dropped without being followed. Clearing it makes a second call harmless.
  if (core.engine != nullptr && Engine::TryCurrent() == core.engine) core.engine->animationEvaluation.Unsubscribe(core.token);
  core.engine = nullptr;
  core.token = 0;
}

}  // namespace

PlayableGraph PlayableGraph::Create(std::string name) {
  auto core = std::make_shared<GraphCore>();
  core->name = std::move(name);
  return PlayableGraph(std::move(core));
}

// The gate for calls that need a live graph: it throws for a default handle and after Destroy.
GraphCore& PlayableGraph::Core() const {
  if (!IsValid()) throw InvalidOperationException("The PlayableGraph is invalid.");
  return *core_;
}

bool PlayableGraph::IsValid() const noexcept { return core_ && core_->valid; }
std::string PlayableGraph::GetEditorName() const { return Core().name; }
void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) { Core().mode = mode; }
DirectorUpdateMode PlayableGraph::GetTimeUpdateMode() const { return Core().mode; }
bool PlayableGraph::IsPlaying() const noexcept { return IsValid() && core_->playing; }

void PlayableGraph::Play() {
  GraphCore& core = Core();
  // A second subscription would advance the graph twice per frame.
  if (core.playing) return;
  core.playing = true;
  Engine* engine = Engine::TryCurrent();
  // Without a current engine the graph counts as playing, but only Evaluate moves it.
  if (engine == nullptr) return;
  // A weak pointer, so the subscription does not keep the graph alive once its handles are gone.
  std::weak_ptr<GraphCore> weak = core_;
  core.engine = engine;
  core.token = engine->animationEvaluation.Subscribe([weak](float /*scaledDelta*/) {
    auto locked = weak.lock();
    if (!locked || !locked->valid || !locked->playing) return;
    switch (locked->mode) {
      case DirectorUpdateMode::GameTime: Advance(*locked, Time::deltaTime()); break;
      // Both modes advance by the unscaled frame time, so time scaling does not affect them.
      case DirectorUpdateMode::UnscaledGameTime:
      case DirectorUpdateMode::DSPClock: Advance(*locked, Time::unscaledDeltaTime()); break;
      case DirectorUpdateMode::Manual: break;
    }
  });
}

// Node times are kept, so a later Play carries on from where the graph stopped.
void PlayableGraph::Stop() {
  GraphCore& core = Core();
  core.playing = false;
  Unsubscribe(core);
}

// Works whether or not the graph is playing, and in each update mode, including Manual. A delta of
// 0 writes the pose again without moving time.
void PlayableGraph::Evaluate(float deltaSeconds) { Advance(Core(), deltaSeconds); }

// Unlike Stop, this may be called on an invalid graph and does nothing there. The core outlives it
// for as long as handles remain, but their index checks then fail.
void PlayableGraph::Destroy() {
  if (!IsValid()) return;
  Unsubscribe(*core_);
  core_->playing = false;
  core_->valid = false;
  core_->nodes.clear();
  core_->outputs.clear();
}

namespace {
// The reference points into the nodes vector, so it must not be held across the creation of
// another playable.
PlayableNode& NodeOf(const PlayableGraph& graph, int index, GraphCore& core) {
  (void)graph;
  if (index < 0 || static_cast<std::size_t>(index) >= core.nodes.size()) throw InvalidOperationException("The Playable is invalid.");
  return core.nodes[static_cast<std::size_t>(index)];
}
}  // namespace

bool Playable::IsValid() const noexcept {
  return graph_.IsValid() && index_ >= 0 && static_cast<std::size_t>(index_) < graph_.core_->nodes.size();
}
void Playable::SetTime(double time) { NodeOf(graph_, index_, graph_.Core()).time = time; }
double Playable::GetTime() const { return NodeOf(graph_, index_, graph_.Core()).time; }
void Playable::SetSpeed(double speed) { NodeOf(graph_, index_, graph_.Core()).speed = speed; }
double Playable::GetSpeed() const { return NodeOf(graph_, index_, graph_.Core()).speed; }
int Playable::GetInputCount() const { return static_cast<int>(NodeOf(graph_, index_, graph_.Core()).inputs.size()); }

// The weight is stored as given; zero or less mutes the input during evaluation. Clip playables
// have no inputs, so any index throws for them.
void Playable::SetInputWeight(int input, float weight) {
  PlayableNode& node = NodeOf(graph_, index_, graph_.Core());
  if (input < 0 || static_cast<std::size_t>(input) >= node.weights.size()) throw ArgumentOutOfRangeException("inputIndex");
  node.weights[static_cast<std::size_t>(input)] = weight;
}

float Playable::GetInputWeight(int input) const {
  const PlayableNode& node = NodeOf(graph_, index_, graph_.Core());
  if (input < 0 || static_cast<std::size_t>(input) >= node.weights.size()) throw ArgumentOutOfRangeException("inputIndex");
  return node.weights[static_cast<std::size_t>(input)];
}

// Replaces whatever was connected at this input. The checks come before the writes, so a failed
// call changes nothing.
void Playable::ConnectInput(int input, const Playable& source, int /*sourceOutput*/, float weight) {
  GraphCore& core = graph_.Core();
  // Inputs are stored as bare indexes, which mean something only within the same graph.
  if (source.graph_.core_ != graph_.core_ || !source.IsValid()) throw InvalidOperationException("Cannot connect playables of different graphs.");
  PlayableNode& node = NodeOf(graph_, index_, core);
  if (input < 0 || static_cast<std::size_t>(input) >= node.inputs.size()) throw ArgumentOutOfRangeException("inputIndex");
  node.inputs[static_cast<std::size_t>(input)] = source.index_;
  node.weights[static_cast<std::size_t>(input)] = weight;
}

// The node shares ownership of the clip. That keeps the clip's address, by which outputs look up
// their bindings, from being reused while the graph lives.
AnimationClipPlayable AnimationClipPlayable::Create(const PlayableGraph& graph, std::shared_ptr<AnimationClip> clip) {
  if (!clip) throw ArgumentNullException("clip");
  if (clip->legacy()) throw InvalidOperationException("Legacy clips cannot be used in playables: " + clip->name());
  GraphCore& core = graph.Core();
  PlayableNode node;
  node.clip = std::move(clip);
  core.nodes.push_back(std::move(node));
  return AnimationClipPlayable(graph, static_cast<int>(core.nodes.size()) - 1);
}

std::shared_ptr<AnimationClip> AnimationClipPlayable::GetAnimationClip() const { return NodeOf(graph_, index_, graph_.Core()).clip; }
void AnimationClipPlayable::SetApplyFootIK(bool value) { NodeOf(graph_, index_, graph_.Core()).footIK = value; }
bool AnimationClipPlayable::GetApplyFootIK() const { return NodeOf(graph_, index_, graph_.Core()).footIK; }
void AnimationClipPlayable::SetApplyPlayableIK(bool value) { NodeOf(graph_, index_, graph_.Core()).playableIK = value; }
bool AnimationClipPlayable::GetApplyPlayableIK() const { return NodeOf(graph_, index_, graph_.Core()).playableIK; }

// Inputs start unconnected at weight 0, so a new mixer contributes nothing and its outputs show
// the rest pose.
AnimationMixerPlayable AnimationMixerPlayable::Create(const PlayableGraph& graph, int inputCount) {
  if (inputCount < 0) throw ArgumentOutOfRangeException("inputCount");
  GraphCore& core = graph.Core();
  PlayableNode node;
  node.inputs.assign(static_cast<std::size_t>(inputCount), -1);
  node.weights.assign(static_cast<std::size_t>(inputCount), 0.0F);
  core.nodes.push_back(std::move(node));
  return AnimationMixerPlayable(graph, static_cast<int>(core.nodes.size()) - 1);
}

// The output has no source yet and writes nothing until SetSourcePlayable is called.
AnimationPlayableOutput AnimationPlayableOutput::Create(const PlayableGraph& graph, std::string name, Ref<Animator> target) {
  GraphCore& core = graph.Core();
  OutputState output;
  output.name = std::move(name);
  output.animator = std::move(target);
  core.outputs.push_back(std::move(output));
  return AnimationPlayableOutput(graph, static_cast<int>(core.outputs.size()) - 1);
}

bool AnimationPlayableOutput::IsOutputValid() const noexcept {
  return graph_.IsValid() && index_ >= 0 && static_cast<std::size_t>(index_) < graph_.core_->outputs.size();
}

// Slots and bindings survive a change of source, so the rest poses already taken still apply to
// the new one.
void AnimationPlayableOutput::SetSourcePlayable(const Playable& source) {
  if (!IsOutputValid() || source.graph_.core_ != graph_.core_) throw InvalidOperationException("The PlayableOutput is invalid.");
  graph_.core_->outputs[static_cast<std::size_t>(index_)].source = source.index_;
}

// Getters on an invalid output return an empty value, where the setter throws.
Ref<Animator> AnimationPlayableOutput::GetTarget() const {
  if (!IsOutputValid()) return {};
  return graph_.core_->outputs[static_cast<std::size_t>(index_)].animator;
}

std::string AnimationPlayableOutput::name() const {
  if (!IsOutputValid()) return {};
  return graph_.core_->outputs[static_cast<std::size_t>(index_)].name;
}

}  // namespace oxu::engine
