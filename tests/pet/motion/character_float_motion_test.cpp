// The idle float's oscillator, its settings' ranges and the conservative envelope.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pet/motion/character_float_motion.h"
#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

TEST(CharacterFloatMotionTest, ScreenshotPresetFigures) {
  const auto preset = CharacterFloatSettings::ScreenshotPreset(1.1631508F);
  CharacterFloatMotion motion(preset);
  // The reference height of 1.1631508 m times a ratio of 0.065 gives 0.0756048 m.
  EXPECT_NEAR(motion.AmplitudeMetres(), 0.0756048F, 1e-7F);
  EXPECT_NEAR(motion.ActualVerticalPeriodSeconds(), 2.4, 1e-6);
  EXPECT_NEAR(motion.ActualTiltPeriodSeconds(), 4.8, 1e-6);
  // Authored time runs twice as fast as real time, so the periods of 2.4 s and 4.8 s are 4.8 and
  // 9.6 authored seconds. At 1.2 the height is a quarter of the way through its sine, at full
  // amplitude, and the roll an eighth: 4 · sin 45° = 2.8284 degrees.
  ASSERT_TRUE(motion.SeekAuthoredSeconds(1.2));
  const auto sample = motion.Sample();
  EXPECT_NEAR(sample.YMetres, 0.0756048, 1e-7);
  EXPECT_NEAR(sample.RollDegrees, 2.8284, 1e-4);
}

TEST(CharacterFloatMotionTest, AdvanceFoldsStallsIntoOneRollCycleAndRefusesNegativeTime) {
  CharacterFloatMotion motion(CharacterFloatSettings::ScreenshotPreset(1.1631508F));
  // One roll cycle holds exactly two vertical ones, so dropping whole roll cycles leaves both
  // phases where they would have been.
  ASSERT_TRUE(motion.Advance(10.0));  // 10 mod 4.8 = 0.4 s real, 0.8 s authored
  EXPECT_NEAR(motion.AuthoredTime(), 0.8, 1e-6);
  EXPECT_FALSE(motion.Advance(-0.01));
  EXPECT_FALSE(motion.Advance(NAN));
  // Zero is accepted and changes nothing, unlike the negative and NaN steps, which are refused
  // without moving the time.
  EXPECT_TRUE(motion.Advance(0.0));
  EXPECT_NEAR(motion.AuthoredTime(), 0.8, 1e-6);
  // Default settings are disabled. Advance still returns true, but the clock stays at 0 and the
  // period reads 0 instead of dividing by a rate.
  CharacterFloatSettings disabled;
  CharacterFloatMotion still(disabled);
  EXPECT_TRUE(still.Advance(3.0));
  EXPECT_EQ(still.AuthoredTime(), 0.0);
  EXPECT_EQ(still.Sample().YMetres, 0.0);
  EXPECT_EQ(still.ActualVerticalPeriodSeconds(), 0.0);
}

// Starting from a valid preset of height 1, a case changes one thing to probe a limit: a tilt of
// 5.0 passes and 5.01 does not.
TEST(CharacterFloatMotionTest, SettingsRanges) {
  struct Case {
    const char* name;
    std::function<void(CharacterFloatSettings&)> change;
    bool valid;
  };
  const Case cases[] = {
      {"preset", [](CharacterFloatSettings&) {}, true},
      {"tilt 5.0", [](CharacterFloatSettings& s) { s.tiltDegrees = 5.0F; }, true},
      {"tilt 5.01", [](CharacterFloatSettings& s) { s.tiltDegrees = 5.01F; }, false},
      {"amplitude ratio 0", [](CharacterFloatSettings& s) { s.amplitudeHeightRatio = 0.0F; }, true},
      {"period 1.49", [](CharacterFloatSettings& s) { s.authoredPeriodSeconds = 1.49F; }, false},
      {"rate 0", [](CharacterFloatSettings& s) { s.basePlaybackRate = 0.0F; }, false},
      {"multiplier 5", [](CharacterFloatSettings& s) { s.playbackMultiplier = 5.0F; }, true},
      {"height 0", [](CharacterFloatSettings& s) { s.referenceHeightMetres = 0.0F; }, false},
      {"disabled with nonsense", [](CharacterFloatSettings& s) {
         // When disabled, the other fields are not judged, so even NaN and a negative height pass.
         s.enabled = false;
         s.tiltDegrees = NAN;
         s.referenceHeightMetres = -1.0F;
       }, true},
  };
  for (const auto& c : cases) {
    auto settings = CharacterFloatSettings::ScreenshotPreset(1.0F);
    c.change(settings);
    // Starts with a marker text to prove that Validate writes the reason in both outcomes,
    // clearing it on success.
    std::string reason = "unset";
    EXPECT_EQ(settings.Validate(reason), c.valid) << c.name;
    EXPECT_EQ(reason, c.valid ? "" : "FLOAT_SETTINGS_INVALID") << c.name;
    if (!c.valid) {
      // The constructor applies the same check, so a motion cannot be made from settings that
      // Validate rejects.
      EXPECT_THROW(CharacterFloatMotion{settings}, engine::ArgumentException) << c.name;
    }
  }
  EXPECT_THROW(CharacterFloatMotion(nullptr), engine::ArgumentException);
}

TEST(CharacterFloatMotionTest, EnvelopeGrowsByTheRollChordAndTheAmplitude) {
  const engine::Bounds box(engine::Vector3(0, 0.3F, 0), engine::Vector3(0.4F, 0.6F, 0.2F));  // extents (0.2, 0.3, 0.1)
  const auto preset = CharacterFloatSettings::ScreenshotPreset(1.1631508F);
  const engine::Bounds grown = ConservativeFloatEnvelope(box, &preset);
  // A point at distance r from the pivot moves by a chord of 2r · sin(angle / 2). The box stands
  // on the origin, so its farthest corner is 0.2 across and 0.6 up, r = 0.6325; with half of 4
  // degrees this gives 0.04414, plus a small allowance for rounding.
  const float margin = static_cast<float>(2.0 * std::sqrt(0.2 * 0.2 + 0.6 * 0.6) * std::sin(2.0 * M_PI / 180.0)) + 0.000001F;
  EXPECT_NEAR(margin, 0.0441458F, 1e-6F);
  EXPECT_NEAR(grown.extents().x, 0.2F + margin, 1e-6F);
  // Height takes both parts, 0.3 + 0.0756 + 0.0441 = 0.4198, whereas width takes the chord alone.
  // Depth is unchanged, since a roll turns about z.
  EXPECT_NEAR(grown.extents().y, 0.3F + 0.0756048F + margin, 1e-6F);
  EXPECT_EQ(grown.extents().z, 0.1F);
  EXPECT_EQ(grown.center(), box.center());
  CharacterFloatSettings disabled;
  // A disabled float returns the box itself, without even the rounding allowance.
  EXPECT_EQ(ConservativeFloatEnvelope(box, &disabled), box);
  auto invalid = preset;
  invalid.tiltDegrees = 9.0F;
  EXPECT_THROW((void)ConservativeFloatEnvelope(box, &invalid), engine::ArgumentException);
  EXPECT_THROW((void)ConservativeFloatEnvelope(box, nullptr), engine::ArgumentException);
}

}  // namespace
}  // namespace oxu::pet
