// Demo mode through the view's operations: who may enter, what entering and leaving do to the
// user's workspace (saved, worked on as copies, put back exactly), what input in flight they
// cancel, and what the status wing, the pages and the cards show meanwhile.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"
#include "view/demo/demo_content_view.h"
#include "view/demo/demo_notification_view.h"
#include "view/demo/demo_visual_assets.h"
#include "view/feedback/attachment_progress_ring.h"

namespace oxu {
namespace {

using engine::Vector3;

// Runs demo mode on an initialized, calibrated view with the generated textures installed, and
// records the interaction messages the view sends.
class DemoModeTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    OxuDemoVisualAssets::UnloadAll();
    // Installed before the view is set up, so the textures can be found from the start.
    engine::TextureFolder::Install(std::make_shared<engine::TextureFolder>(OXU_DEMO_TEXTURE_ROOT));
    InitializedViewTest::SetUp();
    // Entry is refused on an uncalibrated workspace, so calibration belongs to the common setup.
    // Subscribing afterwards keeps its messages out of the recorded events.
    Calibrate();
    view().LocalInteraction.Subscribe([this](const std::string& text) { events_.push_back(text); });
  }
  void TearDown() override {
    OxuDemoVisualAssets::UnloadAll();
    engine::TextureFolder::Uninstall();
  }

  bool Enter(std::string& failure) { return view().EnterDemoMode(&failure); }
  void EnterOk() {
    std::string failure;
    ASSERT_TRUE(Enter(failure)) << failure;
  }
  std::string Status() { return view().statusLabel->text(); }
  // Hands over the recorded messages and empties the list, so each check sees only what was sent
  // since the previous take. Calling it without using the result discards earlier noise.
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }
  static std::vector<std::string> Identities(const std::vector<std::shared_ptr<MockInstance>>& pages) {
    std::vector<std::string> ids;
    for (const auto& page : pages) ids.push_back(page->identity);
    return ids;
  }
  // Gives null when no button has the key, so callers assert on the result before using it.
  SurfacePtr Button(std::string_view key) {
    for (const auto& button : view().buttonSurfaces) {
      if (button->key == key) return button;
    }
    return nullptr;
  }

  std::vector<std::string> events_;
};

