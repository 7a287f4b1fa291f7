// Drag and drop through the view's operations: the targets under a held card, the release band,
// what a commit does to the slots and the retained pages, what it refuses, and the return to the
// list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Vector3;

// Starts each test from a calibrated view with an empty event log. The helpers follow the path of
// a palm drag: SetDrag places the card, HighlightTarget tells what lies under it, and Commit acts
// on a source and a target. Their checks are EXPECTs, so a failed one marks the test and lets it
// run on.
class DragAndDropTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    // Subscribed after Calibrate, so whatever calibrating raises is not in the log. The callback
    // holds this fixture and appends in the order of raising.
    view().LocalInteraction.Subscribe([this](const std::string& text) { events_.push_back(text); });
  }

  // The key is printed when no point is found, since the caller's line alone would not tell which
  // target was missing. The returned point is then whatever the call left in it.
  Vector3 PointOf(const std::string& key) {
    Vector3 point;
    Vector3 normal;
    EXPECT_TRUE(view().TryGetInteractionPoint(key, point, normal)) << key;
    return point;
  }
  // A point on the single page at a fraction of its height from the bottom.
  Vector3 OnSinglePage(float fraction) {
    // Works in the panel's local rect and converts to world space last, so the fraction holds
    // wherever the panel stands: 0 is the bottom edge, 0.5 the middle, 1 the top edge.
    const auto& rect = view().upperPanel->rect;
    const auto r = rect->rect();
    return rect->TransformPoint(Vector3(r.center().x, r.yMin() + fraction * r.height(), 0.0F));
  }
  // Held by the palm over a point; returns the highlighted target.
  std::optional<std::string> HoldOver(const std::string& source, const Vector3& point) {
    // The answer can depend on the hold before this one, because a cached target reaches a little
    // beyond its outline. Tests that need a fresh answer call ClearDropCache first.
    view().SetDrag(source, point, 1.0F);
    return view().HighlightTarget();
  }
  // Holds over the target's own interaction point before committing, as a user would. A wrong
  // highlight is reported but the commit is still tried, so a failure shows both results.
  bool Drop(const std::string& source, const std::string& target) {
    HoldOver(source, PointOf(target));
    EXPECT_EQ(view().HighlightTarget(), target);
    return view().Commit(source, target);
  }
  std::string Status() { return view().statusLabel->text(); }
  // Looks for the exact text anywhere in the log; neither the order nor the number of times it was
  // raised is checked.
  bool Raised(const std::string& text) const { return std::find(events_.begin(), events_.end(), text) != events_.end(); }

  std::vector<std::string> events_;
};

TEST_F(DragAndDropTest, AnEmptyWorkspaceTakesTheCardInItsUpperSlot) {
  EXPECT_TRUE(Drop("app:notes", "slot:empty"));
  ASSERT_NE(view().UpperInstance(), nullptr);
  EXPECT_EQ(view().UpperInstance()->appId, "notes");
  // rfind with position 0 can match only at the very start, so this tests the prefix without
  // searching the rest of the identity.
  EXPECT_EQ(view().UpperInstance()->identity.rfind("local-mock:", 0), 0U);
  EXPECT_EQ(view().LowerInstance(), nullptr);
  EXPECT_TRUE(Raised("attach:app:notes"));
  EXPECT_TRUE(Raised("place:notes:slot:empty"));
  // A successful commit ends the drag by itself; the test does not clear it.
  EXPECT_FALSE(view().IsDragging());
}

TEST_F(DragAndDropTest, TheSinglePageSplitsIntoThreeZonesFromTheBottom) {
  Place("notes");
  // The pairs 0.29/0.31 and 0.69/0.71 sit just either side of the zone borders, so a border that
  // moves by more than about a hundredth of the height fails here.
  const struct {
    float fraction;
    const char* target;
  } cases[] = {{0.05F, "slot:add-lower"}, {0.29F, "slot:add-lower"}, {0.31F, "slot:replace"},
               {0.69F, "slot:replace"},   {0.71F, "slot:add-upper"}, {0.95F, "slot:add-upper"}};
  for (const auto& c : cases) {
    // Neighbouring cases lie close together, 0.29 and 0.31 for instance, so a target cached by one
    // case could answer for the next. Clearing it makes each case depend on its own point.
    view().ClearDropCache();
    EXPECT_EQ(HoldOver("app:tasks", OnSinglePage(c.fraction)), c.target) << c.fraction;
  }
}

