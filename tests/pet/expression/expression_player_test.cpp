// The expression player on the generated pet: blends, blink, the speech-mouth lease and its proof.
#include "pet/expression/expression_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pet/asset/pet_resources.h"
#include "pet/expression/speech_mouth_ownership.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet {
namespace {

using engine::Vector3;

// One step at 72 steps a second, about 0.0139 s; the time tolerances below are counted in these
// steps.
constexpr float kFrame = 1.0F / 72.0F;

// The constructor loads the model but leaves actor_ and face_ empty, so a test calls Build before
// it touches either. Nothing runs between lines of a test: motion, face and lease advance when
// engine_ is stepped by hand.
class ExpressionPlayerTest : public ::testing::Test {
 protected:
  ExpressionPlayerTest() {
    engine_.Play();
    resources_ = LoadPetResources(OXU_PET_MODEL_DIR);
    asset_ = resources_.definition->RuntimeCopy();
    library_ = resources_.expressions;
  }

  // The character is initialised before the expression player joins the same object and is bound
  // to it. Passing no library selects the one loaded by the constructor.
  void Build(std::shared_ptr<const OxuExpressionLibrary> library = nullptr) {
    auto object = engine::GameObject::Create("Oxu runtime actor");
    actor_ = object->AddComponent<OxuCharacterRuntime>();
    // Same centre as the approved motion bounds but twice the size, so a box 0.4 wide gives an
    // area 0.8 wide and the pet has room on both sides.
    const engine::Bounds area(asset_->approvedMotionBounds.center(), asset_->approvedMotionBounds.size() * 2.0F);
    ASSERT_TRUE(actor_->InitializeForHost(asset_, area, 1.0F)) << actor_->Diagnostic();
    face_ = object->AddComponent<OxuExpressionPlayer>();
    auto actor = actor_;
    // The callback looks the body player up when it is called instead of storing a pointer, and
    // answers null once the actor reference tests false.
    face_->Bind(actor_, [actor] { return actor ? actor->HostBodyPlayer() : nullptr; }, library ? library : library_, asset_,
                area);
    // Counts the event whatever ended the lease: an owner's own release raises it as well as a
    // disabled character.
    face_->SpeechMouthRevoked.Subscribe([this](OxuExpressionPlayer::Owner) { ++revocations_; });
  }
  // Reads the weight that reached the renderer, on the 0 to 100 scale. SourceWeight and
  // CorrectiveWeight ask the player instead, so the two views can be compared.
  [[nodiscard]] float Weight(std::string_view shape) const {
    return face_->Skin()->GetBlendShapeWeight(face_->Skin()->sharedMesh()->GetBlendShapeIndex(shape));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine_.Step(kFrame);
  }