TEST_F(DemoModeTest, EntryIsRefusedUntilTheWorkspaceIsReadyAndChangesNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*arrange)(OxuMockWorkspaceView&);
  };
  const Case cases[] = {
      {"settings open", [](OxuMockWorkspaceView& v) { ASSERT_TRUE(v.OpenSettingsPanel()); }},
      {"calibration being prepared", [](OxuMockWorkspaceView& v) { v.SetCalibrationPreparation(true, true); }},
      {"before calibration", [](OxuMockWorkspaceView& v) { v.SetCalibration(false, true, true, 0.5F); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(view());
    // Arranging a case may send messages and change the status. Both are settled before the
    // attempt, so whatever differs afterwards comes from the refused entry.
    TakeEvents();
    const std::string status = Status();
    std::string failure;
    EXPECT_FALSE(Enter(failure));
    EXPECT_EQ(failure, "DEMO_NOT_READY");
    EXPECT_FALSE(view().DemoActive());
    // Still 0 in the last case too, so a refusal never counts as a transition.
    EXPECT_EQ(view().DemoTransitionGeneration(), 0U);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(Status(), status);
    // Back to a ready workspace for the next case.
    view().CloseSettingsPanel();
    view().SetCalibrationPreparation(false, false);
    // The resets run after each case whichever one it was; this one undoes the case that withdrew
    // the calibration.
    Calibrate();
  }
}

TEST_F(DemoModeTest, EnteringTwiceChangesNothingTheSecondTime) {
  Place("notes");
  EnterOk();
  const std::string demoIdentity = view().UpperInstance()->identity;
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"demo-opening", "demo-entered"}));
  // Starts out filled to show that a successful call clears the text instead of leaving an old
  // reason behind.
  std::string failure = "stale";
  EXPECT_TRUE(Enter(failure));
  EXPECT_EQ(failure, "");
  EXPECT_EQ(view().DemoTransitionGeneration(), 1U);
  // A second entry that copied the workspace again would give the page a new identity, and the
  // demo's own copies would be saved as the user's workspace.
  EXPECT_EQ(view().UpperInstance()->identity, demoIdentity);
  EXPECT_TRUE(TakeEvents().empty());
  // Leaving when already off is a success that does nothing either.
  ASSERT_TRUE(view().ExitDemoMode());
  TakeEvents();
  EXPECT_TRUE(view().ExitDemoMode());
  // The generation counts real transitions in both directions: 1 after entering, 2 after leaving.
  // The repeated calls add nothing.
  EXPECT_EQ(view().DemoTransitionGeneration(), 2U);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(DemoModeTest, LeavingPutsTheFormerWorkspaceBackWhateverTheDemoChanged) {
  auto upper = Place("notes");
  auto lower = Place("codex", true);
  // Each page gets values that differ from a fresh page's, so a restore that rebuilt pages from
  // the application name alone would be noticed.
  upper->clickCount = 3;
  upper->scrollPosition = 0.4F;
  lower->taskDone = true;
  auto retained = std::make_shared<MockInstance>();
  retained->appId = "wechat";
  retained->identity = "local-mock:00000000-0000-0000-0000-0000000000aa";
  retained->scrollPosition = 0.7F;
  view().retainedInstances.push_back(retained);
  ASSERT_TRUE(view().TryConfigureBackgroundOrder({"files", "safari"}, false));
  const auto order = view().BackgroundAppOrder();
  view().SetBackgroundPixelOffset(120.0F, false);
  // The offsets are read back from the view, so the later comparison is with what it actually
  // held, not with the 120 requested.
  const float pixels = view().background.PixelOffset();
  const auto cards = view().BackgroundViewportOffset();
  const std::uint64_t epoch = view().ScrollGeometryEpoch();

  EnterOk();
  EXPECT_TRUE(view().DemoActive());
  EXPECT_EQ(view().DemoTransitionGeneration(), 1U);
  // Entering must advance the epoch, so scroll geometry measured before it can be told from the
  // demo's.
  EXPECT_GT(view().ScrollGeometryEpoch(), epoch);
  // The demo works on copies under identities of their own.
  const std::regex demoIdentity("local-demo:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  // The page must be another object with another identity, yet carry the same contents, as the
  // click count of 3 shows.
  ASSERT_NE(view().UpperInstance(), upper);
  EXPECT_TRUE(std::regex_match(view().UpperInstance()->identity, demoIdentity)) << view().UpperInstance()->identity;
  EXPECT_TRUE(std::regex_match(view().LowerInstance()->identity, demoIdentity));
  EXPECT_TRUE(std::regex_match(view().RetainedInstances().at(0)->identity, demoIdentity));
  EXPECT_EQ(view().UpperInstance()->clickCount, 3);
  EXPECT_EQ(Status(), "演示已开启 · 从后台选择应用");
  // The number is the generation of this entry, so a source identity from the normal workspace
  // cannot match one from the demo.
  EXPECT_EQ(view().SourceIdentity("app:notes"), "demo-entry:1:notes");

  // The demo closes a page, changes another, reorders the list and tilts the single page.
  view().UpperInstance()->clickCount = 9;
  // The order matters: the lower page moves up before its slot is emptied. The demo is left with
  // one page where the user had two.
  view().upper = view().lower;
  view().lower = nullptr;
  view().retainedInstances.clear();
  view().tiltedSingle = true;
  ASSERT_TRUE(view().TryConfigureBackgroundOrder({"calendar"}, true));
  // The count covers the whole test, so the order configured before entry must not have been saved
  // either.
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 0) << "no order is saved in demo mode";

  TakeEvents();
  ASSERT_TRUE(view().ExitDemoMode());
  // The closing message comes before the exited one, and no other message may appear between them.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"demo-closing", "demo-exited"}));
  EXPECT_FALSE(view().DemoActive());
  EXPECT_EQ(view().DemoTransitionGeneration(), 2U);
  EXPECT_EQ(Status(), "已退出演示 · 原工作台已恢复");
  ASSERT_NE(view().UpperInstance(), nullptr);
  ASSERT_NE(view().LowerInstance(), nullptr);
  // Pages are compared by identity and contents, which leaves open whether leaving returns the
  // same objects or rebuilt ones.
  EXPECT_EQ(view().UpperInstance()->identity, upper->identity);
  // The demo set its copy to 9; 3 shows that the change never reached the saved page.
  EXPECT_EQ(view().UpperInstance()->clickCount, 3);
  EXPECT_FLOAT_EQ(view().UpperInstance()->scrollPosition, 0.4F);
  EXPECT_EQ(view().LowerInstance()->identity, lower->identity);
  EXPECT_TRUE(view().LowerInstance()->taskDone);
  EXPECT_EQ(Identities(view().RetainedInstances()), std::vector<std::string>{retained->identity});
  EXPECT_FLOAT_EQ(view().RetainedInstances()[0]->scrollPosition, 0.7F);
  // The demo tilted its single page, and that flag must not leak into the restored pair.
  EXPECT_FALSE(view().IsSingleTilted());
  EXPECT_EQ(view().BackgroundAppOrder(), order);
  EXPECT_FLOAT_EQ(view().background.PixelOffset(), pixels);
  EXPECT_EQ(view().BackgroundViewportOffset(), cards);
  EXPECT_EQ(view().SourceIdentity("app:notes"), "local-entry:notes");

  // Another round starts from the restored workspace; the reason is the status shown.
  EnterOk();
  ASSERT_TRUE(view().ExitDemoMode("检查已结束 · 原工作台已恢复"));
  // Two full rounds make four transitions: enter 1, leave 2, enter 3, leave 4.
  EXPECT_EQ(view().DemoTransitionGeneration(), 4U);
  EXPECT_EQ(Status(), "检查已结束 · 原工作台已恢复");
  EXPECT_EQ(view().UpperInstance()->identity, upper->identity);
}