TEST_F(DragAndDropTest, AddingAnUpperPageMovesTheOldPageDown) {
  const auto first = Place("notes");
  EXPECT_TRUE(Drop("app:tasks", "slot:add-upper"));
  EXPECT_EQ(view().UpperInstance()->appId, "tasks");
  // Compares the instance and not just its application: the old page itself moves down, it is not
  // made anew. As no page leaves the workspace, nothing is retained.
  EXPECT_EQ(view().LowerInstance(), first);
  EXPECT_TRUE(view().RetainedInstances().empty());
}

TEST_F(DragAndDropTest, ReplacingTheSinglePageRetainsTheOldOne) {
  const auto first = Place("notes");
  EXPECT_TRUE(Drop("app:files", "slot:replace"));
  EXPECT_EQ(view().UpperInstance()->appId, "files");
  EXPECT_EQ(view().LowerInstance(), nullptr);
  // The size is asserted fatally because front() on an empty list would be undefined.
  ASSERT_EQ(view().RetainedInstances().size(), 1U);
  EXPECT_EQ(view().RetainedInstances().front(), first);
}

TEST_F(DragAndDropTest, ADualDropRetainsTheReplacedPageAndALaterDropReusesIt) {
  const auto upper = Place("notes");
  // The true puts tasks in the lower slot, so notes stays the upper page that the drop below
  // replaces.
  Place("tasks", true);
  EXPECT_TRUE(Drop("app:files", "slot:upper"));
  EXPECT_EQ(view().RetainedInstances().back(), upper);
  // The layout is applied before the next drop, which asks the view for the slot's point again.
  view().ApplyLayout(false);
  EXPECT_TRUE(Drop("app:notes", "slot:upper"));
  EXPECT_EQ(view().UpperInstance(), upper) << "the retained page comes back, same identity";
}

TEST_F(DragAndDropTest, TheNewestRetainedPageOfAnApplicationIsTakenFirst) {
  const auto older = view().NewInstance("notes");
  const auto newer = view().NewInstance("notes");
  view().Retain(older);
  // The tasks page lies between the two notes pages, so a take has to match the application and
  // cannot just count back from the end.
  view().Retain(view().NewInstance("tasks"));
  view().Retain(newer);
  view().Retain(newer);  // once only
  EXPECT_EQ(view().RetainedInstances().size(), 3U);
  // A take removes what it returns: newer goes first, then older, and the third call finds no
  // notes page although the tasks page is still retained.
  EXPECT_EQ(view().TakeRetained("notes"), newer);
  EXPECT_EQ(view().TakeRetained("notes"), older);
  EXPECT_EQ(view().TakeRetained("notes"), nullptr);
}

TEST_F(DragAndDropTest, RefusedCommitsCancelTheDragWithTheirReason) {
  Place("notes");
  // One row for each reason: the application is already placed, Safari needs a page chosen first,
  // slot:upper does not fit a workspace with one page, slot to slot moves are refused, and the
  // last application is not known.
  const struct {
    const char* source;
    const char* target;
    const char* status;
  } cases[] = {
      {"app:notes", "slot:replace", "这个本地应用已在工作区 · 不复制同一实例"},
      {"app:safari", "slot:replace", "Safari 须先打开选页并明确选择"},
      {"app:tasks", "slot:upper", "目标与当前布局不符 · 已回源"},
      {"slot:single", "slot:add-lower", "跨槽交换本版未启用 · 已回源"},
      {"app:unknown", "slot:replace", "无效落点 · 已回源"},
  };
  for (const auto& c : cases) {
    // The drag is set again in each turn because the refusal before it ended the drag. The target
    // comes from the row and not from the highlight, so a row can name a slot that the held point
    // does not lie on, such as slot:upper.
    view().SetDrag(c.source, OnSinglePage(0.5F), 1.0F);
    EXPECT_FALSE(view().Commit(c.source, c.target)) << c.source;
    EXPECT_EQ(Status(), c.status) << c.source;
    EXPECT_FALSE(view().IsDragging());
    // A refusal must leave the placed page alone; this also keeps the starting state the same for
    // the next row.
    EXPECT_EQ(view().UpperInstance()->appId, "notes");
  }
  EXPECT_TRUE(Raised("cancel:app:safari"));
}

