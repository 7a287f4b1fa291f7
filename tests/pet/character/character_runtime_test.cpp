// The character runtime on the small model: set-up refusals, presentation choice and restarts,
// the host's body-tap mapping, the mouth binding and the bounds culling.
#include "pet/character/character_runtime.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "tests/pet/support/small_model.h"

namespace oxu::pet {
namespace {

using engine::Bounds;
using engine::Vector3;

// Runs the character runtime on the small model in fixed steps of 1/72 s, from set-up through
// touch, speech and bounds to floating. Time advances only when a test steps the engine, so
// durations can be counted in frames. Frame steps the engine and then hands over a touch sample,
// which means a reaction raised by that sample reaches the body motion in a later step. That gap
// between detecting and presenting a reaction matters to the tests, because a body tap can be
// mapped only inside it.
constexpr float kFrame = 1.0F / 72.0F;

// The first two flags are set in all three samples. The third marks the head and the fourth the
// body, so Off is a sample that touches neither, not a missing one.
CharacterTouchSample OnHead() { return {true, true, true, false, {}}; }
CharacterTouchSample OnBody() { return {true, true, false, true, {}}; }
CharacterTouchSample Off() { return {true, true, false, false, {}}; }

class CharacterRuntimeTest : public ::testing::Test {
 protected:
  CharacterRuntimeTest() {
    engine_.Play();
    model_ = testing::BuildSmallModel();
    prefab_ = engine::GameObject::CreatePrefab("pet");
    model_.root->transform()->SetParent(prefab_->transform(), false);
    // The runtime gets this copy and works on the object itself, so tests can adjust its rows
    // before set-up and read back what the runtime wrote.
    asset_ = testing::SmallAsset(model_.root)->RuntimeCopy();
    anchor_ = engine::GameObject::Create("anchor");
  }

  engine::Ref<OxuCharacterRuntime> Hosted(float scale = 1.0F) {
    auto runtime = anchor_->AddComponent<OxuCharacterRuntime>();
    // EXPECT is used because ASSERT needs a function returning void. A failed set-up is recorded
    // here and the test goes on with the returned runtime.
    EXPECT_TRUE(runtime->InitializeForHost(asset_, kArea, scale));
    return runtime;
  }

  // One frame: the touch frame first (as the rig feeds it in the runtime's step), then the engine.
  void Frame(OxuCharacterRuntime& runtime, const CharacterTouchSample& left) {
    engine_.Step(kFrame);
    // The sequence number rises by one for each frame, starting at 1, and the time is read after
    // the step so that both belong to the same frame. The second hand touches nothing throughout.
    runtime.ConsumeTouchFrame({++sequence_, engine::Time::realtimeSinceStartupAsDouble(), true, left, Off()});
  }

