// The pet in the running workspace: the bundled pat-and-poke session played through the real
// runtime, view, hand sampler, limiter and pet, aiming at the pet's zones by target.
#include <gtest/gtest.h>

#include <set>

#include "apps/mock_workspace/pet_zone_resolver.h"
#include "pet/asset/pet_resources.h"
#include "pet/host/runtime_pet_host.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/xr/scripted/session_reader.h"
#include "tests/runtime/workspace/runtime_test_support.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu::pet {
namespace {

class PetScenario : public oxu::testing::RuntimeScene {
 protected:
  void SetUp() override {
    // Registered before the launch, so the resources are there by the time the runtime builds its
    // pet host.
    RegisterPetResources(LoadPetResources(OXU_PET_MODEL_DIR));
    Launch();
    // The runtime gets the host as its base type, while host_ keeps the concrete one for the test.
    // It is empty until the runtime calls this, so the play loop checks it.
    Runtime()->UsePetHost([this](engine::GameObject& object) {
      host_ = object.AddComponent<OxuRuntimePetHost>();
      return engine::Ref<OxuWorkspacePetHost>(host_);
    });
    player_ = std::make_unique<xr::SessionPlayer>(
        engine_, source_, xr::ReadSession(oxu::testing::ReadFile(OXU_SOURCE_DIR "/sessions/pet-pat-and-poke.json")));
    // The session names pet zones as targets, and this resolver turns them into points on the pet
    // being played.
    player_->AddResolver(std::make_shared<PetZoneResolver>());
  }
  void TearDown() override {
    // The scene goes first, as its pet may still use the resources. Unregistering them keeps them
    // from the next test.
    RuntimeScene::TearDown();
    engine::Resources::Unregister(kDefinitionResource);
    engine::Resources::Unregister(kExpressionsResource);
  }
  // The displayed (synthetic) right hand.
  static engine::Ref<isdk::SyntheticHand> DisplayedRight() {
    // The true also brings in inactive hands. One that has no tracked hand yet is passed over, and
    // an empty result lets the caller try again on the next frame.
    for (const auto& hand : engine::Object::FindObjectsOfType<isdk::SyntheticHand>(true)) {
      const auto tracked = hand ? hand->trackedHand() : engine::Ref<isdk::Hand>{};
      if (tracked && tracked->handedness() == xr::Handedness::Right) return hand;
    }
    return {};
  }
  [[nodiscard]] int limiterModeFrames() const { return Runtime()->HandSurfaceVisual()->Report().petModeFrames; }
  // The first frame played is at 0 s, so 73 frames give 72 / 72 = 1 s.
  [[nodiscard]] double Seconds() const { return static_cast<double>(player_->framesPlayed() - 1) / 72.0; }

  engine::Ref<OxuRuntimePetHost> host_;
};

TEST_F(PetScenario, AFingertipPatsStrokesAndPokesThePetWhileItsHandShowsOnTheSkin) {
  std::set<CharacterTouchReaction> reactions;
  std::set<std::string> presented;
  int consumedFrames = 0;
  int displayedOnSkin = 0;
  float deepestDisplayed = 0.0F;
  // -1 stands for not seen yet. The first sighting replaces it, and a reaction that never came
  // fails the time checks below as well.
  double patAt = -1;
  double strokeAt = -1;
  int petFrames = 0;
  engine::Ref<isdk::SyntheticHand> displayed;
  while (PlayFrame()) {
    // Frames before the host and its rig exist are played but not measured.
    if (!host_ || !host_->PetRig()) continue;
    if (!displayed) displayed = DisplayedRight();
    const auto& actor = host_->PetRig()->Character();
    reactions.insert(actor->TouchReaction());
    if (actor->PresentedBodyMotionId()) presented.insert(*actor->PresentedBodyMotionId());
    if (actor->TouchReaction() == CharacterTouchReaction::HeadPat && patAt < 0) patAt = Seconds();
    if (actor->TouchReaction() == CharacterTouchReaction::HeadStroke && strokeAt < 0) strokeAt = Seconds();
    if (Runtime()->PetConsumesContact(1)) ++consumedFrames;
    // The displayed fingertip, once the wrist lock has eased in (0.1 s).
    const auto limiter = Runtime()->HandSurfaceVisual();
    const auto surface = host_->PetSurface();
    // Counts frames in a row and falls back to 0 when the limiter leaves pet mode. Measuring
    // starts at the 13th, about 0.18 s in, so the lock has finished easing each time.
    petFrames = limiter && limiter->Mode(1) == "pet" ? petFrames + 1 : 0;
    engine::Pose tip;
    if (petFrames > 12 && displayed && surface && surface->Available() && displayed->TryGetJointPose(isdk::HandJointId::IndexTip, tip)) {
      const engine::Vector3 shown = tip.position;
      OxuPetSurfaceHit hit;
      if (surface->ClosestSurfacePoint(shown, hit, 0.12F)) {
        // Distance along the surface normal: positive outside, negative inside. A fingertip 2 mm
        // deep gives -0.002 and fails the limit of -0.001 below.
        const float outside = engine::Vector3::Dot(shown - hit.Point, hit.Normal);
        // Starts at 0, so only a fingertip beneath the surface lowers it.
        deepestDisplayed = std::min(deepestDisplayed, outside);
        ++displayedOnSkin;
      }
    }
  }
  EXPECT_TRUE(reactions.contains(CharacterTouchReaction::HeadPat));
  EXPECT_TRUE(reactions.contains(CharacterTouchReaction::HeadStroke));
  EXPECT_TRUE(reactions.contains(CharacterTouchReaction::BodyTap));
  EXPECT_TRUE(presented.contains("oxu_head_pat"));
  EXPECT_TRUE(presented.contains("oxu_head_stroke"));
  EXPECT_TRUE(presented.contains("oxu_poke_cheek"));
  EXPECT_EQ(host_->PetRig()->FrozenBodyMotion(), "oxu_poke_cheek");
  EXPECT_GE(host_->PetRig()->MappingCount(), 1);
  EXPECT_GT(patAt, 5.0);
  EXPECT_GT(strokeAt, 6.7) << "the short touch at 5 s is a pat, not a stroke";
  // 72 frames are one second of contact in all, not necessarily in a row.
  EXPECT_GT(consumedFrames, 72) << "the right hand is the pet's while it touches";
  // Gives the next check its weight: the depth starts at 0 and would pass if no fingertip had been
  // measured at all.
  EXPECT_GT(displayedOnSkin, 36);
  EXPECT_GE(deepestDisplayed, -0.001F) << "the displayed fingertip does not sink into the pet";

  // The report has to be written out before the file is read, so a failed flush stops the test
  // here.
  ASSERT_TRUE(Runtime()->FlushReport(2000));
  const std::string saved = oxu::testing::ReadFile(ReportFile());
  EXPECT_NE(saved.find(R"("characterDiagnostic":"PET_RUNTIME_READY_OFFLINE")"), std::string::npos);
  EXPECT_NE(saved.find(R"("characterInstantiated":true)"), std::string::npos);
  EXPECT_NE(saved.find(R"("identity":"pet-visible:)"), std::string::npos);
  EXPECT_GT(limiterModeFrames(), 0);
}

}  // namespace
}  // namespace oxu::pet