TEST_F(DragAndDropTest, APageDroppedOnItsOriginIsPutBack) {
  const auto page = Place("notes");
  // The same middle point means slot:replace for a card from the list; for the page that already
  // stands there it means slot:origin.
  EXPECT_EQ(HoldOver("slot:single", OnSinglePage(0.5F)), "slot:origin");
  EXPECT_TRUE(view().Commit("slot:single", "slot:origin"));
  EXPECT_EQ(Status(), "放回原位");
  EXPECT_EQ(view().UpperInstance(), page);
}

// The remaining page becomes the single page; returning the single page empties the workspace.
struct ReturnCase {
  const char* name;
  const char* source;
  bool dual;
  const char* remaining;  // app of the single page afterwards, or none
};

// Takes the drag helpers from the fixture above and adds the parameter, so each case runs with its
// own view and event log.
class ReturnToListTest : public DragAndDropTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnToListTest, ReturningAPageToTheListKeepsTheOtherPage) {
  const ReturnCase& c = GetParam();
  Place("notes");
  if (c.dual) Place("tasks", true);
  // Read before the drop, because afterwards the slot keys describe the new layout: once the upper
  // of two pages is returned, the upper slot holds the other one.
  const auto returned = view().InstanceForSource(c.source);
  ASSERT_NE(returned, nullptr);
  EXPECT_TRUE(Drop(c.source, "background:return"));
  // Holds in all three cases. When notes is returned from the upper slot, tasks moves up from the
  // lower one, so a lone page is always found as the upper instance.
  EXPECT_EQ(view().LowerInstance(), nullptr);
  if (c.remaining) {
    ASSERT_NE(view().UpperInstance(), nullptr);
    EXPECT_EQ(view().UpperInstance()->appId, c.remaining);
  } else {
    EXPECT_EQ(view().UpperInstance(), nullptr);
  }
  EXPECT_EQ(view().RetainedInstances().back(), returned);
  EXPECT_TRUE(Raised("return:" + returned->appId));
  EXPECT_EQ(view().BackgroundReturnHighlightApp(), returned->appId) << "the list shows where it went";
}

// The last argument turns the case name into the end of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReturnToListTest,
                         ::testing::Values(ReturnCase{"UpperOfTwo", "slot:upper", true, "tasks"},
                                           ReturnCase{"LowerOfTwo", "slot:lower", true, "notes"},
                                           ReturnCase{"SinglePage", "slot:single", false, nullptr}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DragAndDropTest, TheReleaseBandKeepsATargetWithinTwelveMillimetresOfItsOutline) {
  const auto& empty = view().emptyPanel->rect;
  const auto r = empty->rect();
  // One unit of the panel's rect is a millimetre, hence the division: 0.011 m gives 11 units
  // beyond the right edge, at mid height.
  const auto outside = [&](float metres) {
    return empty->TransformPoint(Vector3(r.xMax() + metres / 0.001F, r.center().y, 0.0F));
  };
  // The order of the holds matters. This one is inside the outline and caches the target, which
  // the hold at 11 mm then keeps; the hold at 13 mm is past the 12 mm band and loses it.
  EXPECT_EQ(HoldOver("app:notes", PointOf("slot:empty")), "slot:empty");
  EXPECT_FALSE(view().DropTargetInReleaseBand());
  EXPECT_EQ(HoldOver("app:notes", outside(0.011F)), "slot:empty");
  EXPECT_TRUE(view().DropTargetInReleaseBand());
  EXPECT_EQ(HoldOver("app:notes", outside(0.013F)), std::nullopt);
  // Without the cached target the band does not count.
  EXPECT_EQ(HoldOver("app:notes", outside(0.011F)), std::nullopt);
}