  engine::Engine engine_;
  testing::SmallModel model_;
  engine::Ref<engine::GameObject> prefab_;
  std::shared_ptr<OxuCharacterAsset> asset_;
  engine::Ref<engine::GameObject> anchor_;
  std::int64_t sequence_ = 0;
  const Bounds kArea{Vector3(0, 0.3F, 0), Vector3(1, 1, 1)};
};

TEST_F(CharacterRuntimeTest, BeforeAnAssetNothingIsInstantiatedAndRefusalsKeepTheModel) {
  auto runtime = anchor_->AddComponent<OxuCharacterRuntime>();
  EXPECT_EQ(runtime->AssetVersion(), "unassigned");
  EXPECT_FALSE(runtime->VisualRoot());
  EXPECT_EQ(runtime->Diagnostic(), "ASSET_NOT_DELIVERED");
  // A null asset is refused with the same diagnostic as before any set-up, and nothing is
  // instantiated.
  EXPECT_FALSE(runtime->Initialize(nullptr));
  EXPECT_EQ(runtime->Diagnostic(), "ASSET_NOT_DELIVERED");

  ASSERT_TRUE(runtime->Initialize(asset_)) << runtime->Diagnostic();
  const auto root = runtime->VisualRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "OxuRoot");
  EXPECT_EQ(root->parent()->name(), "OxuFloatRoot");
  EXPECT_EQ(runtime->AssetVersion(), "test-1");
  // A second set-up is refused even with the same asset. The existing model and the ready
  // diagnostic must survive that refusal.
  EXPECT_FALSE(runtime->Initialize(asset_));
  EXPECT_EQ(runtime->VisualRoot(), root);
  EXPECT_EQ(runtime->Diagnostic(), "READY_UNACCEPTED_ASSET");
}

TEST_F(CharacterRuntimeTest, SetUpRefusalsNameTheirReason) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*breakIt)(OxuCharacterAsset&);
    const char* diagnostic;
  };
  // A motion box 2 wide does not fit the area that a stand-alone runtime uses. The second row
  // changes nothing in the asset, since its fault lies in the model built below.
  const Case cases[] = {
      {"motion box beyond the area",
       [](OxuCharacterAsset& a) { a.approvedMotionBounds = Bounds(Vector3(0, 0.3F, 0), Vector3(2, 0.6F, 0.4F)); },
       "ASSET_MOTION_BOUNDS_EXCEED_PET_AREA"},
      {"no animator on the model root", [](OxuCharacterAsset&) {}, "IMPORT_BINDING_FAILED: Generic Animator must be on imported root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row breaks its own copy, which leaves the fixture's asset intact for the next one.
    auto asset = std::make_shared<OxuCharacterAsset>(*asset_);
    c.breakIt(*asset);
    // The animator row is recognised by the prefix of its expected diagnostic, so another row
    // starting with IMPORT would get the model without an animator as well.
    if (std::string(c.diagnostic).starts_with("IMPORT")) {
      auto bare = engine::GameObject::CreatePrefab("bare");
      auto copy = testing::BuildSmallModel();
      // Removed at once, so the animator is already gone when Initialize looks for it.
      engine::Object::DestroyImmediate(copy.root->GetComponent<engine::Animator>());
      copy.root->transform()->SetParent(bare->transform(), false);
      asset->modelPrefab = copy.root;
    }
    auto runtime = engine::GameObject::Create("anchor")->AddComponent<OxuCharacterRuntime>();
    EXPECT_FALSE(runtime->Initialize(asset));
    EXPECT_EQ(runtime->Diagnostic(), c.diagnostic);
    // A refusal must leave no half-built hierarchy: both the model and the float root above it are
    // absent.
    EXPECT_FALSE(runtime->VisualRoot());
    EXPECT_FALSE(runtime->FloatRoot());
  }
}

TEST_F(CharacterRuntimeTest, HostScaleRangeAndStrokeThresholdsShrinkWithThePet) {
  struct Case {
    float scale;
    bool accepted;
  };
  // The range 0.05 to 1 includes both ends, and the values just outside it are refused.
  for (const Case& c : {Case{0.05F, true}, Case{1.0F, true}, Case{0.049F, false}, Case{1.01F, false}}) {
    SCOPED_TRACE(c.scale);
    auto runtime = engine::GameObject::Create("anchor")->AddComponent<OxuCharacterRuntime>();
    EXPECT_EQ(runtime->InitializeForHost(asset_, kArea, c.scale), c.accepted);
    if (c.accepted) {
      // Distance and speed scale alike, so a stroke keeps its proportion to the pet. At 0.05 the
      // distance is 0.00125 m and the speed limit 0.06.
      EXPECT_FLOAT_EQ(runtime->TouchSettings().strokeDistanceMetres, 0.025F * c.scale);
      EXPECT_FLOAT_EQ(runtime->TouchSettings().strokeMaximumSpeed, 1.2F * c.scale);
    } else {
      // The refusal comes before the asset is taken, so the runtime still reports the state of
      // having none.
      EXPECT_EQ(runtime->Diagnostic(), "ASSET_NOT_DELIVERED");
      EXPECT_FALSE(runtime->VisualRoot());
    }
  }
  // The scale of 0.5 is acceptable here, so the refusal is due to the area, which has no height.
  auto runtime = engine::GameObject::Create("anchor")->AddComponent<OxuCharacterRuntime>();
  EXPECT_FALSE(runtime->InitializeForHost(asset_, Bounds(Vector3(0, 0.3F, 0), Vector3(1, 0, 1)), 0.5F));
}

