/*
 * Sends keys to the view through Activate (touch) and ActivateRay (ray) and checks the returned
 * flag, the raised events in their order and the status line. In the table test a Given brings the
 * view into a state, one key is sent and the outcome is compared with the row. Both of the view's
 * events write into one shared list, which must be emptied after the arranging step. Two further
 * tests cover what one key cannot show: repeated clicks on a page, and a layout animation that has
 * to be stepped frame by frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using Events = std::vector<std::string>;

// The router over the geometry Initialize builds, with every raised event recorded in order;
// ButtonRequested entries are marked "requested:".
class ActivationRouterTest : public testing::InitializedViewTest {
 protected:
  // Subscribes after the base SetUp, so events raised by Initialize stay out of the list. Both
  // events go into the same list because the order between them is checked too: the request
  // precedes the plain key.
  void SetUp() override {
    InitializedViewTest::SetUp();
    view().ButtonRequested.Subscribe([this](const std::string& key) { events_.push_back("requested:" + key); });
    view().LocalInteraction.Subscribe([this](const std::string& text) { events_.push_back(text); });
  }
  // Hands over the list and leaves an empty one, so a call returns just what was raised since the
  // previous call.
  Events TakeEvents() { return std::exchange(events_, {}); }
  std::string Status() { return view().statusLabel->text(); }

  Events events_;
};

enum class Given { Uncalibrated, RecoveryPending, Calibrated, SettingsOpen, OnePage, TwoPages, PalmDragOverPage };

struct RouteCase {
  const char* name;
  Given setup;
  const char* key;
  bool ray;
  bool accepted;
  Events events;
  const char* status;  // nullptr: the status line is left as it was
};

// InitializedViewTest already derives from the gtest base class, so the row comes in through
// WithParamInterface. The leading colons are needed: inside oxu, a plain testing finds
// oxu::testing first.
class ActivationRouterTableTest : public ActivationRouterTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  void Arrange(Given setup) {
    auto& v = view();
    switch (setup) {
      case Given::Uncalibrated:
        break;
      // Calibration is granted and then withdrawn, so the pending recovery meets a workspace that
      // had already been calibrated.
      case Given::RecoveryPending:
        Calibrate();
        v.SetCalibration(false, false, false, 0.0F);
        v.SetNotificationRecoveryPending(true);
        break;
      case Given::Calibrated:
        Calibrate();
        break;
      case Given::SettingsOpen:
        Calibrate();
        ASSERT_TRUE(v.OpenSettingsPanel());
        break;
      case Given::OnePage:
        Calibrate();
        Place("notes");
        break;
      case Given::TwoPages:
        Calibrate();
        Place("notes");
        Place("codex", true);
        break;
      case Given::PalmDragOverPage:
        Calibrate();
        Place("notes");
        v.SetDrag("app:codex", v.transform()->position(), 1.0F);  // held by the palm, not by a ray
        break;
    }
    // Whatever the setup raised is dropped here, so the later comparison covers the routed key
    // alone.
    TakeEvents();
  }
};

TEST_P(ActivationRouterTableTest, RoutesTheKeyThroughItsGates) {
  const RouteCase& c = GetParam();
  Arrange(c.setup);
  // Read after Arrange, because the setup can change the line itself. Rows with a null status must
  // find exactly this text again.
  const std::string before = Status();
  const bool accepted = c.ray ? view().ActivateRay(c.key) : view().Activate(c.key);
  EXPECT_EQ(accepted, c.accepted);
  Events expected = c.events;
  // Place builds the identity at run time, so the table holds just the prefix "local-click:". For
  // the first page placed, the loop completes it to
  // "local-click:local-mock:00000000-0000-0000-0000-000000000001". Other texts are compared as
  // written.
  const std::string identity = view().upper ? view().upper->identity : std::string();
  for (auto& text : expected) {
    if (text == "local-click:") text += identity;
  }
  EXPECT_EQ(TakeEvents(), expected);
  EXPECT_EQ(Status(), c.status ? std::string(c.status) : before);
}

// The two flags after the key are ray and accepted. SettingsOpenAcceptsRecenter, for example, is a
// touch that is accepted: the panel closes first with its two events, then the request and the key
// follow. Refused rows expect no event, yet a refusal may still set the status, as the voice and
// keyboard buttons do.
const RouteCase kRouteCases[] = {
    {"UncalibratedRefusesRecenter", Given::Uncalibrated, "button:recenter", false, false, {}, nullptr},
    {"UncalibratedRefusesEnd", Given::Uncalibrated, "button:end", true, false, {}, nullptr},
    {"RecoveryAcceptsRecenterOnly", Given::RecoveryPending, "button:recenter", false, true,
     {"requested:button:recenter", "button:recenter"}, "工作台回正 · 内容保留"},
    {"RecoveryRefusesRecalibrate", Given::RecoveryPending, "button:recalibrate", true, false, {}, nullptr},
    {"EmptyKeyRefused", Given::Calibrated, "", false, false, {}, nullptr},
    {"EndSetsItsStatusBeforeTheRequest", Given::Calibrated, "button:end", false, true,
     {"requested:button:end", "button:end"}, "检查已结束 · 可摘下头显"},
    {"RecalibrateCancelsTheDragWithItsStatus", Given::Calibrated, "button:recalibrate", true, true,
     {"requested:button:recalibrate", "button:recalibrate"}, "重新校准 · 未提交交互已取消"},
    {"SettingsOpenRefusesFollow", Given::SettingsOpen, "button:follow", true, false, {}, nullptr},
    {"SettingsOpenAcceptsRecenter", Given::SettingsOpen, "button:recenter", false, true,
     {"settings-closing", "settings-closed", "requested:button:recenter", "button:recenter"}, "工作台回正 · 内容保留"},
    // Closing hands back the status line that the opening covered.
    {"SettingsOpenCloses", Given::SettingsOpen, "button:settings-close", false, true,
     {"settings-closing", "settings-closed"}, "校准完成 · 从右侧张手 3 秒拖入应用"},
    {"SettingsCloseWithoutPanelRefused", Given::Calibrated, "button:settings-close", false, false, {}, nullptr},
    {"UprightWithOnePageAnnouncesTheSwitch", Given::OnePage, "button:upright", false, true,
     {"layout-changing:button:upright", "button:upright"}, nullptr},
    {"UprightWithTwoPagesRefused", Given::TwoPages, "button:upright", true, false, {}, nullptr},
    {"TiltedWithoutPageRefused", Given::Calibrated, "button:tilted", false, false, {}, nullptr},
    {"BackgroundStepAcceptedSilently", Given::Calibrated, "button:background-next", false, true, {}, nullptr},
    // With the pet on, the voice button points at the pet instead.
    {"VoiceRefusedWithAStatus", Given::Calibrated, "button:voice-disabled", false, false, {},
     OXU_RUNTIME_PET != 0 ? "欧旭对话尚未配置 · 可触碰宠物区的欧旭" : "本轮只验证手势 · 语音和键盘保持关闭"},
    {"KeyboardRefusedWithAStatus", Given::Calibrated, "button:keyboard-disabled", true, false, {},
     "本轮只验证手势 · 语音和键盘保持关闭"},
    {"UpperSlotNamesNoSinglePage", Given::OnePage, "slot:upper", false, false, {}, nullptr},
    {"PalmDragRefusesTouchOnOtherContent", Given::PalmDragOverPage, "slot:single", false, false, {}, nullptr},
    {"PalmDragLetsTheRayClickOtherContent", Given::PalmDragOverPage, "slot:single", true, true, {"local-click:"},
     "备忘录 本地触击已响应 · 第 1 次"},
    {"PalmDragRefusesOtherButtons", Given::PalmDragOverPage, "button:follow", true, false, {}, nullptr},
};

// The row's name becomes part of the gtest test name, so it must be unique in the table and
// contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, ActivationRouterTableTest, ::testing::ValuesIn(kRouteCases),
                         [](const ::testing::TestParamInfo<RouteCase>& row) { return std::string(row.param.name); });

// Three clicks take the navigation index to 1, back to 0 and to 1 again, while the click count and
// the revision rise steadily. The odd number of clicks matters: it leaves the page on the detail
// state that the text check after the loop looks for.
TEST_F(ActivationRouterTest, SafariPageClicksAlternateItsNavigationAndCountInTheStatus) {
  Calibrate();
  const auto page = Place("safari");
  TakeEvents();
  const int expectedIndex[] = {1, 0, 1};
  for (int click = 1; click <= 3; ++click) {
    ASSERT_TRUE(view().Activate("slot:single"));
    EXPECT_EQ(page->navigationIndex, expectedIndex[click - 1]) << click;
    EXPECT_EQ(page->clickCount, click);
    EXPECT_EQ(page->pageRevision, click);
    EXPECT_EQ(Status(), "Safari 本地触击已响应 · 第 " + std::to_string(click) + " 次");
    EXPECT_EQ(TakeEvents(), Events{"local-click:" + page->identity});
  }
  // The refreshed page shows the navigation state and the revision.
  EXPECT_NE(view().upperPanel->detail->text().find("本地资料 · 详情"), std::string::npos);
  // The 3 is the page revision after three clicks; the scroll share is still 0%, so clicking does
  // not scroll.
  EXPECT_EQ(view().upperPanel->footer->text(), "本地状态 3 · 滚动 0% · 张手 3 秒可收回");
}

TEST_F(ActivationRouterTest, TiltSwitchAnimatesTheSinglePageAndBlocksContentUntilDone) {
  Calibrate();
  Place("notes");
  ASSERT_TRUE(view().Activate("button:tilted"));
  EXPECT_TRUE(view().IsSingleTilted());
  EXPECT_TRUE(view().IsAnimating());
  EXPECT_FALSE(view().Activate("slot:single"));  // content waits for the layout
  // At most 30 frames, half a second of engine time. The bound turns an animation that never ends
  // into a failed check instead of an endless loop.
  for (int frame = 0; frame < 30 && view().IsAnimating(); ++frame) engine().Step(1.0 / 60.0);
  EXPECT_FALSE(view().IsAnimating());
  EXPECT_TRUE(view().Activate("slot:single"));
}

}  // namespace
}  // namespace oxu