TEST_F(DragAndDropTest, ACancelledCardFliesBackToItsSourceAndShrinks) {
  view().SetDrag("app:codex", PointOf("slot:empty"), 1.0F);
  // The source's own surface is where the card has to fly back to, so its position is read before
  // the cancel and compared with the point the return aims at.
  const Vector3 card = view().SurfaceForSource("app:codex")->rect->position();
  view().CancelDrag("测试取消");
  EXPECT_TRUE(view().HasReturnProxyTarget());
  EXPECT_LT((view().LastReturnProxyWorldPoint() - card).magnitude(), 1e-5F);
  EXPECT_TRUE(Raised("cancel:app:codex"));
  // Ten steps of 0.03 s make 0.3 s, by which time the card must be gone.
  for (int i = 0; i < 10; ++i) engine().Step(0.03);
  EXPECT_FALSE(view().HeldCardVisible());
}

TEST_F(DragAndDropTest, TheHeldCardHangsBesideTheHandOnTheSideItWasTaken) {
  const Vector3 centre = view().transform()->position();
  for (const float side : {-1.0F, 1.0F}) {
    // Ends the drag of the turn before, so that the side is decided anew from the new point and
    // not carried over.
    view().ClearDrag(false);
    const Vector3 proxy = centre + Vector3(0.1F * side, 0.0F, 0.0F);
    view().SetDrag("app:notes", proxy, 1.0F);
    EXPECT_EQ(view().HeldCardSide(), side);
    // 30 steps of 0.02 s give the card 0.6 s to settle beside the hand before its offset is
    // measured.
    for (int i = 0; i < 30; ++i) engine().Step(0.02);
    const Vector3 offset = view().HeldCardWorldPoint() - proxy;
    // The card hangs outwards: 0.17 m further left for a hold on the left, 0.17 m further right
    // for one on the right, and 0.025 m above the hand in both.
    EXPECT_NEAR(offset.x, 0.17F * side, 0.002F);
    EXPECT_NEAR(offset.y, 0.025F, 0.002F);
  }
}

TEST_F(DragAndDropTest, EdgeDwellStartsTheListAfterADwellAndAGapRestartsIt) {
  const auto& root = view().backgroundRoot;
  const auto r = root->rect();
  const Vector3 bottom = root->TransformPoint(Vector3(0.0F, r.yMin() + 10.0F, 0.0F));
  view().SetDrag("app:notes", bottom, 1.0F);
  // The time is passed in, so the dwell runs on these numbers and no engine step is needed. It
  // starts at 10.0 and, by the sum below, ends at 10.35. Calls up to 0.15 s apart still count as
  // one dwell.
  view().UpdateHeldDrag(bottom, "app:notes", 10.0);
  EXPECT_EQ(view().BackgroundEdgeDirection(), 1.0F);
  view().UpdateHeldDrag(bottom, "app:notes", 10.1);
  view().UpdateHeldDrag(bottom, "app:notes", 10.2);
  view().UpdateHeldDrag(bottom, "app:notes", 10.3);
  EXPECT_EQ(view().BackgroundScrollOffsetMetres(), 0.0F) << "still dwelling";
  view().UpdateHeldDrag(bottom, "app:notes", 10.45);
  // 0.1 s past the dwell end at 1.2 + 1.8 x (0.1 / 1.2) rows per second.
  EXPECT_NEAR(view().background.PixelOffset(), 250.0F * 0.1F * (1.2F + 1.8F * 0.1F / 1.2F), 0.01F);
  EXPECT_TRUE(view().BackgroundEdgeScrolling());
  // Kept to show that the call after the gap scrolls nothing: the dwell starts over, and the time
  // that passed in the gap is not made up as movement.
  const float moved = view().background.PixelOffset();
  view().UpdateHeldDrag(bottom, "app:notes", 10.65);  // a gap of 0.2 s
  EXPECT_FALSE(view().BackgroundEdgeScrolling());
  EXPECT_EQ(view().background.PixelOffset(), moved);
}

