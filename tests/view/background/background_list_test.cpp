// The background list: its stored order and how a bad one is refused, reorders by a drop into a
// gap, paging, locating a card, and a failing preference store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/player_prefs.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::PlayerPrefs;
using engine::Vector3;
using Order = std::vector<std::string>;

// Must equal the key the view uses by default: the tests write a stored order under it directly
// and read back what the view saved there.
constexpr const char* kKey = "Oxu.Mock.BackgroundOrder.v1";
// The order the view starts with when nothing valid is stored. The row numbers and expected lists
// in the tests below are counted from it, so safari is row 0 and calendar row 6.
const Order kDefinition = {"safari", "codex", "wechat", "notes", "tasks", "files", "calendar"};

// Gives each test a folder of its own, named after the test, as the persistent data path.
// Preferences and the data path are static state shared by the whole process, so the destructor
// has to put both back.
class BackgroundListTest : public ::testing::Test, protected testing::ViewFixture {
 protected:
  BackgroundListTest()
      : folder_(std::filesystem::path(::testing::TempDir()) /
                ("oxu-background-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    // Leftovers of a run that did not reach the destructor would otherwise be there when this test
    // starts.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Application::set_persistentDataPath(folder_.string());
    // Comes after the path change, so that values held from an earlier folder do not carry over
    // into this test.
    PlayerPrefs::Reload();
  }
  ~BackgroundListTest() override {
    // A save fault set by a test would outlive it and make saves in later tests throw.
    PlayerPrefs::ClearFaults();
    engine::Application::RestoreDefaults();
    PlayerPrefs::Reload();
    std::filesystem::remove_all(folder_);
  }

  // The stored order has to be written before Initialize, because that is when the view loads it.
  // Without an argument the preferences stay as they are, so a test may also write the key itself
  // first.
  void Start(const std::optional<std::string>& stored = std::nullopt) {
    if (stored) {
      PlayerPrefs::SetString(kKey, *stored);
      PlayerPrefs::Save();
    }
    view().Initialize(testing::KeyboardFont());
    view().SetCalibration(true, true, true, 1.0F);
  }
  std::string Stored() { return PlayerPrefs::GetString(kKey); }
  // Holds an application card over an insertion target and drops it there.
  bool Reorder(const std::string& appId, const std::string& target) {
    // The drag is started before the target is looked up, then moved onto the point the target
    // reports. A target that gives no interaction point returns false, and nothing is dropped.
    Vector3 point;
    Vector3 normal;
    const std::string source = "app:" + appId;
    view().SetDrag(source, view().transform()->position(), 1.0F);
    if (!view().TryGetInteractionPoint(target, point, normal)) return false;
    view().SetDrag(source, point, 1.0F);
    // Checks that the drag itself finds the same target by position, so the commit below is one
    // that a real drop there could lead to.
    EXPECT_EQ(view().HighlightTarget(), target);
    return view().Commit(source, target);
  }

  std::filesystem::path folder_;
};

TEST_F(BackgroundListTest, AStoredOrderIsCompletedWithTheRestInDefinitionOrder) {
  Start(R"({"schemaVersion":1,"appIds":["calendar","safari"]})");
  // Only two of the seven ids were stored; the other five follow in the sequence they have in the
  // definition.
  EXPECT_EQ(view().BackgroundAppOrder(), (Order{"calendar", "safari", "codex", "wechat", "notes", "tasks", "files"}));
  EXPECT_FALSE(view().BackgroundOrderLoadFailure());
  // Completing the list does not count as a change, so nothing is saved.
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 0);
}

TEST_F(BackgroundListTest, ABadStoredOrderLeavesTheDefinitionOrderAndIsNotWrittenBack) {
  const struct {
    const char* stored;
    // The exact message expected, or null where only the end of the message is checked, as for
    // text that is not JSON at all.
    const char* failure;
  } cases[] = {
      {R"({"schemaVersion":1,"appIds":["calendar","nowhere"]})", "Invalid saved background order; current application definitions restored."},
      {R"({"schemaVersion":1,"appIds":["notes","notes"]})", "Invalid saved background order; current application definitions restored."},
      {R"({"schemaVersion":1,"appIds":["notes",""]})", "Invalid saved background order; current application definitions restored."},
      {R"({"schemaVersion":2,"appIds":["notes"]})", "Invalid saved background order; current application definitions restored."},
      {R"({"schemaVersion":1})", "Invalid saved background order; current application definitions restored."},
      {R"(not json)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetString(kKey, c.stored);
    // Loading happens in Initialize, so every case needs a new view.
    auto object = engine::GameObject::Create("WorkspaceRoot");
    auto view = object->AddComponent<OxuMockWorkspaceView>();
    view->Initialize(testing::KeyboardFont());
    EXPECT_EQ(view->BackgroundAppOrder(), kDefinition);
    // An assertion, because the optional is dereferenced right after it.
    ASSERT_TRUE(view->BackgroundOrderLoadFailure());
    if (c.failure) {
      EXPECT_EQ(*view->BackgroundOrderLoadFailure(), c.failure);
    } else {
      EXPECT_NE(view->BackgroundOrderLoadFailure()->find(": invalid saved background order."), std::string::npos);
    }
    // The refused text is still there: falling back to the definition does not overwrite what was
    // stored.
    EXPECT_EQ(Stored(), c.stored);
    engine::Object::Destroy(object);
  }
}

TEST_F(BackgroundListTest, ReordersMoveTheCardIntoTheGapAndAreSaved) {
  Start();
  // "files" before "codex": the list first shows rows 0..2, the gap above codex is its before-target.
  view().LocateBackgroundEntry("files");
  // Puts the list back at its top, where codex is row 1 and its gap can be aimed at.
  view().SetBackgroundPixelOffset(0.0F, false);
  EXPECT_TRUE(Reorder("files", "background:before:codex"));
  EXPECT_EQ(view().BackgroundAppOrder(), (Order{"safari", "files", "codex", "wechat", "notes", "tasks", "calendar"}));
  EXPECT_TRUE(view().LastBackgroundCommitChanged());
  // One drop that changes the order makes one revision and one save.
  EXPECT_EQ(view().BackgroundOrderRevision(), 1);
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 1);
  // Compared as text, so the field order, the lack of spaces and the presence of all seven ids are
  // part of what is checked.
  EXPECT_EQ(Stored(), R"({"schemaVersion":1,"appIds":["safari","files","codex","wechat","notes","tasks","calendar"]})");
}