TEST_F(CharacterRuntimeTest, AStandAloneDisableDisposesTheModelAndAHostedOneKeepsIt) {
  // The set-up call decides what disabling does. After Initialize the runtime gives up its model,
  // and after InitializeForHost it keeps the model and only reports that it is disabled.
  auto standAlone = engine::GameObject::Create("alone")->AddComponent<OxuCharacterRuntime>();
  ASSERT_TRUE(standAlone->Initialize(asset_));
  standAlone->set_enabled(false);
  EXPECT_FALSE(standAlone->VisualRoot());
  EXPECT_EQ(standAlone->Diagnostic(), "DISABLED");

  auto hosted = Hosted();
  hosted->set_enabled(false);
  EXPECT_TRUE(hosted->VisualRoot());
  EXPECT_EQ(hosted->Diagnostic(), "HOST_DISABLED");
}

TEST_F(CharacterRuntimeTest, PresentationPrefersTouchOverSpeakingOverPhase) {
  struct Case {
    const char* name;
    bool speaking;
    CharacterTouchReaction reaction;
    const char* motion;
    std::optional<std::string> expression;
    bool touchBody;
  };
  // Speaking and the head stroke both lead to the motion stroke in this asset, so the motion alone
  // cannot tell which of them won. UsesTouchBody is true only when the touch row supplied the body
  // motion.
  const Case cases[] = {
      {"idle phase", false, CharacterTouchReaction::None, "oxu_idle", "smile", false},
      {"speaking keeps the phase expression", true, CharacterTouchReaction::None, "stroke", "smile", false},
      {"a pat beats speaking", true, CharacterTouchReaction::HeadPat, "pat", "smile", true},
      {"a stroke row without expression keeps the phase's", false, CharacterTouchReaction::HeadStroke, "stroke", "smile", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = CharacterPresentation::Resolve(asset_.get(), BusinessPhase::Idle, c.speaking, c.reaction);
    EXPECT_EQ(s.BodyMotionId, c.motion);
    EXPECT_EQ(s.ExpressionId, c.expression);
    EXPECT_EQ(s.UsesTouchBody, c.touchBody);
  }
  // The speaking expression is only a fallback: with the idle phase, which has its own expression,
  // the phase's smile is kept.
  const auto listening = CharacterPresentation::Resolve(asset_.get(), BusinessPhase::Listening, true, CharacterTouchReaction::None);
  EXPECT_EQ(listening.BodyMotionId, "stroke");
  EXPECT_EQ(listening.ExpressionId, "smile") << "the speaking expression fills an empty phase expression";
  // Without an asset the phase, speech and touch are all ignored. The result is the idle motion,
  // no expression and a cross-fade of 0.15 s.
  const auto none = CharacterPresentation::Resolve(nullptr, BusinessPhase::Failed, true, CharacterTouchReaction::HeadPat);
  EXPECT_EQ(none.BodyMotionId, "oxu_idle");
  EXPECT_FALSE(none.ExpressionId);
  EXPECT_FLOAT_EQ(none.CrossFadeSeconds, 0.15F);
}

TEST_F(CharacterRuntimeTest, APatFollowingAPatRestartsItsMotionFromTheStart) {
  auto runtime = Hosted();
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "oxu_idle");
  // Ten frames, about 0.14 s, are enough for the contact to count as a pat. The extra step after
  // the check is what presents it.
  for (int i = 0; i < 10; ++i) Frame(*runtime, OnHead());
  ASSERT_EQ(runtime->TouchReaction(), CharacterTouchReaction::HeadPat);
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "pat");
  // Token and play revision are kept for the comparison below, as the motion id will be the same
  // for both pats.
  const CharacterTouchToken first = runtime->TouchToken();
  const std::int64_t revision = runtime->HostBodyPlayer()->PlayRevision();
  // Twenty more frames, about 0.28 s, move the motion well past its start. Otherwise a restart
  // could not be told from a motion that simply went on.
  for (int i = 0; i < 20; ++i) Frame(*runtime, OnHead());
  EXPECT_GT(runtime->HostBodyPlayer()->CurrentTime(), 0.1);
  ASSERT_TRUE(runtime->CompleteTouchReaction(first));
  // Lift off, then pat again: a new token with the same motion.
  for (int i = 0; i < 12; ++i) Frame(*runtime, Off());
  // The hand has been away for 12 frames, so this contact is a new one and gets its own token
  // instead of continuing the completed reaction.
  for (int i = 0; i < 5; ++i) Frame(*runtime, OnHead());
  ASSERT_EQ(runtime->TouchReaction(), CharacterTouchReaction::HeadPat);
  ASSERT_NE(runtime->TouchToken(), first);
  engine_.Step(kFrame);
  // The motion id does not change between the pats, so the restart shows only in the higher
  // revision and in a play time below two frames.
  EXPECT_GT(runtime->HostBodyPlayer()->PlayRevision(), revision);
  EXPECT_LT(runtime->HostBodyPlayer()->CurrentTime(), 2.0 * kFrame);
}