// The drop surface list is rebuilt in place call after call: rebuilt for a source after other
// sources and after an empty list, it must read as the list first built for it, and a record that
// someone else still holds must keep what it said.
TEST_F(DragAndDropTest, RebuiltRayDropSurfacesReadAsTheFirstAndHeldRecordsStay) {
  using Record = OxuMockWorkspaceView::RayDropSurfaceInfo;
  // Copies the records by value. Kept pointers could be rewritten by a later call, and the list
  // would then be compared with itself.
  const auto copy = [](const auto& list) {
    std::vector<Record> records;
    for (const auto& record : list) records.push_back(*record);
    return records;
  };
  // The ASSERT on the sizes leaves only this lambda, not the test, and it guards the indexing in
  // the loop below.
  const auto expectSame = [](const std::vector<Record>& actual, const std::vector<Record>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(expected[i].key);
      const Record& a = actual[i];
      const Record& e = expected[i];
      EXPECT_EQ(a.key, e.key);
      EXPECT_EQ(a.identity, e.identity);
      EXPECT_EQ(a.sourceKey, e.sourceKey);
      EXPECT_EQ(a.scrollLogical, e.scrollLogical);
      // Compared by address: both lists must refer to the same surface object, not to one that
      // looks alike.
      EXPECT_EQ(a.surface.get(), e.surface.get());
      EXPECT_EQ(a.region, e.region);
      EXPECT_EQ(a.active, e.active);
      EXPECT_EQ(a.blocksRay, e.blocksRay);
      EXPECT_EQ(a.frontOnly, e.frontOnly);
      EXPECT_EQ(a.grabbable, e.grabbable);
      EXPECT_EQ(a.clickable, e.clickable);
      EXPECT_EQ(a.slider, e.slider);
      EXPECT_EQ(a.layer, e.layer);
      EXPECT_EQ(a.priority, e.priority);
      EXPECT_EQ(a.revision, e.revision);
      EXPECT_TRUE(a.scrollAxisWorld.Equals(e.scrollAxisWorld));
      EXPECT_EQ(a.targetKey, e.targetKey);
      EXPECT_EQ(a.expectedSourceIdentity, e.expectedSourceIdentity);
    }
  };
  const std::string first = "app:wechat";
  const std::string second = "app:codex";
  const std::string firstIdentity = *view().SourceIdentity(first);
  const std::string secondIdentity = *view().SourceIdentity(second);
  // While the first list's records are held, the second list is made of new ones: both are as
  // first built.
  std::vector<std::shared_ptr<const Record>> holding(view().GetRayDropSurfaces(first, firstIdentity).begin(),
                                                     view().GetRayDropSurfaces(first, firstIdentity).end());
  const std::vector<Record> built = copy(holding);
  const std::vector<Record> other = copy(view().GetRayDropSurfaces(second, secondIdentity));
  ASSERT_FALSE(built.empty());
  ASSERT_FALSE(other.empty());
  // Lets go of the first list's records, so that the calls below may reuse them.
  holding.clear();

  // Copies the shared pointer out of the list, which keeps this one record held while the list is
  // rebuilt for the other source.
  const auto held = view().GetRayDropSurfaces(second, secondIdentity).front();
  expectSame(copy(view().GetRayDropSurfaces(first, firstIdentity)), built);
  expectSame({*held}, {other.front()});
  EXPECT_NE(view().GetRayDropSurfaces(first, firstIdentity).front(), held) << "a held record is not rewritten";
  expectSame(copy(view().GetRayDropSurfaces(second, secondIdentity)), other);
  // An identity that does not belong to the source gives an empty list; the two rebuilds after it
  // start from that state.
  EXPECT_TRUE(view().GetRayDropSurfaces(second, "local-entry:other").empty());
  expectSame(copy(view().GetRayDropSurfaces(first, firstIdentity)), built);
  expectSame(copy(view().GetRayDropSurfaces(second, secondIdentity)), other);
}