  // Declared first, so it is constructed before the resources and references below and destroyed
  // after them.
  engine::Engine engine_;
  PetResources resources_;
  std::shared_ptr<OxuCharacterAsset> asset_;
  std::shared_ptr<const OxuExpressionLibrary> library_;
  engine::Ref<OxuCharacterRuntime> actor_;
  engine::Ref<OxuExpressionPlayer> face_;
  int revocations_ = 0;
  // Owners are told apart by address alone; both hold 0, so a comparison by value would take
  // ownerB_ for ownerA_.
  const int ownerA_ = 0;
  const int ownerB_ = 0;
};

TEST_F(ExpressionPlayerTest, BindingIsOnceAndTheFirstStepCountsOneTransition) {
  Build();
  // A second Bind is refused by exception, and the steps after it show that the first binding
  // still works.
  EXPECT_THROW(face_->Bind(actor_, [] { return nullptr; }, library_, asset_, {}), engine::InvalidOperationException);
  engine_.Step(kFrame);
  EXPECT_EQ(face_->TransitionCount(), 1);
  EXPECT_EQ(face_->CurrentExpressionId(), "face_idle");
  const OxuExpressionClip* idle = library_->Find("oxu_idle");
  ASSERT_NE(idle, nullptr);
  // The expected duration depends on the asset. The first weights of the idle clip, one per source
  // name, are compared with the neutral face: if they agree within 1e-6 there is nothing to blend
  // and the transition takes 0 s, otherwise 0.15 s.
  bool neutralStart = true;
  for (std::size_t s = 0; s < library_->sourceNames.size(); ++s) {
    neutralStart = neutralStart && std::fabs(idle->weights[s] - library_->neutralWeights[s]) <= 1e-6F;
  }
  EXPECT_FLOAT_EQ(face_->TransitionDuration(), neutralStart ? 0.0F : 0.15F);
  EXPECT_TRUE(face_->ExternalBlinkSuppressed());
}

TEST_F(ExpressionPlayerTest, ARestartOfTheSameMotionBlendsAgainOverTheTransition) {
  Build();
  Steps(2);
  ASSERT_TRUE(actor_->HostBodyPlayer()->Play("oxu_head_pat", 0.15F, true));
  Steps(20);
  // Taken after the first pat has settled, so the later check counts the restart alone and not the
  // change from idle to the pat.
  const int seen = face_->TransitionCount();
  ASSERT_TRUE(actor_->HostBodyPlayer()->Play("oxu_head_pat", 0.15F, true));
  engine_.Step(kFrame);
  EXPECT_EQ(face_->TransitionCount(), seen + 1);
  EXPECT_FLOAT_EQ(face_->TransitionDuration(), 0.15F);
  EXPECT_EQ(face_->CurrentExpressionId(), "face_head_pat");
  // One step after the restart the face reads 1/72 s. Had it kept the first play's clock it would
  // read 21 steps, about 0.29 s.
  EXPECT_NEAR(face_->SourceBodyTime(), kFrame, 1e-4) << "sampled at the restarted body's own time";
}

TEST_F(ExpressionPlayerTest, ABlinkPlaysOnlyWithoutAClipAndAClipCutsIt) {
  // A library whose idle clip belongs to no motion, so idle shows the neutral face.
  auto library = std::make_shared<OxuExpressionLibrary>(*library_);
  // A clip is matched to the body by bodyMotionId. With the idle clip renamed, the idle body finds
  // no clip, which is the state in which a blink is allowed.
  for (auto& clip : library->clips) {
    if (clip && clip->bodyMotionId == "oxu_idle") clip->bodyMotionId = "unused_motion";
  }
  Build(library);
  engine_.Step(kFrame);
  EXPECT_FALSE(face_->ExternalBlinkSuppressed());
  ASSERT_TRUE(face_->TryBlink());
  float peak = 0.0F;
  int frames = 0;
  // Runs until the blink weight returns to zero, with 100 steps (about 1.4 s) as the limit so that
  // a blink that never ends cannot hang the test.
  for (; frames < 100; ++frames) {
    engine_.Step(kFrame);
    const float w = face_->SourceWeight("oxu_blink_safe");
    peak = std::max(peak, w);
    // The first step is exempt because the blink may still be at zero when it starts; without that
    // the loop could stop before the lid moves.
    if (frames > 0 && w == 0.0F) break;
  }
  EXPECT_GT(peak, 0.5F);
  // On leaving the loop, frames is the index of the step that showed zero, so the measured length
  // may be off by a step at either end; two steps are about 0.028 s.
  EXPECT_NEAR(frames * kFrame, asset_->blinkDuration, 2 * kFrame);

  // This blink is caught in mid-course, three steps or about 0.042 s in, so that the clip has
  // something to cut.
  ASSERT_TRUE(face_->TryBlink());
  Steps(3);
  ASSERT_GT(face_->SourceWeight("oxu_blink_safe"), 0.0F);
  ASSERT_TRUE(actor_->HostBodyPlayer()->Play("oxu_head_pat", 0.15F, true));
  // Refused straight after Play, before a step has run: TryBlink looks at the body's present
  // motion, not at the expression of the last step.
  EXPECT_FALSE(face_->TryBlink()) << "a clip plays";
  engine_.Step(kFrame);
  EXPECT_TRUE(face_->ExternalBlinkSuppressed());
}

TEST_F(ExpressionPlayerTest, TheLeaseHasOneOwnerAndItsMouthValueIsClamped) {
  Build();
  engine_.Step(kFrame);
  float value = 1.7F;
  // Both a null owner and an empty provider are refused, and neither attempt takes the lease,
  // since the valid request that follows succeeds.
  EXPECT_FALSE(face_->TryAcquireSpeechMouth(nullptr, [&] { return value; }));
  EXPECT_FALSE(face_->TryAcquireSpeechMouth(&ownerA_, nullptr));
  ASSERT_TRUE(face_->TryAcquireSpeechMouth(&ownerA_, [&] { return value; })) << face_->SpeechMouthValidationError();
  // The lease is not re-entrant: even its present owner is refused a second time.
  EXPECT_FALSE(face_->TryAcquireSpeechMouth(&ownerA_, [&] { return value; }));
  EXPECT_TRUE(face_->SpeechMouthOwned());
  EXPECT_FALSE(face_->ReleaseSpeechMouth(&ownerB_));
  EXPECT_TRUE(face_->IsSpeechMouthOwner(&ownerA_));

  struct Case {
    float provided;
    float shown;
  };
  // The provider captures value by reference, so a new number takes effect at the next step
  // without a new lease. 1.7 is clamped to 1 and shown as 100, -0.5 becomes 0, NaN closes the
  // mouth, and 0.4 shows as 40. Keep the open case last: the release below then has a mouth to
  // close.
  for (const Case& c : {Case{1.7F, 100.0F}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0F}, Case{-0.5F, 0.0F},
                        Case{0.4F, 40.0F}}) {
    SCOPED_TRACE(c.provided);
    value = c.provided;
    engine_.Step(kFrame);
    EXPECT_NEAR(Weight("oxu_mouth_open"), c.shown, 1e-3);
    // While the lease is held, the mouth shapes of the library's own expressions must be exactly
    // zero, or they would add to the speech shape.
    for (const auto& shape : library_->shapes) EXPECT_EQ(Weight(shape->mouth), 0.0F) << shape->mouth;
  }
  // Releasing closes the mouth within the call: it stood at 40 and reads 0 with no step in
  // between. The event is raised once here too.
  EXPECT_TRUE(face_->ReleaseSpeechMouth(&ownerA_));
  EXPECT_EQ(revocations_, 1);
  EXPECT_EQ(Weight("oxu_mouth_open"), 0.0F);
}

