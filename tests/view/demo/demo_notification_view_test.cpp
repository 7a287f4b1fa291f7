/*
 * Exercises the status panel that shows a clock, the weather and a small music player. Bind builds
 * the panel hidden; Layout places it in a region, SetVisible shows it, and Tick feeds it both the
 * local time and the frame time. Time of day drives the clock labels and frame time drives
 * playback, so tests can move one while the other stands still. Activate takes button keys and
 * returns false when the key is unknown or the panel is hidden, unfocused or paused. Counters show
 * that repeated input causes no new work.
 */
#include "view/demo/demo_notification_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/local_time.h"
#include "platform/engine/services/utc_clock.h"
#include "tests/view/demo/demo_test_support.h"

namespace oxu {
namespace {

using engine::LocalDateTime;
using engine::Rect;
using Kind = OxuDemoNotificationIcon::Kind;

// No seconds are given, and the clock test relies on them being zero: 59 seconds later it must
// still read 09:41, and 60 seconds later 09:42.
LocalDateTime At(int year, int month, int day, int hour, int minute) {
  return LocalDateTime::FromCivil({.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

// The status panel the workspace lays the notification out in.
class DemoNotificationViewTest : public testing::DemoCanvasTest {
 protected:
  void SetUp() override {
    DemoCanvasTest::SetUp();
    status_ = Panel("StatusPanel", {0.0F, 0.0F}, {300.0F, 205.0F});
    panel_ = status_->gameObject()->AddComponent<OxuDemoNotificationView>();
    panel_->Bind(status_, font_);
  }
  // Brings the panel to the state most tests start from. The tick with a frame time of 0 fills in
  // the clock and date without moving playback.
  void Show() {
    panel_->Layout(Rect(-138.0F, -36.0F, 276.0F, 110.0F));
    panel_->SetVisible(true);
    panel_->Tick(now_, 0.0F);
  }
  // Plays for `seconds` in frames of 1/60 s.
  void Play(float seconds) {
    // The frame count is rounded, so 61.5 seconds give 3690 ticks. The time of day stays at now_,
    // which leaves playback as the only thing that moves.
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60.0F)); ++frame) panel_->Tick(now_, 1.0F / 60.0F);
  }
  std::string Duration() const { return *panel_->DurationText(); }

  engine::Ref<engine::RectTransform> status_;
  engine::Ref<OxuDemoNotificationView> panel_;
  LocalDateTime now_ = At(2026, 10, 6, 9, 41);  // a Tuesday
};

TEST_F(DemoNotificationViewTest, BindBuildsTheHiddenPanelOnceAndRefusesAnotherParentOrFont) {
  EXPECT_FALSE(panel_->Root()->gameObject()->activeSelf());
  EXPECT_EQ(*panel_->WeatherText(), "26°  上海");
  EXPECT_EQ(panel_->CurrentTitle(), "云间漫步");
  EXPECT_EQ(Duration(), "0:00 / 2:48");
  ASSERT_EQ(panel_->GetControls().size(), 3U);
  EXPECT_EQ(panel_->GetControls()[0].Key, "button:demo-music-previous");
  // The rectangle carries the bare name, while the control's key is the same name with "button:"
  // in front. Activate expects the key.
  EXPECT_EQ(panel_->GetControls()[1].Rect->gameObject()->name(), "demo-music-play");
  EXPECT_EQ(panel_->GetControls()[2].Key, "button:demo-music-next");
  EXPECT_NE(panel_->AlbumTexture(), nullptr) << "the generated album art";
  EXPECT_EQ(panel_->TextureLoadCount(), 1);
  const int created = panel_->CreatedObjectCount();
  EXPECT_EQ(created, 18);

  panel_->Bind(status_, font_);
  EXPECT_EQ(panel_->CreatedObjectCount(), created) << "the same parent and font change nothing";
  EXPECT_THROW(panel_->Bind(Panel("Other", {0, 0}, {300, 205}), font_), engine::InvalidOperationException);
  // Both refused Bind calls leave this view unbound. The region given to Layout is large enough,
  // so the exception is due to the missing binding.
  auto fresh = status_->gameObject()->AddComponent<OxuDemoNotificationView>();
  try {
    fresh->Bind(nullptr, font_);
    ADD_FAILURE();
  } catch (const engine::ArgumentNullException& error) {
    EXPECT_STREQ(error.what(), "Value cannot be null. (Parameter 'parent')");
  }
  EXPECT_THROW(fresh->Bind(status_, nullptr), engine::ArgumentNullException);
  EXPECT_THROW(fresh->Layout(Rect(0, 0, 276, 110)), engine::InvalidOperationException);
}

TEST_F(DemoNotificationViewTest, TheStatusRegionLaysOutWithItsClampedSizes) {
  panel_->Layout(Rect(-138.0F, -36.0F, 276.0F, 110.0F));
  // header 48 (39.6 clamped up), art 38 (35.2 clamped up), buttons 24, gap 0.
  EXPECT_EQ(panel_->Root()->anchoredPosition(), engine::Vector2(0.0F, 19.0F));
  EXPECT_EQ(panel_->Album()->sizeDelta(), engine::Vector2(38.0F, 38.0F));
  EXPECT_EQ(panel_->Album()->anchoredPosition(), engine::Vector2(0.0F, -48.0F));
  EXPECT_FLOAT_EQ(panel_->ClockLabel()->rectTransform()->sizeDelta().y, 32.0F);
  const auto& play = panel_->GetControls()[1].Rect;
  EXPECT_EQ(play->sizeDelta(), engine::Vector2(24.0F, 24.0F));
  // Play is the second button, so one button of 24 and one space of 6.9 lie to its left. Its top
  // is at header 48 plus art 38, and the 24 of the button then fills the 110 exactly.
  EXPECT_FLOAT_EQ(play->anchoredPosition().x, 24.0F + 6.9F);
  EXPECT_FLOAT_EQ(play->anchoredPosition().y, -86.0F);
  EXPECT_EQ(panel_->TrackTitleLabel()->fontSize(), 14);
  EXPECT_EQ(panel_->WeatherLabel()->fontSize(), 14);
  EXPECT_EQ(panel_->DateLabel()->fontSize(), 10);

  EXPECT_EQ(panel_->LayoutCount(), 1);
  panel_->Layout(Rect(-138.0F, -36.0F, 276.0F, 110.0F));
  EXPECT_EQ(panel_->LayoutCount(), 1) << "the same region lays out once";
  // A taller, narrower region reaches the other ends of the limits: the art now meets its upper
  // bound of 46 where it met the lower one of 38 before.
  panel_->Layout(Rect(-100.0F, -60.0F, 200.0F, 150.0F));
  EXPECT_EQ(panel_->LayoutCount(), 2);
  EXPECT_EQ(panel_->WeatherLabel()->fontSize(), 11) << "narrower than 240";
  EXPECT_EQ(panel_->Album()->sizeDelta(), engine::Vector2(46.0F, 46.0F));  // 48 clamped down
}

// One side is just short in the first two regions; in the other two a value is not finite. The NaN
// is in x, with width and height large enough, so the position has to be checked as well as the
// size. A refused region does not count as a layout.
TEST_F(DemoNotificationViewTest, RegionsThatAreTooSmallOrNotFiniteAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Rect refused[] = {Rect(0, 0, 150, 110), Rect(0, 0, 276, 109), Rect(nan, 0, 276, 110),
                          Rect(0, 0, std::numeric_limits<float>::infinity(), 110)};
  for (const Rect& region : refused) {
    try {
      panel_->Layout(region);
      ADD_FAILURE() << region;
    } catch (const engine::ArgumentOutOfRangeException& error) {
      EXPECT_STREQ(error.what(),
                   "Demo notification requires a finite region of at least 160 x 110 (Parameter 'localRegion')");
    }
  }
  EXPECT_EQ(panel_->LayoutCount(), 0);
}

// Two filters keep the clock cheap. A tick within the second already shown is skipped, and a new
// second that yields the same text updates the clock without assigning a label.
TEST_F(DemoNotificationViewTest, TheClockChangesOncePerSecondAndShowsTheChineseDate) {
  Show();
  EXPECT_EQ(*panel_->ClockText(), "09:41");
  EXPECT_EQ(*panel_->DateText(), "10月6日  周二");
  const int updates = panel_->ClockUpdateCount();
  const int assignments = panel_->TextAssignmentCount();
  for (int frame = 0; frame < 60; ++frame) {
    // Multiplying before dividing keeps the fraction in integer ticks. The last frame lands at
    // 59/60 of a second, still inside the first one.
    panel_->Tick(now_.AddTicks(frame * LocalDateTime::TicksPerSecond / 60), 1.0F / 60.0F);
  }
  EXPECT_EQ(panel_->ClockUpdateCount(), updates) << "60 ticks inside the same second";
  panel_->Tick(now_.AddTicks(59 * LocalDateTime::TicksPerSecond), 0.0F);
  EXPECT_EQ(panel_->ClockUpdateCount(), updates + 1);
  EXPECT_EQ(*panel_->ClockText(), "09:41");
  EXPECT_EQ(panel_->TextAssignmentCount(), assignments) << "the same minute assigns nothing";
  panel_->Tick(now_.AddTicks(60 * LocalDateTime::TicksPerSecond), 0.0F);
  EXPECT_EQ(*panel_->ClockText(), "09:42");
  panel_->Tick(At(2026, 10, 11, 23, 5), 0.0F);
  EXPECT_EQ(*panel_->DateText(), "10月11日  周日");

  // The view ticks the panel with the engine's local time: a pinned clock and zone.
  engine::ManualUtcClock clock(engine::UtcTime::FromUnixSeconds(1791279600.0));  // 2026-10-06T09:40:00Z
  const engine::ScopedUtcClock pinnedClock(clock);
  const engine::FixedOffsetTimeZone shanghai(480);
  const engine::ScopedTimeZone pinnedZone(shanghai);
  panel_->Tick(LocalDateTime::Now(), 0.0F);
  EXPECT_EQ(*panel_->ClockText(), "17:40");
  EXPECT_EQ(*panel_->DateText(), "10月6日  周二");
}

TEST_F(DemoNotificationViewTest, ATrackPlaysToItsEndAndPlayRestartsIt) {
  Show();
  EXPECT_TRUE(panel_->Activate("button:demo-music-play"));
  EXPECT_TRUE(panel_->IsPlaying());
  EXPECT_EQ(panel_->PlayIcon()->IconKind(), Kind::Pause);
  // The half second keeps the sum of 3690 rounded frame times well away from a second boundary.
  // The label drops the fraction, so 61.5 reads 1:01.
  Play(61.5F);
  EXPECT_EQ(Duration(), "1:01 / 2:48");
  // 2:48 is 168 seconds and 261.5 have been played by now. Playback stops at the end, with the
  // elapsed time held at the length, and does not move on to the next track.
  Play(200.0F);
  EXPECT_FALSE(panel_->IsPlaying());
  EXPECT_EQ(Duration(), "2:48 / 2:48");
  EXPECT_FLOAT_EQ(panel_->Progress(), 1.0F);
  // The full bar is what the controls leave of 276: three buttons take 72, two spaces 13.8 and a
  // further 11, so 276 - 96.8 = 179.2.
  EXPECT_FLOAT_EQ(panel_->ProgressFill()->sizeDelta().x, 276.0F - (3 * 24 + 2 * 6.9F + 11));
  EXPECT_EQ(panel_->PlayIcon()->IconKind(), Kind::Play);
  // Pressing play on a finished track starts it from zero; resuming at 2:48 would end it again at
  // once.
  EXPECT_TRUE(panel_->Activate("button:demo-music-play"));
  EXPECT_TRUE(panel_->IsPlaying());
  EXPECT_EQ(Duration(), "0:00 / 2:48");
  EXPECT_FALSE(panel_->Activate("button:demo-music-stop"));
}

TEST_F(DemoNotificationViewTest, PreviousAndNextWrapRewindAndKeepPlaying) {
  Show();
  ASSERT_TRUE(panel_->Activate("button:demo-music-play"));
  Play(3.0F);
  struct Step {
    const char* key;
    int track;
    const char* duration;
  };
  // The steps build on each other, starting at track 0: previous wraps to 2, next wraps back to 0,
  // then next goes to 1. The three seconds played before show that changing track rewinds.
  const Step steps[] = {{"button:demo-music-previous", 2, "0:00 / 3:30"},
                        {"button:demo-music-next", 0, "0:00 / 2:48"},
                        {"button:demo-music-next", 1, "0:00 / 3:12"}};
  for (const Step& step : steps) {
    EXPECT_TRUE(panel_->Activate(step.key));
    EXPECT_EQ(panel_->TrackIndex(), step.track) << step.key;
    EXPECT_EQ(Duration(), step.duration) << step.key;
    EXPECT_TRUE(panel_->IsPlaying()) << step.key;
  }
  EXPECT_EQ(panel_->CurrentTitle(), "午后灵感");
  // Hiding while track 1 plays resets to track 0, stopped, 0:00.
  Play(5.0F);
  panel_->SetVisible(false);
  EXPECT_EQ(panel_->TrackIndex(), 0);
  EXPECT_FALSE(panel_->IsPlaying());
  EXPECT_EQ(Duration(), "0:00 / 2:48");
  EXPECT_FALSE(panel_->Activate("button:demo-music-play")) << "hidden";
}

TEST_F(DemoNotificationViewTest, WithoutFocusOrWhilePausedNothingAdvancesAndKeysAreRefused) {
  Show();
  ASSERT_TRUE(panel_->Activate("button:demo-music-play"));
  struct Case {
    bool focus;
    bool pause;
  };
  // The first case loses focus without a pause and the second pauses with focus kept, so each
  // condition has to stop playback by itself.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    engine_.SetApplicationFocus(c.focus);
    engine_.SetApplicationPause(c.pause);
    // Checked before any tick: the engine's notice stops playback, not the next frame.
    EXPECT_FALSE(panel_->IsPlaying()) << "losing focus or pausing stops playback";
    const float before = panel_->Elapsed();
    panel_->Tick(now_, 1.0F);
    EXPECT_EQ(panel_->Elapsed(), before);
    for (const char* key : {"button:demo-music-play", "button:demo-music-next", "button:demo-music-previous"}) {
      EXPECT_FALSE(panel_->Activate(key)) << key;
    }
    // Both states are put back before the key is pressed, since Activate refuses it otherwise.
    engine_.SetApplicationFocus(true);
    engine_.SetApplicationPause(false);
    EXPECT_TRUE(panel_->Activate("button:demo-music-play"));
  }
  // Non-finite or non-positive frame times do not advance either.
  for (const float dt : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN()}) {
    const float before = panel_->Elapsed();
    panel_->Tick(now_, dt);
    EXPECT_EQ(panel_->Elapsed(), before);
  }
  panel_->set_enabled(false);
  EXPECT_FALSE(panel_->IsPlaying()) << "disabling stops playback";
}

