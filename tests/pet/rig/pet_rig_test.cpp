// The pet rig on the generated pet in a 180 mm reservation: its fit, refusals, contact boxes,
// ownership, head-relative strokes and the body-tap mapping.
#include "pet/rig/pet_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "pet/asset/model_path.h"
#include "platform/engine/base/errors.h"
#include "tests/pet/support/pet_stage.h"

namespace oxu::pet {
namespace {

using engine::Vector3;

// One frame at 72 per second, about 13.9 ms; the frame counts below turn into seconds with it.
constexpr float kFrame = 1.0F / 72.0F;

class PetRigTest : public ::testing::Test {
 protected:
  // Binds a new rig to the stage's slot and steps one frame, so a test starts with a rig that has
  // already been updated once.
  engine::Ref<OxuPetRig> Bound() {
    auto rig = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<OxuPetRig>();
    rig->Bind(stage_.resources.definition, stage_.resources.expressions, stage_.slot, testing::PetStage::kSide,
              testing::PetStage::kSide);
    stage_.engine.Step(kFrame);
    return rig;
  }
  // Gives the text of the refusal, or an empty string when the bind went through. Another type of
  // exception is not caught and fails the test. Each attempt gets its own rig, because a bound rig
  // refuses a second Bind.
  static std::string BindError(const engine::Ref<engine::Transform>& slot, float w, float h, testing::PetStage& stage) {
    auto rig = engine::GameObject::Create("pet")->AddComponent<OxuPetRig>();
    try {
      rig->Bind(stage.resources.definition, stage.resources.expressions, slot, w, h);
    } catch (const engine::InvalidOperationException& error) {
      return error.what();
    }
    return "";
  }
  // A point just above the top face of the head box, `gap` metres out.
  static Vector3 AboveHead(const OxuPetRig& rig, float gap) {
    const auto anchor = rig.Anchor(PetZone::Head);
    // Half the box height in world size, plus the gap. A box 0.2 high at a scale of 0.5 has its
    // top 0.05 m above the anchor, so a gap of 0.002 gives 0.052 m.
    return anchor->position() + anchor->up() * (OxuPetRig::ZoneBoxSize(PetZone::Head).y * rig.WorldScale() / 2 + gap);
  }
  static Vector3 Centre(const OxuPetRig& rig, PetZone zone) { return rig.Anchor(zone)->position(); }
  // Steps first and then reads the clock, so each call hands the rig a time one frame later than
  // the last. l and r tell whether the rig consumed the left and the right probe.
  bool Frame(OxuPetRig& rig, const PetProbe& left, const PetProbe& right, bool& l, bool& r, bool available = true) {
    stage_.engine.Step(kFrame);
    return rig.ConsumeFrame(left, right, engine::Time::realtimeSinceStartupAsDouble(), available, l, r);
  }