TEST_F(ExpressionPlayerTest, DisablingTheCharacterRevokesTheLeaseOnceInTheNextStep) {
  Build();
  engine_.Step(kFrame);
  ASSERT_TRUE(face_->TryAcquireSpeechMouth(&ownerA_, [] { return 0.5F; }));
  // Disabling the character does not raise the event by itself; the player notices during a step.
  // Two steps are run so that a repeated revocation would show as a count of 2.
  actor_->set_enabled(false);
  EXPECT_EQ(revocations_, 0);
  Steps(2);
  EXPECT_EQ(revocations_, 1);
  EXPECT_FALSE(face_->SpeechMouthOwned());
}

TEST_F(ExpressionPlayerTest, CorrectivesStayZeroWhenCompatibilityIsOff) {
  Build();
  ASSERT_TRUE(actor_->HostBodyPlayer()->Play("oxu_poke_belly", 0.1F, true));
  float onPeak = 0.0F;
  for (int i = 0; i < 60; ++i) {
    engine_.Step(kFrame);
    for (const auto& c : *library_->correctives) onPeak = std::max(onPeak, face_->CorrectiveWeight(c->shapeName));
    // Without restart this changes nothing while the poke is current, and asks for it again if
    // another motion has taken over, so the loop keeps sampling the poke.
    actor_->HostBodyPlayer()->Play("oxu_poke_belly", 0.1F, false);
  }
  // Switched off while the poke is in use, then the motion is restarted, so the zero checks cover
  // a run that starts with compatibility off.
  face_->SetCompatibilityEnabled(false);
  ASSERT_TRUE(actor_->HostBodyPlayer()->Play("oxu_poke_belly", 0.1F, true));
  for (int i = 0; i < 60; ++i) {
    engine_.Step(kFrame);
    for (const auto& c : *library_->correctives) {
      // Checked in both places: the player's own figure and the weight on the renderer, where a
      // value left from the first run would show.
      EXPECT_EQ(face_->CorrectiveWeight(c->shapeName), 0.0F);
      EXPECT_EQ(Weight(c->shapeName), 0.0F);
    }
  }
  // Kept in the test report as a figure for the asset; no expectation is set on it.
  RecordProperty("correctivePeakWithCompatibility", std::to_string(onPeak));
}

