// The reply's token and phase transitions, and the envelope from output level to mouth.
#include "pet/dialogue/reply_envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/base/errors.h"
#include "tests/platform/json/error_message.h"

namespace oxu {
namespace {

using json::testing::ErrorMessage;
using R = ReplyPhase;

TEST(MouthSettingsTest, RefusesNonFiniteBeforeInvalidValues) {
  struct Case {
    const char* name;
    MouthSettings settings;
    const char* error;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The values are the silence level, the level of full opening, the widest mouth, then the
  // attack, release and silence-close times. The first bad row breaks both rules, a negative
  // silence and an infinite release, and expects the non-finite message. Silence has to lie
  // strictly below full opening: levels are scaled over the distance between them, which would be
  // 0.
  const Case cases[] = {
      {"defaults", {}, "<no error>"},
      {"infinite release with a bad silence", {-1.0F, 0.18F, 0.85F, 0.035F, inf, 0.12F}, "Non-finite mouth configuration"},
      {"negative silence", {-0.001F, 0.18F, 0.85F, 0.035F, 0.07F, 0.12F}, "Invalid mouth configuration"},
      {"silence at full open", {0.18F, 0.18F, 0.85F, 0.035F, 0.07F, 0.12F}, "Invalid mouth configuration"},
      {"mouth beyond 1", {0.012F, 0.18F, 1.01F, 0.035F, 0.07F, 0.12F}, "Invalid mouth configuration"},
      {"zero attack", {0.012F, 0.18F, 0.85F, 0.0F, 0.07F, 0.12F}, "Invalid mouth configuration"},
      {"zero silence close", {0.012F, 0.18F, 0.85F, 0.035F, 0.07F, 0.0F}, "Invalid mouth configuration"},
      {"closed mouth allowed", {0.0F, 0.18F, 0.0F, 0.035F, 0.07F, 0.12F}, "<no error>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorMessage<engine::ArgumentException>(
                  [&] { ReplyEnvelope{std::make_shared<const MouthSettings>(c.settings)}; }),
              c.error);
  }
}

TEST(ReplyEnvelopeTest, TransitionsFollowTheReplyLifeAndEndingsAreFinal) {
  struct Case {
    R from;
    R next;
    bool allowed;
  };
  // A reply can be cancelled or failed from any phase before its end, but completes only from
  // Playing. The last three rows start in an ending and expect refusal.
  const Case cases[] = {
      {R::Preparing, R::Playing, true},    {R::Preparing, R::Paused, false},   {R::Preparing, R::Completed, false},
      {R::Preparing, R::Cancelled, true},  {R::Preparing, R::Failed, true},    {R::Playing, R::Paused, true},
      {R::Playing, R::Completed, true},    {R::Playing, R::Preparing, false},  {R::Paused, R::Playing, true},
      {R::Paused, R::Completed, false},    {R::Paused, R::Failed, true},       {R::Completed, R::Cancelled, false},
      {R::Cancelled, R::Playing, false},   {R::Failed, R::Cancelled, false},
  };
  // Takes the shortest way to the starting phase: Cancelled and Failed straight from Preparing,
  // Paused and Completed through Playing. A failed ASSERT leaves only this lambda, and the checks
  // of that row still run.
  auto reach = [](ReplyEnvelope& envelope, const OperationToken& token, R phase) {
    if (phase == R::Preparing) return;
    if (phase == R::Cancelled || phase == R::Failed) {
      ASSERT_TRUE(envelope.Transition(token, phase));
      return;
    }
    ASSERT_TRUE(envelope.Transition(token, R::Playing));
    if (phase != R::Playing) {
      ASSERT_TRUE(envelope.Transition(token, phase));
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.next));
    ReplyEnvelope envelope;
    const OperationToken token = envelope.Prepare("reply");
    reach(envelope, token, c.from);
    EXPECT_EQ(envelope.Transition(token, c.next), c.allowed);
    EXPECT_EQ(envelope.Phase(), c.allowed ? c.next : c.from);
  }

