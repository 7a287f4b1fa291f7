/*
 * Plays body motions by mixing one clip slot per motion in a single animation graph. Play selects
 * a slot, records the present weights and raises the play revision, which OxuExpressionPlayer
 * watches to start its own transition; Tick then moves the weights towards the selected slot. Clip
 * time advances with the graph's unscaled clock, while cross-fade time advances only through Tick.
 */
#include "pet/motion/body_motion_player.h"

#include <algorithm>

#include "platform/engine/base/errors.h"

namespace oxu::pet {

OxuBodyMotionPlayer::OxuBodyMotionPlayer(engine::Ref<engine::Animator> animator, std::shared_ptr<const OxuCharacterAsset> asset)
    : asset_(std::move(asset)) {
  if (!animator) throw engine::ArgumentNullException("animator");
  if (!asset_ || !asset_->motions) throw engine::ArgumentNullException("asset");
  animator->set_applyRootMotion(false);
  graph_ = engine::PlayableGraph::Create("Oxu body " + asset_->assetVersion.value_or(""));
  graph_.SetTimeUpdateMode(engine::DirectorUpdateMode::UnscaledGameTime);
  const auto& motions = *asset_->motions;
  mixer_ = engine::AnimationMixerPlayable::Create(graph_, static_cast<int>(motions.size()));
  for (std::size_t i = 0; i < motions.size(); ++i) {
    // A missing motion still gets a slot, so slot numbers equal motion indices and active_ can
    // index both. Slots start stopped and with weight 0.
    auto slot = engine::AnimationClipPlayable::Create(graph_, motions[i] ? motions[i]->clip : nullptr);
    slot.SetApplyFootIK(false);
    slot.SetApplyPlayableIK(false);
    slot.SetSpeed(0.0);
    mixer_.ConnectInput(static_cast<int>(i), slot, 0, 0.0F);
    slots_.push_back(slot);
  }
  from_.assign(slots_.size(), 0.0F);
  engine::AnimationPlayableOutput::Create(graph_, "Body", animator).SetSourcePlayable(mixer_);
  graph_.Play();
  Play(OxuCharacterAsset::kIdleMotionId, 0.0F, false);
}

OxuBodyMotionPlayer::~OxuBodyMotionPlayer() { Dispose(); }

bool OxuBodyMotionPlayer::Play(std::string_view id, float crossFadeSeconds, bool restart) {
  // Asking again for the motion already playing succeeds without touching its time or the
  // revision, unless a restart is wanted.
  if (current_ && *current_ == id && !restart) return true;
  const auto& motions = *asset_->motions;
  int found = -1;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    if (motions[i] && motions[i]->id && *motions[i]->id == id) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0 || !graph_.IsValid()) return false;
  // Reading the live mixer weights lets a new motion interrupt a cross-fade without a jump in the
  // pose.
  for (std::size_t i = 0; i < slots_.size(); ++i) from_[i] = mixer_.GetInputWeight(static_cast<int>(i));
  // The first motion has nothing to fade from, so it takes full weight at once, as the idle motion
  // does in the constructor.
  duration_ = !current_ || crossFadeSeconds < 0.0F ? 0.0F : crossFadeSeconds;
  active_ = found;
  current_ = std::string(id);
  transition_ = 0.0F;
  ++playRevision_;
  auto& slot = slots_[static_cast<std::size_t>(found)];
  slot.SetTime(0.0);
  slot.SetSpeed(1.0);
  Tick(0.0F);
  return true;
}

void OxuBodyMotionPlayer::Tick(float deltaSeconds) {
  if (!graph_.IsValid()) return;
  transition_ += std::max(deltaSeconds, 0.0F);
  float blend = 1.0F;
  if (duration_ > 0.0F) {
    const float t = std::clamp(transition_ / duration_, 0.0F, 1.0F);
    blend = t * t * (3.0F - 2.0F * t);
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const bool active = static_cast<int>(i) == active_;
    const float target = active ? 1.0F : 0.0F;
    // A quarter of the way through, blend is 0.156, so a slot leaving from 1 has weight 0.844 and
    // one arriving from 0 has 0.156. If the starting weights add up to 1, the sum stays 1.
    const float weight = from_[i] + (target - from_[i]) * blend;
    mixer_.SetInputWeight(static_cast<int>(i), weight);
    // An outgoing clip keeps running while it is still visible and is stopped once its weight
    // reaches zero.
    if (!(weight > 0.0F) && !active) slots_[i].SetSpeed(0.0);
  }
}

double OxuBodyMotionPlayer::CurrentTime() const {
  if (!current_ || !graph_.IsValid()) return 0.0;
  return slots_[static_cast<std::size_t>(active_)].GetTime();
}

float OxuBodyMotionPlayer::SlotWeight(int slot) const { return mixer_.GetInputWeight(slot); }
double OxuBodyMotionPlayer::SlotSpeed(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).GetSpeed(); }
double OxuBodyMotionPlayer::SlotTime(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).GetTime(); }

void OxuBodyMotionPlayer::Dispose() {
  if (graph_.IsValid()) graph_.Destroy();
}

}  // namespace oxu::pet
