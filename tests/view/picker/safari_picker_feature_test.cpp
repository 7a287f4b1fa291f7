/*
 * Checks the Safari tab picker both through its feature object and through the workspace view that
 * holds its panel, cards, close button and preview. The tests open a transaction, let its slide
 * settle, then scroll, hover, touch, activate or cancel, and compare failure codes, published
 * events and the keys and texts on the surfaces. A transaction is tied to a revision and an epoch,
 * and a selection commits when Activate is given the same pair that Begin received. Published
 * events gather in one list, which tests drain just before the step under study so that earlier
 * events don't mix in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"
#include "view/picker/safari_picker_feature.h"
#include "view/surfaces/interaction_keys.h"

namespace oxu {
namespace {

using engine::Vector3;

// Runs on an initialized and calibrated view and records what that view publishes. Tests place
// pages first where the target needs them, because the valid slot targets depend on how many pages
// are shown.
class SafariPickerTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    // Subscribing after Calibrate keeps anything published during calibration out of events_. The
    // texts are stored in the order they are published, which the event-order tests rely on.
    view().LocalInteraction.Subscribe([this](const std::string& text) { events_.push_back(text); });
  }
  OxuSafariPickerFeature& picker() { return view().picker; }
  // Opens a transaction and lets its slide finish.
  void Open(const std::string& id, const std::string& target, int direction = 0) {
    std::string failure;
    // The fixture's revision and epoch are passed here, so a later Activate with the same two
    // members matches the context. A failed ASSERT leaves this helper but not the test that called
    // it.
    ASSERT_TRUE(picker().Begin(id, target, revision_, epoch_, direction, failure)) << failure;
    Settle();
  }
  // Steps the engine at 60 frames per second for at most 60 frames, so an animation has one
  // simulated second to end. It stops early once nothing moves, and fails if the second was not
  // enough.
  void Settle() {
    for (int frame = 0; frame < 60 && view().IsAnimating(); ++frame) engine().Step(1.0 / 60.0);
    ASSERT_FALSE(view().IsAnimating());
  }
  // Needs an open picker, because Snapshot gives null after a close and is dereferenced here. For
  // transaction "t/1" the result is "picker:t/1", the start of the picker's close and tab keys.
  std::string Prefix() { return "picker:" + view().picker.Snapshot()->transactionId; }
  // The index is the card's place in the row, not the tab's place in the list. With a browse
  // offset of 1, Card(0) shows the second tab.
  const SurfacePtr& Card(int i) { return view().safariTabCards[static_cast<std::size_t>(i)]; }
  // The exchange leaves the list empty, so the next call returns just what was published in
  // between.
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

  // Both values are nonzero because Begin refuses a zero revision or a zero epoch.
  std::uint64_t revision_ = 4;
  std::uint64_t epoch_ = 2;
  std::vector<std::string> events_;
};

TEST_F(SafariPickerTest, OpeningRefusesBadContextsAndReusedTransactions) {
  Place("notes");
  struct Case {
    std::string id;
    std::string target;
    std::uint64_t revision;
    std::uint64_t epoch;
    std::string code;
  };
  // Each row spoils one argument of a call that would otherwise open: the revision, the epoch, a
  // blank id, then a target that the current layout lacks.
  const Case cases[] = {
      {"run/picker/1", "slot:replace", 0, 2, "INVALID_PICKER_CONTEXT"},
      {"run/picker/1", "slot:replace", 4, 0, "INVALID_PICKER_CONTEXT"},
      {"  ", "slot:replace", 4, 2, "INVALID_PICKER_CONTEXT"},
      {"run/picker/1", "slot:upper", 4, 2, "INVALID_PICKER_CONTEXT"},  // one page: no upper slot
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(picker().Begin(c.id, c.target, c.revision, c.epoch, 0, failure)) << c.id << c.target;
    EXPECT_EQ(failure, c.code);
  }
  EXPECT_FALSE(picker().IsOpen());

  Open("run/picker/1", "slot:replace");
  // Cancelling ends the transaction but doesn't free its id, which the reuse check below depends
  // on.
  picker().Cancel("");
  Open("run/picker/2", "slot:add-lower");
  std::string failure;
  // Context and target are valid here, so the id alone causes the refusal. It is refused although
  // another transaction has been opened since, so remembering just the latest id would not be
  // enough.
  EXPECT_FALSE(picker().Begin("run/picker/1", "slot:replace", revision_, epoch_, 0, failure));
  EXPECT_EQ(failure, "PICKER_TRANSACTION_REUSED");
  ASSERT_TRUE(picker().IsOpen());
  // A refused Begin must leave the open transaction as it was: its id, its target, the close key
  // built from the id, and the title chosen for the target.
  EXPECT_EQ(picker().Snapshot()->transactionId, "run/picker/2");
  EXPECT_EQ(picker().Snapshot()->targetKey, "slot:add-lower");
  EXPECT_EQ(view().safariClose->key, "picker:run/picker/2:close");
  EXPECT_EQ(view().safariPickerPanel->title->text(), "Safari 选页 · 新增下窗");
}

TEST_F(SafariPickerTest, OverTwoPagesTheUpperTargetRestsHigher) {
  Place("notes");
  Place("codex", true);
  Open("t/1", "slot:upper");
  const float upper = view().safariPickerPanel->rect->localPosition().y;
  // Begins while t/1 is still open, so this also shows that a new id may take over from an open
  // transaction without a Cancel.
  Open("t/2", "slot:lower");
  const float lower = view().safariPickerPanel->rect->localPosition().y;
  // The lower target rests 0.085 below the configured centre and the two rest 0.17 apart, which
  // puts the upper one 0.085 above the centre.
  EXPECT_NEAR(upper - lower, 0.17F, 1e-6F);
  EXPECT_NEAR(lower, view().Geometry().safariPickerCenter.y - 0.085F, 1e-6F);
}

TEST_F(SafariPickerTest, BrowsingStepsWithinTheTabsAndCarriesPartSteps) {
  Open("t/1", "slot:empty");
  const float step = view().Geometry().safariBrowseStepMetres;
  const std::string logical = Prefix();
  // Drops the events of opening, so the list compared at the end holds just what scrolling
  // published.
  TakeEvents();
  EXPECT_FALSE(picker().ApplyScrollDelta(logical, -step)) << "nothing before the first tab";
  // Two pushes of 0.6 steps add up to 1.2. The first moves nothing but is carried, and the second
  // crosses one whole tab.
  EXPECT_FALSE(picker().ApplyScrollDelta(logical, 0.6F * step));
  EXPECT_TRUE(picker().ApplyScrollDelta(logical, 0.6F * step));
  EXPECT_EQ(picker().Offset(), 1);
  EXPECT_EQ(picker().Snapshot()->previewTabId, "tab-notes");  // the second card's tab
  EXPECT_EQ(Card(0)->key, logical + ":tab:tab-codex");
  // Six tabs on four cards leave 6 - 4 = 2 as the largest offset, so ten further steps stop at 2
  // and still count as a move.
  EXPECT_TRUE(picker().ApplyScrollDelta(logical, 10.0F * step));
  EXPECT_EQ(picker().Offset(), 2);
  EXPECT_FALSE(picker().ApplyScrollDelta(logical, step)) << "the last four tabs are shown";
  EXPECT_EQ(Card(3)->key, logical + ":tab:tab-calendar");
  // The footer counts tabs from 1: offset 2 with four cards shows tabs 3 to 6 of 6.
  EXPECT_EQ(view().safariPickerPanel->footer->text(), "3–6 / 6 · 横向浏览，触击才替换 · 本地 Mock");
  // At offset 2 a backward step would be possible, so the refusal comes from the foreign key and
  // not from an edge.
  EXPECT_FALSE(picker().ApplyScrollDelta("picker:other", -step));
  // Refused and merely carried deltas publish nothing. The ten-step push publishes a single event
  // with the offset it ended on, not one for each tab passed.
  const std::vector<std::string> expected{"safari-picker-scroll:t/1:1", "safari-picker-scroll:t/1:2"};
  EXPECT_EQ(TakeEvents(), expected);
  ScrollViewportInfo info;
  ASSERT_TRUE(view().TryGetScrollViewport(logical, info));
  EXPECT_EQ(info.logicalKey, logical);
  // The tab spacing is in panel units of a millimetre, hence the factor 0.001. The offset is two
  // whole tabs, without any carried part step.
  EXPECT_NEAR(info.offsetMetres, 2.0F * view().Geometry().safariTabSpacing * 0.001F, 1e-6F);
}

TEST_F(SafariPickerTest, TheTabWithoutAPreviewSaysSoAndCanStillBeOpened) {
  Open("t/1", "slot:empty");
  ASSERT_TRUE(picker().ApplyScrollDelta(Prefix(), view().Geometry().safariBrowseStepMetres));
  const SurfacePtr& card = Card(2);  // tabs 1..4 shown, tab 3 has no preview
  EXPECT_EQ(card->key, Prefix() + ":tab:tab-no-preview");
  EXPECT_EQ(card->detail->text(), "暂无缓存预览\n标题与图标仍可选择");
  EXPECT_EQ(card->footer->text(), "无预览 · 本地测试数据");
  EXPECT_EQ(card->title->text(), "页  没有缓存的页面");
  TakeEvents();
  ASSERT_TRUE(picker().Hover(card->key));
  // The second hover on the same card succeeds again but publishes no second event, as the single
  // expected event below shows.
  ASSERT_TRUE(picker().Hover(card->key));
  EXPECT_EQ(view().safariPreview->detail->text(), "暂无缓存预览：选择后打开新的独立本地页面");
  EXPECT_EQ(view().safariPreview->title->text(), "页  没有缓存的页面 · 仅预览");
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"safari-preview:t/1:tab-no-preview"});
  // The hovered card's key becomes the previewed one, so hovering moves the preview without any
  // selection.
  EXPECT_EQ(picker().PreviewedTabKey().value_or(""), card->key);

  bool committed = false;
  std::string failure;
  // A missing preview is no obstacle to a selection: the new page takes its address from the tab
  // itself.
  ASSERT_TRUE(picker().Activate(card->key, revision_, epoch_, committed, failure)) << failure;
  EXPECT_TRUE(committed);
  ASSERT_TRUE(view().upper);
  EXPECT_EQ(view().upper->appId, "safari");
  EXPECT_EQ(view().upper->pageUrl.value_or(""), "mock://uncached");
}

TEST_F(SafariPickerTest, ASelectionReplacesTheSinglePageInEventOrder) {
  const auto old = Place("notes");
  Open("t/1", "slot:replace");
  // The key is copied before Activate, which closes the picker that the card belongs to.
  const std::string key = Card(0)->key;
  TakeEvents();
  bool committed = false;
  std::string failure;
  ASSERT_TRUE(picker().Activate(key, revision_, epoch_, committed, failure)) << failure;
  EXPECT_FALSE(picker().IsOpen());
  const auto events = TakeEvents();
  ASSERT_EQ(events.size(), 3U);
  // The picker closes before the new page is placed, and the selection is announced last because
  // its text includes the identity of the page just created.
  EXPECT_EQ(events[0], "safari-picker-cancel:t/1");
  EXPECT_EQ(events[1], "place:safari:slot:replace");
  EXPECT_EQ(events[2], "safari-selected:t/1:tab-workspace:" + view().upper->identity);
  EXPECT_EQ(view().upper->sourceTabId.value_or(""), "tab-workspace");
  // The replaced page isn't discarded: the same instance moves to the retained list.
  ASSERT_EQ(view().RetainedInstances().size(), 1U);
  EXPECT_EQ(view().RetainedInstances()[0], old);

  // Another Safari page may follow while one is shown.
  Settle();
  Open("t/2", "slot:add-lower");
  // The add-lower target fills the free lower place and leaves the page above where it is, even
  // though both then belong to the same app.
  ASSERT_TRUE(picker().Activate(Card(1)->key, revision_, epoch_, committed, failure)) << failure;
  ASSERT_TRUE(view().lower);
  EXPECT_EQ(view().lower->appId, "safari");
}

TEST_F(SafariPickerTest, AChangedWorkspaceRefusesTheSelectionAndClosesThePicker) {
  const auto page = Place("notes");
  struct Case {
    std::string name;
    std::uint64_t revision;
    std::uint64_t epoch;
    std::string key;
    std::string code;
    bool staysOpen;
  };
  // The rows fall in two groups. A wrong key leaves the picker open so that another card can still
  // be chosen, while a changed revision or epoch closes it, since the workspace it was opened for
  // has moved on.
  const Case cases[] = {
      {"stale key", 4, 2, "picker:t/0:tab:tab-codex", "PICKER_KEY_STALE", true},
      {"unknown tab", 4, 2, ":tab:tab-elsewhere", "PICKER_TAB_UNAVAILABLE", true},
      {"revision advanced", 5, 2, ":tab:tab-codex", "PICKER_CONTEXT_CHANGED", false},
      {"epoch advanced", 4, 3, ":tab:tab-codex", "PICKER_CONTEXT_CHANGED", false},
  };
  int opened = 0;
  for (const Case& c : cases) {
    // Each row needs a new id, because a used one is refused even after its transaction has
    // closed.
    Open("t/" + std::to_string(++opened), "slot:replace");
    // A key starting with a colon is completed with the current prefix, as the id differs from row
    // to row. The stale row brings its full key, whose t/0 matches none of the opened
    // transactions.
    const std::string key = c.key.front() == ':' ? Prefix() + c.key : c.key;
    // Starting from true proves that a refusal clears the flag instead of leaving it untouched.
    bool committed = true;
    std::string failure;
    EXPECT_FALSE(picker().Activate(key, c.revision, c.epoch, committed, failure)) << c.name;
    EXPECT_EQ(failure, c.code) << c.name;
    EXPECT_FALSE(committed);
    EXPECT_EQ(picker().IsOpen(), c.staysOpen) << c.name;
    EXPECT_EQ(view().upper, page) << c.name;
    // Closes the rows that stayed open; for the others the picker is closed already and the call
    // has to be harmless.
    picker().Cancel("");
    Settle();
  }
  bool committed = true;
  std::string failure;
  // With no transaction open, the failure names the closed picker before the key is judged as
  // stale.
  EXPECT_FALSE(picker().Activate("picker:t/1:close", 4, 2, committed, failure));
  EXPECT_EQ(failure, "PICKER_NOT_ACTIVE");
  Open("t/9", "slot:replace");
  // The close key is handled with success but commits nothing, so callers must read committed, not
  // the return value, to learn whether a page was placed.
  ASSERT_TRUE(picker().Activate(Prefix() + ":close", 4, 2, committed, failure));
  EXPECT_FALSE(committed);
  EXPECT_FALSE(picker().IsOpen());
}

// Occlusion is a slab along the panel's forward axis, bounded in depth on both sides and by the
// panel's outline, so the probes leave it behind, in front and sideways.
TEST_F(SafariPickerTest, TheOpenPickerHidesTheSlabDownToThePagesBackPlane) {
  Place("notes");
  Open("t/1", "slot:replace");
  const auto panel = view().safariPickerPanel->rect->transform();
  const Vector3 forward = panel->forward();  // away from the user
  const Vector3 centre = panel->TransformPoint(Vector3(0.0F, -58.0F, 0.0F));
  EXPECT_TRUE(picker().Occludes(centre));
  // The page sits about 0.15 m behind the picker.
  EXPECT_TRUE(picker().Occludes(centre + forward * 0.15F));
  EXPECT_FALSE(picker().Occludes(centre + forward * 0.3F));
  EXPECT_FALSE(picker().Occludes(centre - forward * 0.2F)) << "well in front of the cards";
  EXPECT_FALSE(picker().Occludes(panel->TransformPoint(Vector3(400.0F, 0.0F, 0.0F)))) << "beside the panel";
  // The view's own query has to agree with the feature for the same point.
  EXPECT_TRUE(view().IsSafariPickerOccluding(centre));
}

TEST_F(SafariPickerTest, ContactPrefersTheCloseButtonThenTheNearestCard) {
  Open("t/1", "slot:empty");
  const Vector3 close = view().safariClose->rect->transform()->position();
  EXPECT_EQ(picker().ContactSource(close, 0.025F).value_or(""), Prefix() + ":close");
  const Vector3 card = Card(1)->rect->transform()->position();
  EXPECT_EQ(picker().ContactSource(card, 0.025F).value_or(""), Card(1)->key);
  // Uncapped, a tolerance of 5 m would also reach the close button, which takes precedence, so
  // getting the card back proves the cap.
  EXPECT_EQ(picker().ContactSource(card, 5.0F).value_or(""), Card(1)->key) << "the tolerance is capped";
  // ContactKey is compared by address: it returns a pointer to the surface's own key string, not
  // to a copy.
  EXPECT_EQ(picker().ContactKey(card, 0.025F), &Card(1)->key);
  EXPECT_EQ(picker().ContactKey(close, 0.025F), &view().safariClose->key);
  // With the settings open, a point that touched a card a moment ago no longer counts as contact
  // in either query.
  view().settingsOpen = true;
  EXPECT_FALSE(picker().ContactSource(card, 0.025F));
  EXPECT_EQ(picker().ContactKey(card, 0.025F), nullptr);
}

// The picker keeps its key prefix with the transaction and compares keys against it in place.
// Through a hover, a close and a reopen under an id that the old one starts, every key query must
// answer as the keys built afresh from the open transaction do.
TEST_F(SafariPickerTest, KeyQueriesFollowTheOpenTransaction) {
  // Builds the expected answers from Snapshot and plain string joins, independently of the prefix
  // the picker keeps. With no open transaction the prefix is empty and the positive answers below
  // must all turn false.
  const auto check = [&](const std::string& state, const std::vector<std::string>& keys) {
    SCOPED_TRACE(state);
    const SafariPickerSnapshot* open = picker().Snapshot();
    const std::string prefix = open ? "picker:" + open->transactionId : std::string();
    EXPECT_EQ(picker().Prefix(), prefix);
    const std::optional<std::string> previewed = picker().PreviewedTabKey();
    for (const std::string& key : keys) {
      SCOPED_TRACE(key);
      EXPECT_EQ(picker().IsPreviewedTab(key), previewed && *previewed == key);
      // rfind with position 0 tests for a leading match. The ":tab:" part is included so that t/1
      // doesn't claim the keys of t/10.
      const bool onTab = open && key.rfind(prefix + ":tab:", 0) == 0;
      // A tab key belongs to the row by its form alone, so the first tab's key with an extra "x"
      // still finds the row viewport, though no card carries it.
      const bool row = open && (key == prefix || key == InteractionKeys::SurfaceSafariPreview || onTab);
      const auto viewport = picker().TabRowViewport(key);
      ASSERT_EQ(viewport.has_value(), row);
      if (viewport) {
        EXPECT_EQ(viewport->logicalKey, prefix);
      }
      bool shownCard = false;
      for (int i = 0; i < OxuSafariPickerFeature::CardCount; ++i) shownCard = shownCard || (open && Card(i)->key == key);
      const MockTab* tab = nullptr;
      SurfacePtr card;
      // Resolving a tab asks for more than the form: one of the shown cards must carry exactly
      // this key.
      EXPECT_EQ(picker().TryPickerTab(key, tab, card), onTab && shownCard);
      // A ray source identity is the key itself for the picker's own keys and its known tabs.
      const bool own = open && (key == prefix || key == prefix + ":close" || picker().IsKnownTab(key));
      std::string identity;
      if (key.rfind("picker:", 0) == 0) {
        EXPECT_EQ(view().TryGetRaySourceIdentity(key, identity), own);
        if (own) {
          EXPECT_EQ(identity, key);
        }
      }
      std::string logical;
      OxuMockWorkspaceView::RectRef frame;
      // Keys that resolve to no surface are passed over here. Those that do must name the whole
      // row as what scrolls, not the single card.
      if (view().TryGetScrollSurface(key, logical, frame) && open &&
          (onTab || key == InteractionKeys::SurfaceSafariPreview)) {
        EXPECT_EQ(logical, prefix);
      }
    }
  };
  Open("t/1", "slot:empty");
  const std::string firstTab = Card(0)->key;
  const std::string secondTab = Card(1)->key;
  // Mixes real keys with near misses: close with a letter too many or too few, a missing colon, a
  // tab id with a letter added, and the keys of t/10, whose id begins with t/1.
  const std::vector<std::string> keys{firstTab,
                                      secondTab,
                                      "picker:t/1",
                                      "picker:t/1:close",
                                      "picker:t/1:closed",
                                      "picker:t/1:clos",
                                      "picker:t/1tab:tab-codex",
                                      firstTab + "x",
                                      "picker:t/10",
                                      "picker:t/10:tab:tab-codex",
                                      "picker:t/10:tab:tab-notes",
                                      std::string(InteractionKeys::SurfaceSafariPreview)};
  check("opened", keys);
  ASSERT_TRUE(picker().Hover(secondTab));
  check("second tab hovered", keys);
  picker().Cancel("");
  check("closed", keys);
  // The keys of t/1 must now fail and those of t/10 match, although "picker:t/1" is still a
  // leading part of the new prefix.
  Open("t/10", "slot:empty");
  check("reopened under a longer id", keys);
  // At offset 0 the second card shows tab-codex, so the hovered key is one already in the list.
  ASSERT_TRUE(picker().Hover(Card(1)->key));
  check("reopened and hovered", keys);
}

TEST_F(SafariPickerTest, RequestsComeFromTheTabsButtonAndSwipesFromASafariPage) {
  const auto page = Place("safari");
  std::string identity;
  // A lone page answers to slot:single; slot:upper exists just in the dual layout, even though the
  // page is stored as the upper one.
  ASSERT_TRUE(picker().TryGetInstanceIdentity("slot:single", identity));
  EXPECT_EQ(identity, page->identity);
  EXPECT_FALSE(picker().TryGetInstanceIdentity("slot:upper", identity));

  std::string target;
  int direction = 0;
  const std::string tabs = view().upperPanel->safariTag->key;
  ASSERT_EQ(tabs, "button:safari-tabs:single");
  // The request needs the button's key together with the identity of the page it sits on. Another
  // identity is refused below, so a press can't act on a page that has since been replaced.
  ASSERT_TRUE(picker().TryGetRequest(tabs, page->identity, target, direction));
  EXPECT_EQ(target, "slot:replace");
  EXPECT_EQ(direction, -1);
  EXPECT_FALSE(picker().TryGetRequest(tabs, "local-mock:other", target, direction));

  const auto panel = view().upperPanel->rect->transform();
  engine::Ref<engine::RectTransform> surface;
  // The half of the page where the gesture starts sets the direction: 50 units above the centre
  // gives -1, and 50 below gives 1.
  ASSERT_TRUE(picker().TryGetGestureStart("slot:single", panel->TransformPoint(Vector3(0.0F, 50.0F, 0.0F)), identity,
                                          direction, surface));
  EXPECT_EQ(direction, -1);
  ASSERT_TRUE(picker().TryGetGestureStart("slot:single", panel->TransformPoint(Vector3(0.0F, -50.0F, 0.0F)),
                                          identity, direction, surface));
  EXPECT_EQ(direction, 1);
  EXPECT_FALSE(picker().TryGetGestureStart("slot:single", panel->TransformPoint(Vector3(0.0F, 0.0F, -40.0F)),
                                           identity, direction, surface))
      << "4 cm in front of the page";
}

}  // namespace
}  // namespace oxu