TEST_F(CharacterRuntimeTest, ABodyTapIsMappedOnceAndOnlyBeforeItIsPresented) {
  // A BodyTap row without a one-shot length and a 0.9 s poke: the tap lasts the poke's clip.
  (*asset_->touchPresentation)[2]->oneShotSeconds = 0.0F;
  (*asset_->motions)[3]->clip = testing::Clip("oxu_poke_cheek", 0.9F);
  auto runtime = Hosted();
  // The loop ends on the frame that first reports the tap. One more frame would present it and
  // close the chance to map it, and the limit of ten keeps a tap that never comes from hanging the
  // test.
  for (int i = 0; i < 10 && runtime->TouchReaction() == CharacterTouchReaction::None; ++i) Frame(*runtime, OnBody());
  ASSERT_EQ(runtime->TouchReaction(), CharacterTouchReaction::BodyTap);
  const CharacterTouchToken token = runtime->TouchToken();
  EXPECT_FALSE(runtime->TryMapHostBodyTap(token, testing::SmallAsset(model_.root).get(), "oxu_poke_cheek"))
      << "only the runtime's own configuration";
  // The idle motion is not accepted for a tap. Neither this refusal nor the one above uses up the
  // token, so the correct call that follows still succeeds.
  EXPECT_FALSE(runtime->TryMapHostBodyTap(token, asset_.get(), "oxu_idle"));
  EXPECT_TRUE(runtime->TryMapHostBodyTap(token, asset_.get(), "oxu_poke_cheek"));
  // The same arguments fail the second time, because a token can be mapped once.
  EXPECT_FALSE(runtime->TryMapHostBodyTap(token, asset_.get(), "oxu_poke_cheek"));
  // The row started with a length of 0, and mapping filled in the length of the poke's clip.
  EXPECT_FLOAT_EQ((*asset_->touchPresentation)[2]->oneShotSeconds, 0.9F);
  // The hand stays on the body throughout, so the reaction ends by its length and not by a
  // release. The 0.9 s are 64.8 frames, well inside the limit of 100, and a tap that never ended
  // would leave -1 and fail the check below.
  double ended = -1;
  for (int i = 0; i < 100 && ended < 0; ++i) {
    Frame(*runtime, OnBody());
    if (runtime->TouchReaction() == CharacterTouchReaction::None) ended = i * kFrame;
  }
  EXPECT_NEAR(ended, 0.9, 2.5 * kFrame);
}