TEST_F(BackgroundListTest, SafariAfterTheLastCardGoesToTheEnd) {
  Start();
  // The gap after the last card can only be aimed at when the end of the list is in view.
  view().SetBackgroundPixelOffset(view().BackgroundMaximumOffset(), false);
  EXPECT_TRUE(Reorder("safari", "background:after:calendar"));
  EXPECT_EQ(view().BackgroundAppOrder(), (Order{"codex", "wechat", "notes", "tasks", "files", "calendar", "safari"}));
}

TEST_F(BackgroundListTest, ADropIntoItsOwnGapChangesNothingButCommits) {
  Start();
  const std::uint64_t epoch = view().ScrollGeometryEpoch();
  // The commit reports success although nothing moves; LastBackgroundCommitChanged is what tells
  // the two outcomes apart.
  EXPECT_TRUE(Reorder("codex", "background:before:codex"));
  EXPECT_EQ(view().BackgroundAppOrder(), kDefinition);
  EXPECT_FALSE(view().LastBackgroundCommitChanged());
  EXPECT_EQ(view().BackgroundOrderRevision(), 0);
  EXPECT_EQ(view().ScrollGeometryEpoch(), epoch);
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 0);
}

TEST_F(BackgroundListTest, WithoutAKeyNothingIsReadOrWritten) {
  // Would put calendar first if it were read, so the unchanged order below proves that it was not.
  PlayerPrefs::SetString(kKey, R"({"schemaVersion":1,"appIds":["calendar"]})");
  // Has to come before Start: the last check shows that the same call throws once the view is
  // initialized.
  view().ConfigureBackgroundOrderPersistence("");
  Start();
  EXPECT_EQ(view().BackgroundAppOrder(), kDefinition);
  EXPECT_TRUE(view().TryConfigureBackgroundOrder({"tasks"}, true));
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 0);
  EXPECT_THROW(view().ConfigureBackgroundOrderPersistence(kKey), engine::InvalidOperationException);
}

TEST_F(BackgroundListTest, AFailingSaveKeepsTheOrderAndRecordsWhy) {
  Start();
  // Set after Start, so that only the save made by the next change fails.
  PlayerPrefs::SetFaults(engine::PreferenceFaults::OnSave([] { throw engine::IOException("disk full"); }));
  EXPECT_TRUE(view().TryConfigureBackgroundOrder({"tasks"}, true));
  EXPECT_EQ(view().BackgroundAppOrder().front(), "tasks");
  // Counts completed saves only; the failed attempt leaves it at 0.
  EXPECT_EQ(view().BackgroundOrderSaveCount(), 0);
  ASSERT_TRUE(view().background.SaveFailure());
  // The record holds the type of the exception, not its message "disk full".
  EXPECT_EQ(*view().background.SaveFailure(), "PREFERENCE_WRITE_FAILED:IOException");
}

TEST_F(BackgroundListTest, PagingStopsAtTheEndsAndTwoQuickPressesMoveTwoRows) {
  Start();
  view().ScrollBackground(-1);
  EXPECT_EQ(view().background.PixelOffset(), 0.0F) << "nothing above the first page";
  view().ScrollBackground(1);
  // Pressed with no tick in between: the second press has to add to the first one's goal, 0 to 1
  // to 2, and not start again from the offset still shown.
  view().ScrollBackground(1);
  // 0.4 seconds in all, enough for the scroll to come to rest.
  for (int i = 0; i < 20; ++i) view().Tick(0.02F);
  EXPECT_EQ(view().BackgroundViewportOffset(), 2);
  view().ScrollBackground(1);
  view().ScrollBackground(1);
  for (int i = 0; i < 20; ++i) view().Tick(0.02F);
  // The last possible top row: seven cards with three shown leave 7 - 3 = 4. The label counts from
  // one, hence 5–7.
  EXPECT_EQ(view().BackgroundViewportOffset(), 4);
  EXPECT_EQ(view().listLabel->text(), "5–7 / 7 个本地应用 · 连续滚动");
}

TEST_F(BackgroundListTest, LocatingACardShowsItInTheMiddleRowWherePossible) {
  Start();
  const struct {
    const char* app;
    // The expected top row, one above the card where the list allows it: tasks is row 4, so 3;
    // safari would need -1 and stays at 0; calendar would need 5 and stops at 4.
    int first;
  } cases[] = {{"safari", 0}, {"tasks", 3}, {"calendar", 4}};
  for (const auto& c : cases) {
    view().LocateBackgroundEntry(c.app);
    // Read without a tick, so locating has to move the list at once.
    EXPECT_EQ(view().BackgroundViewportOffset(), c.first) << c.app;
    EXPECT_NE(view().VisibleEntry(c.app), nullptr) << c.app;
    EXPECT_EQ(view().BackgroundReturnHighlightApp(), c.app);
  }
}

}  // namespace
}  // namespace oxu