// A ray drop commits only on the lease its hit took at the current ray surface revision.
// Only a shown card (or the one being dragged) offers drop surfaces.
TEST_F(DragAndDropTest, ARayDropCommitsOnItsLeaseAndNotAfterTheSurfacesChanged) {
  // At the start app:notes has an identity but offers no surfaces, which is why the rest of the
  // test drags other cards.
  EXPECT_TRUE(view().GetRayDropSurfaces("app:notes", *view().SourceIdentity("app:notes")).empty());
  const std::string source = "app:codex";
  const std::string identity = *view().SourceIdentity(source);
  const auto& surfaces = view().GetRayDropSurfaces(source, identity);
  std::vector<std::string> keys;
  // The keys are copied because the list is rebuilt in place: the call with another identity below
  // empties it.
  for (const auto& surface : surfaces) keys.push_back(surface->key);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), "raydrop:slot:empty");
  EXPECT_EQ(keys.back(), "raydrop:background:surface");
  EXPECT_TRUE(view().GetRayDropSurfaces(source, "local-entry:other").empty()) << "another identity offers nothing";

  // Goes through the steps of a ray drag in their order: resolve the surface that was hit at the
  // current revision, then show the drag with the target that came out. Here the target is the
  // surface key without its raydrop: prefix.
  const auto lease = [&] {
    std::optional<std::string> target;
    EXPECT_TRUE(view().ResolveRayDropTarget(source, identity, "raydrop:slot:empty", PointOf("slot:empty"),
                                            view().RaySurfaceRevision(), target));
    EXPECT_EQ(target, "slot:empty");
    view().SetRayDragDisplay(source, PointOf("slot:empty"), 1.0F, target, true);
    EXPECT_EQ(view().HighlightTarget(), "slot:empty");
    EXPECT_TRUE(view().IsRayDragging());
  };
  lease();
  EXPECT_TRUE(Raised("ray-attach:app:codex"));
  EXPECT_TRUE(view().Commit(source, "slot:empty"));
  EXPECT_EQ(view().UpperInstance()->appId, "codex");
  view().ApplyLayout(false);

  const std::string other = "app:wechat";
  const std::string otherIdentity = *view().SourceIdentity(other);
  std::optional<std::string> target;
  // Called for its effect, not its result: the surfaces are built for the new source before one of
  // them is resolved.
  view().GetRayDropSurfaces(other, otherIdentity);
  ASSERT_TRUE(view().ResolveRayDropTarget(other, otherIdentity, "raydrop:slot:replace", OnSinglePage(0.5F),
                                          view().RaySurfaceRevision(), target));
  view().SetRayDragDisplay(other, OnSinglePage(0.5F), 1.0F, target, true);
  const std::uint64_t before = view().RaySurfaceRevision();
  view().SetBackgroundPixelOffset(250.0F, false);  // the cards move: the ray surfaces change
  // Fatal, because without a changed revision the checks below would say nothing about an old
  // lease.
  ASSERT_NE(view().RaySurfaceRevision(), before);
  // Passes the same target as before; having been resolved once does not help it after the
  // revision has moved on.
  view().SetRayDragDisplay(other, OnSinglePage(0.5F), 1.0F, target, true);
  EXPECT_EQ(view().HighlightTarget(), std::nullopt) << "the lease is gone with the old revision";
  EXPECT_FALSE(view().Commit(other, "slot:replace"));
  EXPECT_EQ(Status(), "射线落点已失效 · 已回源");
  // The refused drop leaves codex in its slot.
  EXPECT_EQ(view().UpperInstance()->appId, "codex");
}

}  // namespace
}  // namespace oxu