  ReplyEnvelope envelope;
  EXPECT_FALSE(envelope.Transition(OperationToken{}, R::Playing));  // Idle, and the default token
  EXPECT_EQ(ErrorMessage<engine::ArgumentException>([&] { envelope.Prepare(" \t"); }), "Reply request ID required");
  const OperationToken first = envelope.Prepare("a");
  // Preparing the same id again makes a new reply, so the first token is refused while the second
  // one still works.
  const OperationToken second = envelope.Prepare("a");
  EXPECT_EQ(second.Generation, first.Generation + 1);
  EXPECT_FALSE(envelope.Transition(first, R::Playing));
  EXPECT_TRUE(envelope.Transition(second, R::Playing));
}

TEST(ReplyEnvelopeTest, TheMouthOpensWithAttackAndSnapsShutAfterSilence) {
  ReplyEnvelope envelope;
  const OperationToken token = envelope.Prepare("reply");
  ASSERT_TRUE(envelope.Transition(token, R::Playing));
  // Full level opens towards 0.85 with the 0.035 s time constant.
  const float dt = 1.0F / 72.0F;
  // Follows the envelope step by step with the same formula. The first frame covers about 33% of
  // the way: 0.85 * 0.33 gives 0.28.
  float expected = 0.0F;
  for (int frame = 0; frame < 20; ++frame) {
    expected += (0.85F - expected) * (1.0F - std::exp(-dt / 0.035F));
    EXPECT_NEAR(envelope.Sample(token, true, 0.18F, dt), expected, 1e-6F) << frame;
  }
  // Twenty frames are nearly eight time constants, so almost nothing is left to open.
  EXPECT_NEAR(envelope.Mouth(), 0.85F, 0.01F);
  // Without the clamp, a level of 0.5 would aim at about 2.47 and push the mouth beyond 1 in this
  // single frame.
  EXPECT_NEAR(envelope.Sample(token, true, 0.5F, dt), 0.85F, 0.01F);  // levels above full open clamp

  // Silence releases with 0.07 s, and after 0.12 s of it the mouth shuts at once.
  const float open = envelope.Mouth();
  // 1/32 s is exact in binary. Three such frames make 0.09375 s, under the 0.12 s of silence; the
  // fourth makes 0.125 s and crosses it.
  const float quarter = 0.03125F;
  float closing = open;
  for (int frame = 0; frame < 3; ++frame) {
    closing += (0.0F - closing) * (1.0F - std::exp(-quarter / 0.07F));
    // A level equal to the silence threshold already counts as silence; otherwise the time would
    // not have run up for the fourth frame.
    EXPECT_NEAR(envelope.Sample(token, true, 0.012F, quarter), closing, 1e-6F) << frame;
  }
  EXPECT_GT(envelope.Mouth(), 0.1F);  // 0.094 s of silence: still closing
  // Plain release would still leave about 0.14 here, so an exact 0 proves the snap.
  EXPECT_EQ(envelope.Sample(token, true, 0.0F, quarter), 0.0F);

  // A half level aims at half the opening; a 1 s frame counts as 0.25 s.
  ReplyEnvelope slow;
  const OperationToken t2 = slow.Prepare("r");
  ASSERT_TRUE(slow.Transition(t2, R::Playing));
  // The middle between silence and full opening, 0.096, which maps to half of 0.85.
  const float half = 0.012F + (0.18F - 0.012F) * 0.5F;
  // With the frame cut to 0.25 s the mouth stays about 0.0003 short of 0.425. An uncut second
  // would close that gap, and the tolerance is fine enough to tell.
  EXPECT_NEAR(slow.Sample(t2, true, half, 1.0F), 0.425F * (1.0F - std::exp(-0.25F / 0.035F)), 1e-6F);
}

TEST(ReplyEnvelopeTest, AnythingButAudiblePlayingClosesTheMouth) {
  struct Case {
    const char* name;
    bool stale;
    bool playing;
    float rms;
    float dt;
    float mouth;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A mouth of -1 marks the row in which the earlier opening must remain. The others expect
  // exactly 0 at once: a normal release over 0.02 s would leave about three quarters of it.
  const Case cases[] = {
      {"stale token keeps the mouth", true, true, 0.18F, 0.02F, -1.0F},
      {"not actually playing", false, false, 0.18F, 0.02F, 0.0F},
      {"level not finite", false, true, nan, 0.02F, 0.0F},
      {"no time passed", false, true, 0.18F, 0.0F, 0.0F},
      {"time not finite", false, true, 0.18F, nan, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyEnvelope envelope;
    const OperationToken token = envelope.Prepare("reply");
    ASSERT_TRUE(envelope.Transition(token, R::Playing));
    // A single 0.1 s sample at full level opens the mouth to about 0.8, so keeping it and closing
    // it are easy to tell apart.
    const float open = envelope.Sample(token, true, 0.18F, 0.1F);
    ASSERT_GT(open, 0.5F);
    const OperationToken stale{token.Generation, "other"};
    const float mouth = envelope.Sample(c.stale ? stale : token, c.playing, c.rms, c.dt);
    EXPECT_EQ(mouth, c.mouth < 0.0F ? open : c.mouth);
  }
  // A pause closes the mouth, and sampling while paused keeps it shut.
  ReplyEnvelope envelope;
  const OperationToken token = envelope.Prepare("reply");
  ASSERT_TRUE(envelope.Transition(token, R::Playing));
  // Opens the mouth first, so that the 0 after the transition comes from the pause.
  envelope.Sample(token, true, 0.18F, 0.1F);
  ASSERT_TRUE(envelope.Transition(token, R::Paused));
  EXPECT_EQ(envelope.Mouth(), 0.0F);
  // The call claims audible playing at full level, but the Paused phase overrules it.
  EXPECT_EQ(envelope.Sample(token, true, 0.18F, 0.1F), 0.0F);
}

}  // namespace
}  // namespace oxu
