// The mixer graph that drives body motions: unwrapped playable time, looping by the clip, weights
// filled with the rest pose, culling by renderer visibility.
#include <gtest/gtest.h>

#include "platform/engine/animation/playable_graph.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::engine {
namespace {

class PlayableGraphTest : public ::testing::Test {
 protected:
  PlayableGraphTest() {
    engine_.Play();
    root_ = GameObject::Create("root");
    animator_ = root_->AddComponent<Animator>();
    bone_ = GameObject::Create("bone")->transform();
    bone_->SetParent(root_->transform(), false);
    renderer_ = root_->AddComponent<SkinnedMeshRenderer>();
  }

  // Moves "bone" along x from 0 to `to` over one second.
  static std::shared_ptr<AnimationClip> Slide(const std::string& name, float to, bool loop) {
    auto clip = AnimationClip::Create(name);
    clip->SetCurve("bone", "m_LocalPosition.x", AnimationCurve::Linear(0, 0, 1, to));
    clip->set_looping(loop);
    return clip;
  }

  Engine engine_;
  Ref<GameObject> root_;
  Ref<Animator> animator_;
  Ref<Transform> bone_;
  Ref<SkinnedMeshRenderer> renderer_;
};

TEST_F(PlayableGraphTest, PlayableTimeGrowsPastTheClipAndOnlyLoopingClipsWrap) {
  for (const bool loop : {true, false}) {
    auto graph = PlayableGraph::Create("g");
    auto clip = AnimationClipPlayable::Create(graph, Slide("slide", 1.0F, loop));
    auto output = AnimationPlayableOutput::Create(graph, "Body", animator_);
    output.SetSourcePlayable(clip);
    graph.SetTimeUpdateMode(DirectorUpdateMode::UnscaledGameTime);
    graph.Play();
    engine_.set_timeScale(0.5F);
    for (int i = 0; i < 5; ++i) engine_.Step(0.25F);
    EXPECT_NEAR(clip.GetTime(), 1.25, 1e-9) << "unscaled frame time, never wrapped";
    EXPECT_NEAR(bone_->localPosition().x, loop ? 0.25F : 1.0F, 1e-5F) << loop;
    graph.Destroy();
    EXPECT_FALSE(clip.IsValid());
    engine_.set_timeScale(1.0F);
  }
}

TEST_F(PlayableGraphTest, MixerWeightsBlendClipsAndFillTheRestWithTheRestPose) {
  bone_->set_localPosition(Vector3(10, 0, 0));
  auto graph = PlayableGraph::Create("g");
  auto mixer = AnimationMixerPlayable::Create(graph, 2);
  auto a = AnimationClipPlayable::Create(graph, Slide("a", 2.0F, false));
  auto b = AnimationClipPlayable::Create(graph, Slide("b", 4.0F, false));
  mixer.ConnectInput(0, a, 0, 0.0F);
  mixer.ConnectInput(1, b, 0, 0.0F);
  AnimationPlayableOutput::Create(graph, "Body", animator_).SetSourcePlayable(mixer);
  a.SetTime(1.0);
  b.SetTime(1.0);
  struct Case {
    float wa;
    float wb;
    float x;
  };
  const Case cases[] = {{1, 0, 2}, {0.5F, 0.5F, 3}, {0.25F, 0, 0.5F + 7.5F}, {0, 0, 10}};
  for (const auto& c : cases) {
    mixer.SetInputWeight(0, c.wa);
    mixer.SetInputWeight(1, c.wb);
    graph.Evaluate(0.0F);
    EXPECT_NEAR(bone_->localPosition().x, c.x, 1e-5F) << c.wa << "/" << c.wb;
  }
  EXPECT_THROW(mixer.SetInputWeight(2, 1.0F), ArgumentOutOfRangeException);
}

TEST_F(PlayableGraphTest, CulledAnimatorsStopWritingUnlessTheyAlwaysAnimate) {
  auto graph = PlayableGraph::Create("g");
  auto clip = AnimationClipPlayable::Create(graph, Slide("slide", 1.0F, false));
  AnimationPlayableOutput::Create(graph, "Body", animator_).SetSourcePlayable(clip);
  renderer_->set_enabled(false);
  graph.Evaluate(0.5F);
  EXPECT_EQ(bone_->localPosition().x, 0.0F);
  EXPECT_NEAR(clip.GetTime(), 0.5, 1e-9) << "the clock runs while culled";
  animator_->set_cullingMode(AnimatorCullingMode::AlwaysAnimate);
  graph.Evaluate(0.0F);
  EXPECT_NEAR(bone_->localPosition().x, 0.5F, 1e-5F);
}

TEST_F(PlayableGraphTest, LegacyClipsCannotFeedAPlayable) {
  auto graph = PlayableGraph::Create("g");
  auto legacy = Slide("old", 1.0F, false);
  legacy->set_legacy(true);
  EXPECT_THROW((void)AnimationClipPlayable::Create(graph, legacy), InvalidOperationException);
  EXPECT_NEAR(legacy->length(), 1.0F, 1e-6F);
}

}  // namespace
}  // namespace oxu::engine
