/*
 * The tests drive the settings feature of a real view through its cycle: calibrate, open the
 * panel, begin an adjustment, preview it, then commit or cancel. A preview moves the view's
 * geometry at once while the committed settings stay put; a commit stores the new layout, and a
 * cancel or failed save brings the committed one back. Checks therefore compare several witnesses
 * of one step: preview and committed values, geometry, label text, recorded events, revision and
 * save counts. Preferences are process-wide state, so each test runs against a scratch folder of
 * its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/player_prefs.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/platform/engine/services/scratch_folder.h"
#include "tests/view/view_test_support.h"
#include "view/settings/layout_settings_store.h"
#include "view/settings/panel/settings_feature.h"

namespace oxu {
namespace {

using engine::Application;
using engine::PlayerPrefs;
using engine::Vector3;

// Tests reach the store directly under the feature's own default key, so text planted there is
// what a view loads when it initializes.
constexpr std::string_view kKey = OxuSettingsFeature::DefaultPreferenceKey;
const std::string kLeftAngle = "settings:slider:left-angle";
const std::string kRightGap = "settings:slider:right-gap";

// Preferences in a scratch folder for the test's life.
class ScratchPreferences {
 public:
  ScratchPreferences() { Application::set_persistentDataPath(folder_.path().string()); }
  // The folder member is destroyed only after this body has run, so the process-wide state is
  // reset while the scratch folder still exists.
  ~ScratchPreferences() {
    PlayerPrefs::ClearFaults();
    PlayerPrefs::Reload();
    Application::RestoreDefaults();
  }
  // A copy's destructor would reset the process-wide state while the original was still in use.
  ScratchPreferences(const ScratchPreferences&) = delete;
  ScratchPreferences& operator=(const ScratchPreferences&) = delete;

 private:
  engine::testing::ScratchFolder folder_;
};

class SettingsPanelTest : public ::testing::Test {
 protected:
  // A calibrated view with the panel open, its events recorded.
  struct OpenView : testing::ViewFixture {
    explicit OpenView(const std::shared_ptr<engine::Font>& font) {
      view().Initialize(font);
      // Opening needs a calibrated view; without this step Open refuses with SETTINGS_NOT_READY.
      view().SetCalibration(true, true, true, 1.0F);
      // Subscribed before Open, so that "settings-opening" is the first event recorded. The
      // callback captures this, so an OpenView has to stay where it was constructed.
      view().LocalInteraction.Subscribe([this](const std::string& text) { events.push_back(text); });
      std::string failure;
      // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
      // constructor.
      EXPECT_TRUE(view().settings.Open(failure)) << failure;
    }
    OxuSettingsFeature& settings() { return view().settings; }
    // Reads the label the panel shows, whereas the feature's static ValueText formats a value
    // passed to it. The key must name an existing slider, since the result is dereferenced
    // unchecked.
    std::string ValueText(const std::string& key) { return settings().SliderFor(key)->valueLabel->text(); }
    std::vector<std::string> events;
  };

  void SetUp() override { font_ = testing::KeyboardFont(); }

  // Built with the fixture object, before SetUp and the test body, so the scratch path is set
  // before a view can load preferences, and it outlives the views local to a test.
  ScratchPreferences preferences_;
  std::shared_ptr<engine::Font> font_;
};

TEST_F(SettingsPanelTest, SliderAtThirtySevenPercentPreviewsSeventeenAndTheCommitIsStored) {
  {
    // The first view lives only in this block, so it is gone before the stored layout is loaded by
    // another one.
    OpenView open(font_);
    auto& settings = open.settings();
    std::string failure;
    ASSERT_TRUE(settings.BeginAdjustment(kLeftAngle, 0, failure)) << failure;
    ASSERT_TRUE(settings.PreviewAdjustment(kLeftAngle, 0, 0.37F, failure)) << failure;
    EXPECT_EQ(settings.Preview().leftInsetDegrees, 17.0F);
    EXPECT_EQ(settings.Committed().leftInsetDegrees, 30.0F);
    // The geometry follows the preview, not the committed value. An inset of 17 degrees on the
    // left is a yaw of -17.
    EXPECT_EQ(open.view().Geometry().leftYawDegrees, -17.0F);
    EXPECT_EQ(open.ValueText(kLeftAngle), "当前 17 度");
    // An opened panel stands at revision 1; the one preview that changed the layout makes it 2.
    EXPECT_EQ(settings.Revision(), 2U);
    ASSERT_TRUE(settings.CommitAdjustment(kLeftAngle, 0, failure)) << failure;
    EXPECT_EQ(settings.SaveCount(), 1);
    EXPECT_FALSE(settings.IsAdjusting());
    EXPECT_EQ(settings.OwnerSide(), -1);
    const std::vector<std::string> expected{"settings-opening", "settings-opened",
                                            "settings-adjustment-start:" + kLeftAngle + ":0",
                                            "settings-preview:" + kLeftAngle, "settings-committed:" + kLeftAngle};
    EXPECT_EQ(open.events, expected);
  }
  // Reloading between the two views makes the second depend on what the commit stored, not on
  // anything the first held.
  PlayerPrefs::Reload();
  testing::ViewFixture second;
  second.view().Initialize(font_);
  EXPECT_EQ(second.view().settings.Committed().leftInsetDegrees, 17.0F);
  EXPECT_EQ(second.view().Geometry().leftYawDegrees, -17.0F);
  EXPECT_FALSE(second.view().settings.LoadFailure());
}

TEST_F(SettingsPanelTest, ValueTextsShowSignedCentimetresAndDegrees) {
  OpenView open(font_);
  struct Case {
    std::string key;
    float value;
    std::string text;
  };
  // Lengths are held in metres and shown in centimetres, so -0.03 reads -3. Depths carry a sign
  // except at zero; gaps and angles carry none.
  const Case cases[] = {
      {"settings:slider:workspace-depth", -0.03F, "当前 -3 厘米"},
      {"settings:slider:workspace-depth", 0.02F, "当前 +2 厘米"},
      {"settings:slider:background-depth", 0.0F, "当前 0 厘米"},
      {kRightGap, 0.18F, "当前 18 厘米"},  // gaps are never signed
      {kLeftAngle, 45.0F, "当前 45 度"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OxuSettingsFeature::ValueText(*open.settings().SliderFor(c.key), c.value), c.text) << c.key;
  }
  // No adjustment has run here, so the label was filled in from the committed default.
  EXPECT_EQ(open.ValueText("settings:slider:pet-gap"), "当前 4 厘米");
  EXPECT_THROW((void)OxuSettingsFeature::Value(open.settings().Committed(), "settings:slider:tilt"),
               engine::ArgumentException);
}

TEST_F(SettingsPanelTest, ReleasingAtTheStartValueAndRestoringCommittedDefaultsWriteNothing) {
  OpenView open(font_);
  auto& settings = open.settings();
  std::string failure;
  ASSERT_TRUE(settings.BeginAdjustment(kRightGap, 1, failure));
  // 0.08 on 0.04..0.18 is 2/7 of the way; a touch a little off it snaps back to 0.08.
  ASSERT_TRUE(settings.PreviewAdjustment(kRightGap, 1, 2.0F / 7.0F + 0.01F, failure));
  // The extra 0.01 of travel is 0.0014 m on a range of 0.14 m. The result, 0.0814, snaps to 0.08,
  // the value already shown, so no new layout is applied.
  EXPECT_EQ(settings.Revision(), 1U);
  // This overload names only the owner. The commit succeeds with nothing to write, so SaveCount
  // counts writes rather than commits.
  ASSERT_TRUE(settings.CommitAdjustment(1, failure)) << failure;
  EXPECT_EQ(settings.SaveCount(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(kKey));

  ASSERT_TRUE(settings.RestoreDefaults(failure)) << failure;
  EXPECT_EQ(settings.SaveCount(), 0);
  EXPECT_EQ(settings.Revision(), 2U);  // the layout was still applied again
  EXPECT_EQ(open.events.back(), "settings-defaults");
}

TEST_F(SettingsPanelTest, OneAdjustmentAtATimeAndOnlyItsOwnerMovesIt) {
  OpenView open(font_);
  auto& settings = open.settings();
  std::string failure;
  ASSERT_TRUE(settings.BeginAdjustment(kLeftAngle, 0, failure));
  EXPECT_FALSE(settings.BeginAdjustment(kRightGap, 1, failure));
  EXPECT_EQ(failure, "SETTINGS_INVALID_START");
  // The refused start left the first adjustment running. Side 0 owns it, so side 1 is turned away
  // even with the right key.
  EXPECT_FALSE(settings.PreviewAdjustment(kLeftAngle, 1, 0.5F, failure));
  EXPECT_EQ(failure, "SETTINGS_OWNER_MISMATCH");
  // The owner and key are right here; a NaN fraction is refused under the same code.
  EXPECT_FALSE(settings.PreviewAdjustment(kLeftAngle, 0, std::nanf(""), failure));
  EXPECT_EQ(failure, "SETTINGS_OWNER_MISMATCH");
  EXPECT_FALSE(settings.CommitAdjustment(kRightGap, 0, failure));
  EXPECT_EQ(failure, "SETTINGS_CONTROL_CHANGED");
  // None of the refusals ended the adjustment, so its owner can still move it, here to the top end
  // of 45 degrees.
  ASSERT_TRUE(settings.PreviewAdjustment(kLeftAngle, 0, 1.0F, failure));
  EXPECT_EQ(open.view().Geometry().leftYawDegrees, -45.0F);
  settings.CancelAdjustment("test");
  EXPECT_EQ(open.view().Geometry().leftYawDegrees, -30.0F);
  EXPECT_EQ(settings.Preview().leftInsetDegrees, 30.0F);
  EXPECT_EQ(open.events.back(), "settings-cancelled");
  // No adjustment is running after the cancel, so only the owner value can cause the refusal. -1
  // is also what OwnerSide reports when nobody holds a slider.
  for (const int owner : {-1, 2}) {
    EXPECT_FALSE(settings.BeginAdjustment(kLeftAngle, owner, failure));
    EXPECT_EQ(failure, "SETTINGS_INVALID_START");
  }
}

TEST_F(SettingsPanelTest, FailedSaveCancelsThePreviewAndKeepsTheCommittedLayout) {
  OpenView open(font_);
  auto& settings = open.settings();
  std::string failure;
  ASSERT_TRUE(settings.BeginAdjustment(kLeftAngle, 0, failure));
  ASSERT_TRUE(settings.PreviewAdjustment(kLeftAngle, 0, 0.0F, failure));
  // Writes start failing only now, with a preview that differs from the committed 30 degrees; an
  // unchanged value would commit without a write and never meet the fault.
  engine::ScopedPreferenceFaults faults(engine::PreferenceFaults::DropWrites());
  EXPECT_FALSE(settings.CommitAdjustment(0, failure));
  EXPECT_EQ(failure, "PREFERENCE_WRITE_FAILED:InvalidOperationException");
  EXPECT_FALSE(settings.IsAdjusting());
  EXPECT_EQ(settings.Committed().leftInsetDegrees, 30.0F);
  EXPECT_EQ(open.view().Geometry().leftYawDegrees, -30.0F);
  EXPECT_EQ(settings.SaveCount(), 0);
}

TEST_F(SettingsPanelTest, CorruptStoredTextStartsWithDefaultsAndStaysStored) {
  // The left inset of 46 is above the slider's top of 45, yet the failure reported is the missing
  // right inset.
  const std::string corrupt = R"({"schemaVersion":2,"leftInsetDegrees":46})";
  PlayerPrefs::SetString(kKey, corrupt);
  PlayerPrefs::Save();
  // The text has to be stored before this line, because the view loads its settings while
  // initializing.
  OpenView open(font_);
  EXPECT_EQ(open.settings().LoadFailure().value_or(""), "FIELD_MISSING:rightInsetDegrees");
  EXPECT_FALSE(open.settings().Committed().DiffersFrom(OxuWorkspaceLayoutSettings::Defaults()));
  EXPECT_EQ(open.view().Geometry().leftYawDegrees, -30.0F);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString(kKey), corrupt);
}

TEST_F(SettingsPanelTest, ContactFindsTheGearWhileClosedAndTheSlidersWhileOpen) {
  // A plain fixture, since OpenView would already have calibrated the view and opened the panel.
  testing::ViewFixture fixture;
  auto& view = fixture.view();
  view.Initialize(font_);
  std::string failure;
  EXPECT_FALSE(view.settings.Open(failure));
  EXPECT_EQ(failure, "SETTINGS_NOT_READY");
  view.SetCalibration(true, true, true, 1.0F);

  const Vector3 gear = view.settingsGear->rect->transform()->position();
  EXPECT_EQ(view.settings.ContactSource(gear, 0.025F).value_or(""), "button:settings");
  ASSERT_TRUE(view.Activate("button:settings"));
  EXPECT_TRUE(view.settingsOpen);
  // The same point that found the gear now finds nothing: an open panel takes the gear out of
  // reach.
  EXPECT_FALSE(view.settings.ContactSource(gear, 0.025F));

  const auto& slider = *view.settings.SliderFor(kRightGap);
  const Vector3 middle = slider.contact->rect->transform()->position();
  EXPECT_EQ(view.settings.ContactSource(middle, 0.025F).value_or(""), kRightGap);
  EXPECT_EQ(view.ContactSource(middle, 0.025F).value_or(""), kRightGap);
  EXPECT_TRUE(view.settings.IsOccluding(middle));
  // Half a metre behind the panel still hides the pages; a step in front of it does not.
  const Vector3 forward = view.settingsPanel->rect->transform()->forward();
  EXPECT_TRUE(view.settings.IsOccluding(middle + forward * 0.5F));
  EXPECT_FALSE(view.settings.IsOccluding(middle - forward * 0.03F));

  // A fingertip start previews at once: the slider's right end is its maximum.
  const Vector3 right = slider.contact->rect->transform()->TransformPoint(Vector3(177.0F, 0.0F, 0.0F));
  // This overload takes a world point and previews from it, unlike the one taking key and side,
  // which starts without a preview.
  ASSERT_TRUE(view.settings.BeginAdjustment(1, kRightGap, right, failure)) << failure;
  EXPECT_EQ(view.settings.Preview().rightGapMetres, 0.18F);
  EXPECT_EQ(view.settings.SliderStep(kRightGap).value_or(0.0F), 0.01F);
  view.CloseSettingsPanel();
  EXPECT_FALSE(view.settingsOpen);
  // Closing in the middle of an adjustment drops the preview, so the gap falls from 0.18 back to
  // the committed 0.08.
  EXPECT_EQ(view.settings.Preview().rightGapMetres, 0.08F);
}


// The status line while and after the panel is open: the opening reports itself, and closing hands
// the line back unless the opening cancelled a drag or something reported since.
TEST_F(SettingsPanelTest, ClosingThePanelHandsBackTheStatusItsOpeningCovered) {
  // The table passes data() on as a C string, which works because the view covers a whole literal
  // with its terminating zero.
  constexpr std::string_view kOpening = "打开设置 · 未提交拖拽已取消";
  struct Case {
    const char* name;
    bool dragging;          // a palm drag runs when the gear is tapped
    const char* meanwhile;  // a status reported while the panel is open; nullptr: none
    const char* after;      // the status once closed; nullptr: the one before the opening
  };
  const Case cases[] = {
      {"nothing ran: the status before the opening returns", false, nullptr, nullptr},
      {"a drag was cancelled: the line keeps saying so", true, nullptr, kOpening.data()},
      {"a later report stands", false, "设置已回退 · Explicit", "设置已回退 · Explicit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ViewFixture fixture;
    auto& view = fixture.view();
    view.Initialize(font_);
    view.SetCalibration(true, true, true, 1.0F);
    view.UpdateStatus("已放入 备忘录 · 仅本地状态", "正常布局 · 内容保留");
    if (c.dragging) view.SetDrag("app:codex", view.transform()->position(), 1.0F);
    // Read after any drag has begun, so it is the line the opening really covers.
    const std::string before = view.statusLabel->text();
    ASSERT_TRUE(view.Activate("button:settings"));
    EXPECT_EQ(view.statusLabel->text(), kOpening);
    if (c.meanwhile) view.UpdateStatus(c.meanwhile, "本地 Mock 内容");
    ASSERT_TRUE(view.Activate("button:settings-close"));
    EXPECT_EQ(view.statusLabel->text(), c.after ? std::string(c.after) : before);
    if (!c.after) {
      EXPECT_EQ(view.modeLabel->text(), "正常布局 · 内容保留") << "the mode line returns with it";
    }
    // A second round starts from what the first left.
    ASSERT_TRUE(view.Activate("button:settings"));
    // This round closes by direct call instead of the button and has no drag to cancel, so it must
    // hand back the text the first round ended with. In the drag case that is the opening's own
    // message.
    view.CloseSettingsPanel();
    EXPECT_EQ(view.statusLabel->text(), c.after ? std::string(c.after) : before);
  }
}

}  // namespace
}  // namespace oxu
