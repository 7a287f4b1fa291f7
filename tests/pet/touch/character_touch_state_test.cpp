// The touch model: settings, frame admission, zone debounce, pats, strokes, taps, hand-overs and
// endings, at the 72 Hz the headset delivers.
#include "pet/touch/character_touch_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>

#include "platform/engine/base/errors.h"
#include "tests/platform/json/error_message.h"
#include "touch_test_support.h"

namespace oxu {
namespace {

using namespace touch_test;
using engine::ArgumentException;
using engine::ArgumentOutOfRangeException;
using Reaction = CharacterTouchReaction;
using End = CharacterTouchEnd;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr auto L = CharacterTouchHand::Left;
constexpr auto R = CharacterTouchHand::Right;

template <typename Error>
std::string ErrorOf(auto&& action) {
  return json::testing::ErrorMessage<Error>(action);
}

TEST(CharacterTouchSettingsTest, ValidatesFieldsInOrderThenTheSpeedInterval) {
  struct Case {
    float CharacterTouchSettings::*field;
    const char* name;
    bool zeroAllowed;
  };
  const Case cases[] = {
      {&CharacterTouchSettings::enterSeconds, "enterSeconds", true},
      {&CharacterTouchSettings::exitSeconds, "exitSeconds", true},
      {&CharacterTouchSettings::maximumSampleAgeSeconds, "maximumSampleAgeSeconds", false},
      {&CharacterTouchSettings::headPatSeconds, "headPatSeconds", false},
      {&CharacterTouchSettings::bodyTapSeconds, "bodyTapSeconds", false},
      {&CharacterTouchSettings::strokeMinimumSeconds, "strokeMinimumSeconds", false},
      {&CharacterTouchSettings::strokeDistanceMetres, "strokeDistanceMetres", false},
      {&CharacterTouchSettings::strokeMinimumSpeed, "strokeMinimumSpeed", false},
      {&CharacterTouchSettings::strokeMaximumSpeed, "strokeMaximumSpeed", false},
      {&CharacterTouchSettings::strokePauseSeconds, "strokePauseSeconds", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (float bad : {-0.01F, kNaN, kInf}) {
      CharacterTouchSettings settings;
      settings.*c.field = bad;
      // A later broken field never hides an earlier one.
      settings.strokePauseSeconds = c.field == &CharacterTouchSettings::strokePauseSeconds ? bad : -1.0F;
      EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { CharacterTouchState{settings}; }), c.name);
    }
    CharacterTouchSettings zero;
    zero.*c.field = 0.0F;
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { CharacterTouchState{zero}; }),
              c.zeroAllowed ? "<no error>" : c.name);
  }
  for (float maximum : {0.02F, 0.01F}) {
    CharacterTouchSettings settings;
    settings.strokeMaximumSpeed = maximum;
    EXPECT_EQ(ErrorOf<ArgumentException>([&] { CharacterTouchState{settings}; }), "Stroke speed interval is invalid");
  }
}

TEST(CharacterTouchSettingsTest, OneShotDurationsChangeOnlyWhenValid) {
  CharacterTouchState state;
  EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { state.SetOneShotDurations(0.5F, 0.0F); }), "bodyTapSeconds");
  EXPECT_FLOAT_EQ(state.Settings().headPatSeconds, 0.65F);
  state.SetOneShotDurations(0.5F, 0.3F);
  EXPECT_FLOAT_EQ(state.Settings().headPatSeconds, 0.5F);
  EXPECT_FLOAT_EQ(state.Settings().bodyTapSeconds, 0.3F);
}

TEST(CharacterTouchStateTest, HandQueriesRefuseAnythingButLeftOrRight) {
  const CharacterTouchState state;
  for (auto hand : {CharacterTouchHand::None, static_cast<CharacterTouchHand>(2)}) {
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { (void)state.Zone(hand); }), "hand");
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { (void)state.Phase(hand); }), "hand");
    EXPECT_EQ(ErrorOf<ArgumentOutOfRangeException>([&] { (void)state.RequiresRelease(hand); }), "hand");
  }
  EXPECT_EQ(state.Zone(L), CharacterTouchZone::None);
  EXPECT_FALSE(state.RequiresRelease(R));
}