  testing::PetStage stage_;
  // Both flags are set, but the point is 5 m out on each axis and so in no zone: a hand that could
  // touch and does not.
  const PetProbe off_{true, true, Vector3(5, 5, 5)};
};

TEST_F(PetRigTest, TheEnvelopeFitsTheReservationAtTheSmallerRatio) {
  auto rig = Bound();
  const Vector3 e = rig->SourceEnvelope().size();
  // For example, an envelope 0.5 wide and 0.9 high gives ratios of 0.36 and 0.2; the smaller one
  // makes the scale 0.96 * 0.2 = 0.192, and both sides fit with 4% to spare on the tighter one.
  EXPECT_FLOAT_EQ(rig->WorldScale(), 0.96F * std::min(0.18F / e.x, 0.18F / e.y));
  EXPECT_EQ(rig->Diagnostic(), "PET_RUNTIME_READY_OFFLINE");
  EXPECT_TRUE(rig->FinalBoundsFit());
  EXPECT_TRUE(rig->ContactReady());
  EXPECT_EQ(rig->Character()->transform()->parent()->parent(), stage_.slot);
  const engine::Bounds activity = rig->ActivityBoundsMetres();
  // Width and height are the whole reservation and not the 96% the model may fill. No depth is
  // reserved, so z is the envelope's own, scaled.
  EXPECT_NEAR(activity.size().x, 0.18F, 1e-5);
  EXPECT_NEAR(activity.size().y, 0.18F, 1e-5);
  EXPECT_NEAR(activity.size().z, e.z * rig->WorldScale(), 1e-5);
  for (const PetZone zone : OxuPetRig::kZones) {
    // The anchors keep a world scale of 1 although the model is scaled, so an offset from them is
    // in metres. The next check shows that no zone's box claims another zone's centre.
    EXPECT_NEAR(rig->Anchor(zone)->lossyScale().x, 1.0F, 1e-3);
    EXPECT_EQ(rig->ZoneAt(Centre(*rig, zone)), zone);
  }
}

TEST_F(PetRigTest, BindRefusesWhatItCannotPlace) {
  auto skewed = engine::GameObject::Create("skewed")->transform();
  // y is 2% larger than x and z, and that is already too uneven for the bind.
  skewed->set_localScale(Vector3(0.001F, 0.00102F, 0.001F));
  EXPECT_EQ(BindError(skewed, 0.18F, 0.18F, stage_), "PET_RESERVATION_REQUIRES_UNIFORM_SCALE");
  // 1 mm is a positive size, so it passes the first check and fails on the scale it leads to. A
  // width of 0 and a null slot are refused earlier, with another code.
  EXPECT_EQ(BindError(stage_.slot, 0.001F, 0.18F, stage_), "PET_RESERVATION_SCALE_OUTSIDE_SUPPORTED_RANGE");
  EXPECT_EQ(BindError(stage_.slot, 0.0F, 0.18F, stage_), "PET_HOST_BIND_INVALID");
  EXPECT_EQ(BindError(nullptr, 0.18F, 0.18F, stage_), "PET_HOST_BIND_INVALID");
  auto rig = Bound();
  // The arguments are the ones that worked a moment ago; it is the rig being bound already that
  // makes this throw.
  EXPECT_THROW(rig->Bind(stage_.resources.definition, stage_.resources.expressions, stage_.slot, 0.18F, 0.18F),
               engine::InvalidOperationException);
}

TEST_F(PetRigTest, TheHeadBoxReachesTwoMillimetresOutButNotFour) {
  auto rig = Bound();
  // The box accepts points a little beyond its top face, and the edge of that margin lies between
  // 2 and 4 mm.
  EXPECT_EQ(rig->ZoneAt(AboveHead(*rig, 0.002F)), PetZone::Head);
  EXPECT_EQ(rig->ZoneAt(AboveHead(*rig, 0.004F)), PetZone::None);
}

TEST_F(PetRigTest, AnUngrantedProbeReportsItsZoneButIsNeverConsumed) {
  auto rig = Bound();
  // Both start as true, so the false values below must have been written by the rig.
  bool l = true;
  bool r = true;
  // The second flag is the grant. Without it the frame still answers true for the touch, but
  // neither hand is consumed.
  const PetProbe head{true, false, Centre(*rig, PetZone::Head)};
  ASSERT_TRUE(Frame(*rig, head, off_, l, r));
  EXPECT_FALSE(l);
  EXPECT_FALSE(r);
  const PetProbe granted{true, true, Centre(*rig, PetZone::Head)};
  ASSERT_TRUE(Frame(*rig, off_, granted, l, r));
  EXPECT_FALSE(l);
  EXPECT_TRUE(r);
  // r is still true from the granted frame before, so the check after this one shows that an
  // unavailable frame clears it.
  EXPECT_FALSE(Frame(*rig, off_, granted, l, r, false) && r) << "an unavailable frame consumes nothing";
  EXPECT_FALSE(r);
}

TEST_F(PetRigTest, ARestingFingerPatsTheHeadAndTurningTheHeadDoesNotStrokeIt) {
  auto rig = Bound();
  bool l = false;
  bool r = false;
  const PetProbe finger{true, true, Centre(*rig, PetZone::Head)};
  for (int i = 0; i < 10; ++i) {
    // The reference slides by 1 cm a frame, from 0 to 9 cm, while the probe stays where it is. Ten
    // frames are about 0.14 s, enough for a pat.
    rig->SetSampledHeadReference(Vector3(0.01F * static_cast<float>(i), 1.6F, 0));
    Frame(*rig, finger, off_, l, r);
  }
  EXPECT_TRUE(l);
  EXPECT_EQ(rig->Character()->TouchReaction(), CharacterTouchReaction::HeadPat);
  // 9 cm of head movement, none of the finger: the stroke point has not moved, so no stroke.
  for (int i = 0; i < 30; ++i) {
    // Starts at 0.10, one step after the 0.09 reached above, so the reference moves on without a
    // jump that could end the touch.
    rig->SetSampledHeadReference(Vector3(0.1F + 0.01F * static_cast<float>(i), 1.6F, 0));
    Frame(*rig, finger, off_, l, r);
  }
  EXPECT_NE(rig->Character()->TouchReaction(), CharacterTouchReaction::HeadStroke);
}

TEST_F(PetRigTest, AFingerMovingOverTheHeadStrokesIt) {
  auto rig = Bound();
  bool l = false;
  bool r = false;
  rig->SetSampledHeadReference(Vector3(0, 1.6F, 0));
  const auto anchor = rig->Anchor(PetZone::Head);
  // Half the width of the head box in metres, the reach of the sweep to either side of the anchor.
  const float half = OxuPetRig::ZoneBoxSize(PetZone::Head).x * rig->WorldScale() / 2;
  CharacterTouchToken first;
  for (int i = 0; i < 72; ++i) {
    // One second of sweeping: 36 frames from -half to +half, then 36 back. Frame 9 has t = 0.25
    // and x = -half/2; frame 45 has the same t but uses 1 - t = 0.75, so x = +half/2. The factor
    // 0.9 below keeps the finger inside the box at the turns, as leaving it could end the touch.
    const float t = static_cast<float>(i % 36) / 36.0F;
    const float x = (i / 36 % 2 == 0 ? t : 1 - t) * 2 * half - half;
    Frame(*rig, {true, true, anchor->position() + anchor->right() * (x * 0.9F)}, off_, l, r);
    // Keeps the first token whose generation is not 0, the one from before the stroke, to compare
    // with the last.
    if (first.Generation == 0) first = rig->Character()->TouchToken();
  }
  EXPECT_EQ(rig->Character()->TouchReaction(), CharacterTouchReaction::HeadStroke);
  EXPECT_NE(rig->Character()->TouchToken(), first) << "the upgrade takes a new token";
}

TEST_F(PetRigTest, ATapOnTheCheekIsMappedOnceOntoThePoke) {
  auto rig = Bound();
  bool l = false;
  bool r = false;
  const PetProbe cheek{true, true, Centre(*rig, PetZone::Cheek)};
  // Twelve frames, about 0.17 s, on the cheek with the right hand. The contact lasts for several
  // frames, yet the mapping count below must be 1 and not one per frame.
  for (int i = 0; i < 12; ++i) Frame(*rig, off_, cheek, l, r);
  EXPECT_EQ(rig->Character()->TouchReaction(), CharacterTouchReaction::BodyTap);
  EXPECT_EQ(rig->FrozenBodyMotion(), "oxu_poke_cheek");
  EXPECT_EQ(rig->MappingCount(), 1);
  // The mapped motion is frozen already; this step gives the character a frame in which to present
  // it.
  stage_.engine.Step(kFrame);
  EXPECT_EQ(rig->Character()->PresentedBodyMotionId(), "oxu_poke_cheek");
}

TEST_F(PetRigTest, ANonFiniteHeadReferenceInterruptsAndKeepsTheLastOne) {
  auto rig = Bound();
  bool l = false;
  bool r = false;
  const PetProbe finger{true, true, Centre(*rig, PetZone::Head)};
  for (int i = 0; i < 8; ++i) Frame(*rig, finger, off_, l, r);
  // Asserted so that the None below is known to be a change and not a touch that never began.
  ASSERT_EQ(rig->Character()->TouchReaction(), CharacterTouchReaction::HeadPat);
  // No frame is stepped or consumed after this call, so the setter itself must end the touch.
  rig->SetSampledHeadReference(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
  EXPECT_EQ(rig->Character()->TouchReaction(), CharacterTouchReaction::None);
  EXPECT_EQ(rig->Character()->TouchEndReason(), CharacterTouchEnd::Interrupted);
}

// The character and the face check the same floating, animated model from the same anchor one
// after the other in a frame: the face's guard takes the character's broad boxes instead of
// building them again, and decides as the character's does. The contact anchors still follow the
// model: a probe placed on the head each frame keeps finding it.
TEST_F(PetRigTest, TheFaceReusesTheCharactersBoundsEachFrameAndTheAnchorsFollowTheModel) {
  auto rig = Bound();
  const OxuCharacterBoundsGuard* face = rig->Face()->FinalGuard();
  const OxuCharacterBoundsGuard* character = rig->Character()->BoundsGuard();
  ASSERT_NE(face, nullptr);
  ASSERT_NE(character, nullptr);
  // Bound() has already stepped a frame, so the counters are compared as differences from here.
  const auto reused = face->BroadBoxesReused();
  const auto characterReused = character->BroadBoxesReused();
  bool l = false;
  bool r = false;
  constexpr int kFrames = 20;
  for (int i = 0; i < kFrames; ++i) {
    // Taken from the anchor anew each frame, since the model floats and a fixed point would drift
    // out of the box.
    const PetProbe finger{true, true, Centre(*rig, PetZone::Head)};
    Frame(*rig, finger, off_, l, r);
    EXPECT_TRUE(l) << "frame " << i;
    EXPECT_EQ(rig->ZoneAt(Centre(*rig, PetZone::Belly)), PetZone::Belly) << "frame " << i;
  }
  // 20 frames must give exactly 20 reuses: fewer means the face built its boxes again, more means
  // it checked twice in a frame.
  EXPECT_EQ(face->BroadBoxesReused() - reused, kFrames);
  EXPECT_EQ(character->BroadBoxesReused(), characterReused) << "the model floats: every frame is a new pose";
  EXPECT_EQ(face->LastBroadAccepted(), character->LastBroadAccepted());
  EXPECT_EQ(face->Diagnostic(), "BOUNDS_CONTAINED");
  EXPECT_TRUE(rig->FinalBoundsFit());
}

// A zone's anchor keeps its pose relative to its bone whatever moved since it was last placed: the
// bone itself, one of its ancestors, the anchor's own chain or the anchor; a move elsewhere in the
// scene leaves it where it is. Nothing steps the engine here: the probe places the anchors.
TEST_F(PetRigTest, TheAnchorsFollowTheirBonesThroughEveryChangeOfTheirChains) {
  auto rig = Bound();
  const auto root = rig->Character()->VisualRoot();
  const auto head = FindBelowModelRoot(root, "OxuRoot/Skeleton/全ての親/センター/グルーブ/腰/上半身/上半身3/上半身2/首/頭");
  const auto upper = FindBelowModelRoot(root, "OxuRoot/Skeleton/全ての親/センター/グルーブ/腰/上半身");
  ASSERT_TRUE(head);
  ASSERT_TRUE(upper);
  const auto headAnchor = rig->Anchor(PetZone::Head);
  const auto bellyAnchor = rig->Anchor(PetZone::Belly);
  // Kept in the bone's own space, where an anchor that follows has the same offset wherever the
  // bone goes. The tolerance of 1e-3 below is therefore in the bone's units and not in world
  // metres.
  const Vector3 headOffset = head->InverseTransformPoint(headAnchor->position());
  const Vector3 bellyOffset = upper->InverseTransformPoint(bellyAnchor->position());
  auto elsewhere = engine::GameObject::Create("a hand")->transform();

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The changes add up, as no step undoes the one before. The upper body is an ancestor of the
  // head, so leaning it must carry both anchors, while turning the head must leave the belly's
  // offset as it was. The pushed anchor has to come back by 10 cm.
  const Step steps[] = {
      {"something elsewhere moved", [&] { elsewhere->set_position(Vector3(0.3F, 0.2F, 0.1F)); }},
      {"the head turned", [&] { head->set_localRotation(head->localRotation() * engine::Quaternion::Euler(0, 0, 20)); }},
      {"the upper body leant", [&] { upper->set_localRotation(upper->localRotation() * engine::Quaternion::Euler(10, 0, 0)); }},
      {"the model root moved", [&] { root->set_localPosition(root->localPosition() + Vector3(0, 0.02F, 0)); }},
      {"the slot moved", [&] { stage_.slot->set_position(stage_.slot->position() + Vector3(0.05F, 0, 0)); }},
      {"the anchor was pushed", [&] { headAnchor->set_position(headAnchor->position() + Vector3(0, 0.1F, 0)); }},
      {"nothing moved", [] {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // More than a check: this call puts the anchors back on their bones, so it has to come before
    // their positions are read. The point is far from the pet, hence None.
    EXPECT_EQ(rig->ZoneAt(off_.WorldPoint), PetZone::None);
    const Vector3 h = head->InverseTransformPoint(headAnchor->position());
    const Vector3 b = upper->InverseTransformPoint(bellyAnchor->position());
    EXPECT_LT((h - headOffset).magnitude(), 1e-3F);
    EXPECT_LT((b - bellyOffset).magnitude(), 1e-3F);
    EXPECT_EQ(rig->ZoneAt(Centre(*rig, PetZone::Head)), PetZone::Head);
    EXPECT_EQ(rig->ZoneAt(Centre(*rig, PetZone::Belly)), PetZone::Belly);
  }
}

}  // namespace
}  // namespace oxu::pet