TEST_F(CharacterRuntimeTest, ABodyTapAlreadyPresentedCannotBeMapped) {
  auto runtime = Hosted();
  for (int i = 0; i < 5; ++i) Frame(*runtime, OnBody());
  ASSERT_EQ(runtime->TouchReaction(), CharacterTouchReaction::BodyTap);
  // After this step the tap is on show, so even the right token, asset and motion are refused.
  engine_.Step(kFrame);
  EXPECT_FALSE(runtime->TryMapHostBodyTap(runtime->TouchToken(), asset_.get(), "oxu_poke_cheek"));
}

// A mouth source controlled through its public fields. It also records how the runtime lets go of
// it: the token passed back and the number of unbinds.
class FakeMouth final : public OxuMouthSource {
 public:
  [[nodiscard]] float Mouth() const override { return value; }
  [[nodiscard]] bool Speaking() const override { return speaking; }
  std::uint64_t ListenMouth(Listener l) override {
    listener = std::move(l);
    // A fixed token that differs from the initial value of stopped, so the test can tell that the
    // runtime returned this one.
    return 7;
  }
  void StopListening(std::uint64_t token) override { stopped = token; }
  void Unbind() override { ++unbinds; }
  float value = 0.6F;
  bool speaking = false;
  Listener listener;
  std::uint64_t stopped = 0;
  int unbinds = 0;
};

TEST_F(CharacterRuntimeTest, ARealtimeMouthDrivesTheMouthAndTheSpeakingPresentationUntilUnboundAndBlocksARecording) {
  auto runtime = Hosted();
  engine_.Step(kFrame);
  FakeMouth mouth;
  EXPECT_FALSE(runtime->BindRealtimeMouth(nullptr));
  // Only one source can be bound at a time. A null source is refused before this call, and a
  // second bind, even of the same source, is refused after it.
  ASSERT_TRUE(runtime->BindRealtimeMouth(&mouth));
  EXPECT_TRUE(runtime->IsHostMouthBoundTo(&mouth));
  EXPECT_FALSE(runtime->BindRealtimeMouth(&mouth));
  EXPECT_FLOAT_EQ(runtime->Mouth(), 0.6F);
  // A bound source blocks recording even while it is silent, as speaking is still false here.
  EXPECT_FALSE(runtime->CanBeginDialogueRecording());
  // Its reply playing presents the speaking motion as the turn-based reply does; silence ends it.
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "oxu_idle");
  mouth.speaking = true;
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "stroke");
  mouth.speaking = false;
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "oxu_idle");
  // Left true on purpose: if the runtime still read the source after unbinding, the speaking
  // motion would come back in the next step.
  mouth.speaking = true;
  runtime->UnbindRealtimeMouth();
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->PresentedBodyMotionId(), "oxu_idle") << "an unbound source no longer speaks for the pet";
  EXPECT_EQ(mouth.stopped, 7U);
  // Unbinding returns the listener token and tells the source exactly once. The mouth then falls
  // from 0.6 to 0 instead of keeping its last value.
  EXPECT_EQ(mouth.unbinds, 1);
  EXPECT_FLOAT_EQ(runtime->Mouth(), 0.0F);
  EXPECT_TRUE(runtime->CanBeginDialogueRecording());
}