TEST(CharacterTouchStateTest, AdmitsFramesByTimeSequenceAndAge) {
  struct Case {
    const char* name;
    std::int64_t sequence;
    double sampledAt;
    double now;
    bool accepted;
  };
  // After a first frame with sequence 5 sampled at 10.0 and taken at 10.0.
  const Case cases[] = {
      {"earlier than the last sample", 6, 9.95, 10.1, false},
      {"exactly 0.15 s old", 6, 10.0, 10.15, true},
      {"0.1501 s old", 6, 10.0, 10.1501, false},
      {"sampled in the future", 6, 10.06, 10.05, false},
      {"sampled at the last sample time", 6, 10.0, 10.0, true},
      {"not finite", 6, std::numeric_limits<double>::quiet_NaN(), 10.05, false},
      {"repeated sequence", 5, 10.02, 10.03, false},
      {"older sequence", 4, 10.02, 10.03, false},
      {"current time going back", 6, 9.9, 9.99, false},
      {"current time not finite", 6, 10.0, std::numeric_limits<double>::infinity(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterTouchState state;
    ASSERT_TRUE(state.Consume({5, 10.0, true, Off(), Off()}, 10.0));
    EXPECT_EQ(state.Consume({c.sequence, c.sampledAt, true, Off(), Off()}, c.now), c.accepted);
  }
  CharacterTouchState fresh;
  EXPECT_FALSE(fresh.Consume({-1, 0.0, true, Off(), Off()}, 0.0));
  EXPECT_TRUE(fresh.Consume({0, 0.0, true, Off(), Off()}, 0.0));  // sequence 0 may come first
  EXPECT_FALSE(fresh.Consume({0, 0.01, true, Off(), Off()}, 0.01));
}

TEST(CharacterTouchStateTest, HeadPatAt72HzEntersAfterTheDebounceAndCompletes) {
  TouchedPet pet;
  for (int k = 0; k < 3; ++k) {
    pet.At(k, Head());
    EXPECT_EQ(pet.state.Zone(L), CharacterTouchZone::None) << k;
  }
  pet.At(3, Head());  // 0.0417 s of contact: the first frame past 0.04 s
  EXPECT_EQ(pet.state.Zone(L), CharacterTouchZone::Head);
  EXPECT_EQ(pet.state.Phase(L), CharacterTouchPhase::Enter);
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_EQ(pet.state.Owner(), L);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{1});
  EXPECT_TRUE(pet.state.HasContact());
  pet.At(4, Head());
  EXPECT_EQ(pet.state.Phase(L), CharacterTouchPhase::Stay);

  // The pat lasts 0.65 s from the frame it started in, whatever the finger does.
  for (int k = 5; k < 50; ++k) pet.At(k, Head());
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_EQ(pet.state.EndReason(), End::None);
  pet.state.Tick(3 / kRate + 0.65);
  EXPECT_EQ(pet.state.Reaction(), Reaction::None);
  EXPECT_EQ(pet.state.EndReason(), End::Completed);
  EXPECT_EQ(pet.state.Owner(), CharacterTouchHand::None);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{1});  // an ending keeps the generation
  // A finger that stays on the head pats no more.
  for (int k = 50; k < 120; ++k) pet.At(k, Head());
  EXPECT_EQ(pet.state.Reaction(), Reaction::None);
}