TEST_F(DemoModeTest, EnteringCancelsADragAndAnOpenPickerAndClearsTheRing) {
  view().SetDrag("app:codex", view().SourceWorldCenter("surface:empty-workspace"), 1.0F);
  // Without a drag really in progress the checks after entry would pass for no reason.
  ASSERT_TRUE(view().IsDragging());
  EnterOk();
  EXPECT_FALSE(view().IsDragging());
  EXPECT_FALSE(view().dragPanel->rect->gameObject()->activeSelf());
  auto events = TakeEvents();
  // Searched for instead of compared as a full list, because starting the drag may have sent
  // messages of its own.
  EXPECT_NE(std::find(events.begin(), events.end(), "cancel:app:codex"), events.end());
  // Back to the normal workspace, since a second entry from within the demo would do nothing and
  // cancel nothing.
  ASSERT_TRUE(view().ExitDemoMode());

  std::string failure;
  ASSERT_TRUE(view().picker.Begin("run/picker/1", "slot:empty", 1, 1, 1, failure)) << failure;
  // Drops the messages from leaving the demo and opening the picker, so the exact list at the end
  // starts with the next entry.
  TakeEvents();
  const engine::Pose head(Vector3(0.0F, 0.0F, -0.5F), engine::Quaternion::identity);
  const AttachmentProgressRingFrame frame(AttachmentProgressRoute::Nearfield, GestureHand::Right, "app:notes",
                                          "palm:right:app:notes:1", 0.6, true, false);
  ASSERT_TRUE(view().PresentAttachmentProgress(frame, head, 1.0));
  ASSERT_TRUE(view().UpdateAttachmentProgressPose(head, 1.0));
  // The ring has to be presented, posed and visible first; only then does its absence after entry
  // show that entry cleared it.
  ASSERT_TRUE(view().AttachmentProgressVisible());
  EnterOk();
  EXPECT_FALSE(view().picker.IsOpen());
  EXPECT_FALSE(view().safariPickerPanel->rect->gameObject()->activeSelf());
  EXPECT_FALSE(view().IsAnimating()) << "no slide-out outlives the entry";
  EXPECT_FALSE(view().AttachmentProgressVisible());
  // The picker's cancellation falls between opening and entered, so a listener hears of it before
  // the demo is announced as running.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"demo-opening", "safari-picker-cancel:run/picker/1", "demo-entered"}));
}