TEST_F(CharacterRuntimeTest, GeometryLeavingTheAreaHidesTheModelUntilItFitsAgain) {
  auto runtime = Hosted();
  engine_.Step(kFrame);
  ASSERT_EQ(runtime->Diagnostic(), "READY_UNACCEPTED_ASSET");
  const auto animator = runtime->VisualRoot()->gameObject()->GetComponent<engine::Animator>();
  // Set to something other than AlwaysAnimate, so the test can see the runtime take over this mode
  // and later restore it.
  animator->set_cullingMode(engine::AnimatorCullingMode::CullCompletely);
  auto bone = runtime->VisualRoot()->Find("Skeleton/Bone");
  ASSERT_TRUE(bone);
  bone->set_localPosition(Vector3(3, 0, 0));
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->Diagnostic(), "PET_AREA_BOUNDS_VIOLATION");
  EXPECT_TRUE(runtime->BoundsOwnsAnimatorCulling());
  // While the renderers are off, an animator that culls completely would stop. Animating
  // regardless keeps the pose moving, so it can come back inside the area.
  EXPECT_EQ(animator->cullingMode(), engine::AnimatorCullingMode::AlwaysAnimate);
  for (const auto& renderer : runtime->Renderers()) EXPECT_FALSE(renderer->enabled());
  // One step in a fitting pose undoes everything: the renderers come back, the earlier culling
  // mode returns and the runtime gives up its hold on it.
  bone->set_localPosition(Vector3::zero);
  engine_.Step(kFrame);
  EXPECT_EQ(runtime->Diagnostic(), "READY_UNACCEPTED_ASSET");
  EXPECT_FALSE(runtime->BoundsOwnsAnimatorCulling());
  EXPECT_EQ(animator->cullingMode(), engine::AnimatorCullingMode::CullCompletely);
  for (const auto& renderer : runtime->Renderers()) EXPECT_TRUE(renderer->enabled());
}

TEST_F(CharacterRuntimeTest, FloatConfigurationNeedsAnAssetAndKeepsThePhase) {
  auto runtime = engine::GameObject::Create("bare")->AddComponent<OxuCharacterRuntime>();
  std::string reason;
  CharacterFloatSettings preset = CharacterFloatSettings::ScreenshotPreset(0.2F);
  // Without an asset there is no model to float, so the settings are refused and the reason names
  // the missing asset.
  EXPECT_FALSE(runtime->ConfigureFloat(&preset, reason));
  EXPECT_EQ(reason, "FLOAT_ASSET_REQUIRED");
  runtime = Hosted();
  EXPECT_EQ(runtime->FloatDiagnostic(), "FLOAT_DISABLED");
  ASSERT_TRUE(runtime->ConfigureFloat(&preset, reason)) << reason;
  EXPECT_EQ(runtime->FloatDiagnostic(), "FLOAT_ACTIVE_CANDIDATE");
  for (int i = 0; i < 30; ++i) engine_.Step(kFrame);
  // Thirty steps let the float run away from its start, so a phase reset by the next configuration
  // could not go unnoticed.
  const double phase = runtime->FloatAuthoredTime();
  EXPECT_GT(phase, 0.0);
  // The sampled height is applied to the float root above the model, not to the model's own
  // transform.
  EXPECT_NEAR(runtime->FloatRoot()->localPosition().y, runtime->FloatSample().YMetres, 1e-6);
  preset.tiltDegrees = 3.0F;
  ASSERT_TRUE(runtime->ConfigureFloat(&preset, reason));
  EXPECT_DOUBLE_EQ(runtime->FloatAuthoredTime(), phase);
  // A float this tall would carry the motion bounds out of the area, so it is refused with its own
  // reason.
  CharacterFloatSettings tall = CharacterFloatSettings::ScreenshotPreset(10.0F);
  EXPECT_FALSE(runtime->ConfigureFloat(&tall, reason));
  EXPECT_EQ(reason, "FLOAT_MOTION_BOUNDS_EXCEED_PET_AREA");
  // The runtime sits on this anchor, and the float is expressed in metres, so a scale of 2 would
  // double its movement. Settings that were accepted a moment ago are refused for that reason.
  anchor_->transform()->set_localScale(Vector3(2, 2, 2));
  EXPECT_FALSE(runtime->ConfigureFloat(&preset, reason));
  EXPECT_EQ(reason, "FLOAT_REQUIRES_METRE_SCALE_ANCHOR");
}

}  // namespace
}  // namespace oxu::pet