TEST(CharacterTouchStateTest, DebounceComparisonsAllowTheAccumulationTolerance) {
  struct Case {
    const char* name;
    double contactSeconds;
    bool entered;
  };
  const Case cases[] = {
      {"5e-8 short of 0.04 s", 0.04 - 5e-8, true},
      {"2e-7 short of 0.04 s", 0.04 - 2e-7, false},
      {"exactly 0.04 s", 0.04, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchedPet pet;
    pet.Frame(1.0, Head(), Off());
    pet.Frame(1.0 + c.contactSeconds, Head(), Off());
    EXPECT_EQ(pet.state.Zone(L) == CharacterTouchZone::Head, c.entered);
    EXPECT_EQ(pet.state.Reaction() == Reaction::HeadPat, c.entered);
  }
}

TEST(CharacterTouchStateTest, BodyTapCompletesAndHeadToBodyIsAnEntry) {
  TouchedPet pet;
  for (int k = 0; k <= 3; ++k) pet.At(k, Body());
  EXPECT_EQ(pet.state.Reaction(), Reaction::BodyTap);
  for (int k = 4; k <= 35; ++k) pet.At(k, Body());
  pet.state.Tick(3 / kRate + 0.449);
  EXPECT_EQ(pet.state.Reaction(), Reaction::BodyTap);
  pet.state.Tick(3 / kRate + 0.45);
  EXPECT_EQ(pet.state.EndReason(), End::Completed);

  // From the head straight to the body: an entry of the body, which starts a tap once the pat is over.
  TouchedPet moving;
  for (int k = 0; k <= 3; ++k) moving.At(k, Head());
  ASSERT_EQ(moving.state.Reaction(), Reaction::HeadPat);
  for (int k = 4; k <= 7; ++k) moving.At(k, Body());
  EXPECT_EQ(moving.state.Zone(L), CharacterTouchZone::Body);
  EXPECT_EQ(moving.state.Phase(L), CharacterTouchPhase::Enter);
  EXPECT_EQ(moving.state.Reaction(), Reaction::HeadPat);  // no new reaction while the pat runs
}

TEST(CharacterTouchStateTest, StrokeAfterTwentyFiveMillimetresUpgradesThePatWithANewToken) {
  TouchedPet pet;
  auto finger = [](int k) { return Head(0.1 * k / kRate); };  // 0.1 m/s along the head
  for (int k = 0; k <= 3; ++k) pet.At(k, finger(k));
  ASSERT_EQ(pet.state.Token(), CharacterTouchToken{1});
  // Movement counts from the entry frame: 0.025 m at 0.1 m/s is 18 frames later.
  for (int k = 4; k <= 20; ++k) pet.At(k, finger(k));
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_FALSE(pet.state.HandState(L).stroke);
  pet.At(21, finger(21));
  EXPECT_TRUE(pet.state.HandState(L).strokeBegan);
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadStroke);
  EXPECT_EQ(pet.state.Owner(), L);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{2});
  EXPECT_EQ(pet.state.EndReason(), End::None);
  EXPECT_FALSE(pet.state.Complete(CharacterTouchToken{1}));  // the pat's token is gone with the pat
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadStroke);
  // A stroke outlasts the pat's length while the finger keeps moving.
  for (int k = 22; k <= 120; ++k) pet.At(k, finger(k));
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadStroke);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{2});
}

TEST(CharacterTouchStateTest, AJumpResetsTheStrokeAndARestingFingerReleasesIt) {
  TouchedPet pet;
  double x = 0.0;
  auto move = [&](int k, double step) {
    x += step;
    pet.At(k, Head(x));
  };
  const double walk = 0.1 / kRate;
  for (int k = 0; k <= 13; ++k) move(k, walk);
  move(14, 0.02);  // 1.44 m/s: a jump, not a stroke
  EXPECT_EQ(pet.state.HandState(L).distance, 0.0);
  for (int k = 15; k <= 31; ++k) move(k, walk);
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);  // 17 steps since the jump are not enough
  move(32, walk);
  ASSERT_EQ(pet.state.Reaction(), Reaction::HeadStroke);

  // The finger rests: after more than 0.25 s without counted movement the stroke is released.
  for (int k = 33; k <= 49; ++k) move(k, 0.0);
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadStroke);
  move(50, 0.0);
  move(51, 0.0);
  EXPECT_EQ(pet.state.Reaction(), Reaction::None);
  EXPECT_EQ(pet.state.EndReason(), End::Released);

  // A jump during a stroke ends it at once.
  TouchedPet jumping;
  x = 0.0;
  for (int k = 0; k <= 21; ++k) {
    x += walk;
    jumping.At(k, Head(x));
  }
  ASSERT_EQ(jumping.state.Reaction(), Reaction::HeadStroke);
  jumping.At(22, Head(x + 0.5));
  EXPECT_EQ(jumping.state.EndReason(), End::Released);
}