// A face of four vertices: shape "speech" moves vertex 0, "mouth" moves vertices 0 and 1, "eyes"
// moves vertex 2; each case changes one thing.
TEST(SpeechMouthOwnershipTest, TheProofNamesTheFirstVertexOrShapeThatBreaksIt) {
  using Deltas = std::vector<Vector3>;
  const Vector3 up(0, 0.01F, 0);
  struct Case {
    const char* name;
    Deltas speech;
    Deltas mouth;
    Deltas eyes;
    const char* error;  // empty: accepted
  };
  // The codes carry positions. OUTSIDE_OWNER:3 names vertex 3, which speech moves and the mouth
  // does not; NONMOUTH_OVERLAP:2:0 names blend shape 2 (eyes) and vertex 0, which it shares with
  // speech.
  const Case cases[] = {
      {"confined", {up, {}, {}, {}}, {up, up, {}, {}}, {{}, {}, up, {}}, ""},
      {"speech beyond the mouth", {up, {}, {}, up}, {up, up, {}, {}}, {{}, {}, up, {}}, "SPEECH_MOUTH_OUTSIDE_OWNER:3"},
      {"eyes touch the speech", {up, {}, {}, {}}, {up, up, {}, {}}, {up, {}, up, {}}, "SPEECH_MOUTH_NONMOUTH_OVERLAP:2:0"},
      {"empty speech", {{}, {}, {}, {}}, {up, up, {}, {}}, {{}, {}, up, {}}, "SPEECH_MOUTH_EMPTY"},
      {"non-finite delta", {up, {}, {}, {}}, {Vector3(0, NAN, 0), up, {}, {}}, {{}, {}, up, {}}, "SPEECH_MOUTH_NONFINITE_DELTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = engine::Mesh::Create("face");
    mesh->set_vertices({Vector3::zero, Vector3::one, Vector3::right, Vector3::up});
    // The order of adding fixes the indices passed to Validate: speech is 0, mouth 1, eyes 2.
    mesh->AddBlendShapeFrame("speech", 100, c.speech);
    mesh->AddBlendShapeFrame("mouth", 100, c.mouth);
    mesh->AddBlendShapeFrame("eyes", 100, c.eyes);
    const std::vector<int> mouth{1};
    const std::vector<int> others{2};
    try {
      OxuSpeechMouthOwnership::Validate(mesh.get(), 0, &mouth, &others);
      // Reached when Validate accepts the face, so a case that names an error fails here; a
      // refusal of the accepted case fails in the handler below.
      EXPECT_STREQ(c.error, "");
    } catch (const engine::InvalidOperationException& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
  }
  auto mesh = engine::Mesh::Create("face");
  mesh->set_vertices({Vector3::zero});
  mesh->AddBlendShapeFrame("speech", 100, {up});
  // The speech shape may not be listed as its own mouth owner, as it would then always lie within
  // the mouth and prove nothing.
  const std::vector<int> itself{0};
  const std::vector<int> none;
  EXPECT_THROW(OxuSpeechMouthOwnership::Validate(mesh.get(), 0, &itself, &none), engine::InvalidOperationException);
  EXPECT_THROW(OxuSpeechMouthOwnership::Validate(nullptr, 0, &itself, &none), engine::InvalidOperationException);
}

}  // namespace
}  // namespace oxu::pet