TEST_F(DemoModeTest, TheStatusWingBecomesTheNotificationPanelAndComesBack) {
  const auto end = Button("button:end");
  const auto entry = Button("button:demo");
  ASSERT_NE(end, nullptr);
  ASSERT_NE(entry, nullptr);
  // Bounds and font size are recorded before entry, because leaving must bring back exactly these
  // and not some default.
  const auto endBounds = OxuMockWorkspaceView::LocalBounds(end->rect);
  const int clockSize = view().clockLabel->fontSize();
  EXPECT_EQ(entry->title->text(), "演示");

  EnterOk();
  const auto notification = view().demo.Notification();
  ASSERT_TRUE(notification);
  // Checked through the hierarchy, so an inactive parent would fail this too.
  EXPECT_TRUE(notification->Root()->gameObject()->activeInHierarchy());
  EXPECT_EQ(notification->CurrentRegion(), engine::Rect(-138.0F, -36.0F, 276.0F, 110.0F));
  EXPECT_FALSE(view().clockLabel->gameObject()->activeSelf()) << "the wing's own clock gives way";
  // The end button shrinks to fit above the panel: the region's top is at -36 + 110 = 74 and the
  // button starts at 78. Their right edges meet at 138, from 68 + 70 and -138 + 276.
  EXPECT_EQ(OxuMockWorkspaceView::LocalBounds(end->rect), engine::Rect(68.0F, 78.0F, 70.0F, 22.0F));
  EXPECT_EQ(end->title->fontSize(), 10);
  EXPECT_EQ(view().modeLabel->text(), "演示模式");
  EXPECT_EQ(entry->title->text(), "退出");
  EXPECT_EQ(entry->baseColor, engine::Color(0.08F, 0.38F, 0.30F, 0.98F));
  // The music buttons are touch surfaces; a tap plays.
  bool registered = false;
  // Being listed is not enough: a surface counts only if it is active as well.
  for (const auto& info : view().InteractionSurfaces()) registered |= info->key == "button:demo-music-play" && info->active;
  EXPECT_TRUE(registered);
  EXPECT_TRUE(view().Activate("button:demo-music-play"));
  EXPECT_TRUE(notification->IsPlaying());

  // The same control leaves with the user's reason.
  EXPECT_TRUE(view().Activate("button:demo"));
  EXPECT_FALSE(view().DemoActive());
  // Leaving through the button gives its own reason, which replaces the default status of a plain
  // exit.
  EXPECT_EQ(Status(), "用户退出演示");
  EXPECT_FALSE(notification->Root()->gameObject()->activeSelf());
  // The panel object outlives the demo but is hidden, and playback stops with it, so no track runs
  // on unseen.
  EXPECT_FALSE(notification->IsPlaying());
  EXPECT_TRUE(view().clockLabel->gameObject()->activeSelf());
  EXPECT_EQ(view().clockLabel->fontSize(), clockSize);
  EXPECT_EQ(OxuMockWorkspaceView::LocalBounds(end->rect), endBounds);
  EXPECT_EQ(end->title->fontSize(), 12);
  EXPECT_EQ(view().modeLabel->text(), "本地 Mock 内容");
  EXPECT_EQ(entry->title->text(), "演示");
  EXPECT_FALSE(view().Activate("button:demo-music-play")) << "the player answers only in demo mode";
}

TEST_F(DemoModeTest, PagesShowDocumentsAndCardsShowThumbnailsOnlyInDemoMode) {
  auto page = Place("safari");
  page->sourceTabId = "tab-reading";
  page->navigationIndex = 0;
  // A reference to the view's own panel, which is read both in the demo and after it.
  const SurfacePtr& panel = view().upperPanel;
  const SurfacePtr codex = view().BackgroundModule("codex");
  ASSERT_NE(codex, nullptr);
  // Kept so that leaving can be checked to restore the text as well as its visibility.
  const std::string subtitle = codex->detail->text();

  EnterOk();
  const auto document = view().demo.ActiveDocument(panel);
  ASSERT_TRUE(document.has_value());
  // The view must report the document's viewport as the page's content viewport while the demo is
  // on.
  EXPECT_EQ(view().ContentViewport(panel), document->viewport);
  EXPECT_FALSE(panel->detail->gameObject()->activeSelf());
  // The reading tab's page shows the chapter index whatever its own index.
  const auto content = panel->viewport->gameObject()->GetComponent<OxuDemoContentView>();
  ASSERT_TRUE(content);
  EXPECT_EQ(content->VisualBodyImage()->texture(), OxuDemoVisualAssets::Get("safari", 1).Body);
  EXPECT_EQ(panel->footer->text(), "");
  const auto thumbnail = codex->rect->gameObject()->GetComponentInChildren<engine::RawImage>();
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->texture(), OxuDemoVisualAssets::GetThumbnail("codex", 0));
  EXPECT_FALSE(codex->detail->gameObject()->activeSelf());
  // The same size that the thumbnail layout gives a card that is not hovered.
  EXPECT_EQ(codex->title->fontSize(), 14);
  EXPECT_FALSE(view().Activate("slot:single")) << "a tap on demo content changes nothing";

  ASSERT_TRUE(view().ExitDemoMode());
  EXPECT_FALSE(view().demo.ActiveDocument(panel).has_value());
  EXPECT_TRUE(panel->detail->gameObject()->activeSelf());
  // The picture created for the card stays in place and is only switched off, so the reference
  // taken during the demo is still usable here.
  EXPECT_FALSE(thumbnail->gameObject()->activeSelf());
  EXPECT_TRUE(codex->detail->gameObject()->activeSelf());
  EXPECT_EQ(codex->detail->text(), subtitle);
}

}  // namespace
}  // namespace oxu