TEST(CharacterTouchStateTest, OwnerHandOverKeepsTheToken) {
  TouchedPet pet;
  for (int k = 0; k <= 5; ++k) pet.At(k, Head(), k >= 2 ? Head() : Off());
  ASSERT_EQ(pet.state.Owner(), L);
  ASSERT_EQ(pet.state.Zone(R), CharacterTouchZone::Head);
  // The left hand lifts; it leaves the head after 0.08 s and the right hand takes the pat over.
  for (int k = 6; k <= 11; ++k) pet.At(k, Off(), Head());
  EXPECT_EQ(pet.state.Owner(), L);
  pet.At(12, Off(), Head());
  EXPECT_EQ(pet.state.Zone(L), CharacterTouchZone::None);
  EXPECT_EQ(pet.state.Phase(L), CharacterTouchPhase::Exit);
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_EQ(pet.state.Owner(), R);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{1});

  // An unreliable owner hands over to a hand on the reaction's zone, also with the same token.
  TouchedPet lost;
  for (int k = 0; k <= 5; ++k) lost.At(k, Head(), k >= 2 ? Head() : Off());
  lost.At(6, Lost(), Head());
  EXPECT_EQ(lost.state.Owner(), R);
  EXPECT_EQ(lost.state.Token(), CharacterTouchToken{1});
  EXPECT_TRUE(lost.state.RequiresRelease(L));
}

TEST(CharacterTouchStateTest, UnreliableOwnerWithoutSuccessorEndsTheReactionUntilLiftOff) {
  TouchedPet pet;
  for (int k = 0; k <= 5; ++k) pet.At(k, Head(), k >= 2 ? Body() : Off());
  ASSERT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  ASSERT_EQ(pet.state.Zone(R), CharacterTouchZone::Body);
  pet.At(6, Lost(), Body());  // the right hand is on the body, not the pat's zone
  EXPECT_EQ(pet.state.Reaction(), Reaction::None);
  EXPECT_EQ(pet.state.EndReason(), End::Unreliable);
  EXPECT_EQ(pet.state.Phase(L), CharacterTouchPhase::Exit);
  // Tracking is back with the finger still on the head: the hand stays blocked until it lifts off.
  for (int k = 7; k <= 12; ++k) pet.At(k, Head(), Body());
  EXPECT_TRUE(pet.state.RequiresRelease(L));
  EXPECT_EQ(pet.state.Zone(L), CharacterTouchZone::None);
  pet.At(13, Off(), Body());
  EXPECT_FALSE(pet.state.RequiresRelease(L));
  for (int k = 14; k <= 17; ++k) pet.At(k, Head(), Body());
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{2});

  // Both owners lost at once: both hands stay blocked until their samples show no contact.
  TouchedPet both;
  for (int k = 0; k <= 5; ++k) both.At(k, Head(), Head());
  both.At(6, Lost(), Lost());
  EXPECT_EQ(both.state.EndReason(), End::Unreliable);
  both.At(7, Head(), Head());
  EXPECT_TRUE(both.state.RequiresRelease(L));
  EXPECT_TRUE(both.state.RequiresRelease(R));
  both.At(8, Head(), Off());
  EXPECT_TRUE(both.state.RequiresRelease(L));
  EXPECT_FALSE(both.state.RequiresRelease(R));
}