// The mesh holds three indices per triangle, so the sun's 40 triangles need 120. One icon goes
// through the kinds in turn, which also shows that a change of kind replaces the old shape and
// does not add to it.
TEST_F(DemoNotificationViewTest, IconsDrawTheirShapesAndRebuildOnlyWhenTheKindChanges) {
  struct Case {
    Kind kind;
    std::size_t triangles;
  };
  const Case cases[] = {{Kind::Sun, 24 + 16}, {Kind::Play, 1}, {Kind::Pause, 4}, {Kind::Previous, 3}, {Kind::Next, 3}};
  auto rect = Panel("Icon", {0, 0}, {20, 20});
  auto icon = rect->gameObject()->AddComponent<OxuDemoNotificationIcon>();
  for (const Case& c : cases) {
    icon->SetKind(c.kind);
    EXPECT_EQ(icon->mesh().indices.size(), c.triangles * 3) << static_cast<int>(c.kind);
  }
  icon->SetKind(Kind::Play);
  const auto& play = icon->mesh();
  // The rectangle is 20 wide and centred on the origin, so its left edge is at -10. The tip lies
  // 92 percent of the way across, at -10 + 18.4 = 8.4, halfway up.
  EXPECT_EQ(play.vertices[2].position, engine::Vector3(-10.0F + 20.0F * 0.92F, 0.0F, 0.0F));
  const auto rebuilds = icon->meshRebuildCount();
  // The count was taken after the mesh had been read, so no rebuild was pending. Reading the mesh
  // again lets a rebuild put off until then show up in the count.
  icon->SetKind(Kind::Play);
  (void)icon->mesh();
  EXPECT_EQ(icon->meshRebuildCount(), rebuilds);
}

}  // namespace
}  // namespace oxu