TEST(CharacterTouchStateTest, SimultaneousEntriesPreferTheLeftHandAndTheStrokeOverThePat) {
  TouchedPet pet;
  for (int k = 0; k <= 3; ++k) pet.At(k, Head(), Head());
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_EQ(pet.state.Owner(), L);

  // The right hand strokes during a pat the left hand owns: the stroke goes to the right hand.
  for (int k = 4; k <= 21; ++k) pet.At(k, Head(), Head(0.1 * (k - 3) / kRate));
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadStroke);
  EXPECT_EQ(pet.state.Owner(), R);
  EXPECT_EQ(pet.state.Token(), CharacterTouchToken{2});
}

TEST(CharacterTouchStateTest, RefusedFramesStillRunTheTimers) {
  TouchedPet pet;
  for (int k = 0; k <= 49; ++k) pet.At(k, Head());
  ASSERT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  // A repeated sequence is refused, but its current time completes the pat.
  const double done = 3 / kRate + 0.65;
  EXPECT_FALSE(pet.state.Consume({pet.sequence - 1, done, true, Head(), Off()}, done));
  EXPECT_EQ(pet.state.EndReason(), End::Completed);

  // A refused stale frame interrupts a pat once the last accepted frame is older than 0.15 s.
  TouchedPet quiet;
  for (int k = 0; k <= 3; ++k) quiet.At(k, Head());
  EXPECT_FALSE(quiet.state.Consume({quiet.sequence, 3 / kRate, true, Head(), Off()}, 3 / kRate + 0.1501));
  EXPECT_EQ(quiet.state.EndReason(), End::Stale);
  EXPECT_TRUE(quiet.state.RequiresRelease(L));
}

TEST(CharacterTouchStateTest, CompleteNeedsTheCurrentTokenAndInterruptBlocksBothHands) {
  TouchedPet pet;
  for (int k = 0; k <= 3; ++k) pet.At(k, Head());
  EXPECT_FALSE(pet.state.Complete(CharacterTouchToken{0}));
  EXPECT_EQ(pet.state.Reaction(), Reaction::HeadPat);
  EXPECT_TRUE(pet.state.Complete(pet.state.Token()));
  EXPECT_EQ(pet.state.EndReason(), End::Completed);
  EXPECT_FALSE(pet.state.Complete(pet.state.Token()));  // nothing runs any more

  TouchedPet unavailable;
  for (int k = 0; k <= 3; ++k) unavailable.At(k, Head(), Body());
  EXPECT_TRUE(unavailable.Frame(4 / kRate, Head(), Body(), false));
  EXPECT_EQ(unavailable.state.EndReason(), End::Interrupted);
  EXPECT_TRUE(unavailable.state.RequiresRelease(L));
  EXPECT_TRUE(unavailable.state.RequiresRelease(R));
  EXPECT_FALSE(unavailable.state.HasContact());

  CharacterTouchState idle;
  idle.Interrupt(End::Interrupted);  // nothing ran: the reason is still kept
  EXPECT_EQ(idle.EndReason(), End::Interrupted);
}

TEST(CharacterTouchStateTest, UngrantedOrNonFiniteSamplesClearTheHand) {
  const CharacterTouchSample ungranted{true, false, true, false, {}};
  const CharacterTouchSample nowhere{true, true, true, false, {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}};
  for (const CharacterTouchSample& bad : {ungranted, nowhere}) {
    TouchedPet pet;
    for (int k = 0; k <= 3; ++k) pet.At(k, Head());
    pet.At(4, bad);
    EXPECT_EQ(pet.state.EndReason(), End::Unreliable);
    EXPECT_TRUE(pet.state.RequiresRelease(L));
  }
}

TEST(CharacterTouchTokenTest, EqualityAndHashFollowTheGeneration) {
  std::unordered_set<CharacterTouchToken> tokens{{1}, {2}, {1}};
  EXPECT_EQ(tokens.size(), 2U);
  EXPECT_NE(CharacterTouchToken{1}, CharacterTouchToken{2});
}

}  // namespace
}  // namespace oxu
