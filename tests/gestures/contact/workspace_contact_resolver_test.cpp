#include "gestures/contact/workspace_contact_resolver.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/gestures/contact/fake_contact_view.h"

namespace oxu {
namespace {

using Resolver = OxuWorkspaceContactResolver;
using Query = Resolver::Query;
using testing::Entry;
using testing::FacingSurface;
using testing::FakeContactView;
using testing::FakeSurface;

constexpr float kPlaneZ = 0.5F;
constexpr double kFrame = 1.0 / 60.0;

// A point `depth` in front of the surfaces' plane (negative: pushed through).
ContactVector At(float depth, float x = 0.0F, float y = 0.0F) { return {x, y, kPlaneZ - depth}; }

// A reliable hand whose palm rests well in front of everything, with its index tip at `index`.
ContactHand Hand(ContactVector index, std::optional<ContactVector> palm = std::nullopt) {
  ContactHand hand;
  hand.reliable = true;
  hand.geometryComplete = true;
  hand.palm = palm.value_or(ContactVector{0.0F, -0.02F, 0.2F});
  for (auto& tip : hand.tips) tip = {0.0F, 0.3F, 0.1F};
  hand.tips[1] = index;
  hand.fingerGeometryValid.fill(true);
  hand.fingerReliable.fill(true);
  return hand;
}

class ContactResolverTest : public ::testing::Test {
 protected:
  ContactResolverTest() {
    FakeSurface& notes = view.Add(Entry("app:notes", FacingSurface(1, {0, 0, kPlaneZ}, 200, 120)));
    notes.grabbable = notes.canGrab = true;
    view.Add(Entry("button:recenter", FacingSurface(2, {0.4F, 0, kPlaneZ}, 60, 60)));
  }

  // One frame with the index tip at `index`; returns the phase, or the reason without a hit.
  std::string Step(ContactVector index, Query query = {}, double dt = kFrame) {
    now += dt;
    const ContactHand hand = Hand(index);
    const Resolver::Hit* hit = resolver.Resolve(&view, &hand, now, query);
    return hit ? std::string(hit->phase) : std::string(resolver.LastReason());
  }

  FakeContactView view;
  Resolver resolver;
  double now = 1.0;
};

TEST_F(ContactResolverTest, EntryBandIsNarrowAndARetainedPressKeepsTheWiderBand) {
  struct Case {
    const char* name;
    std::vector<float> depths;  // index tip depth per frame, 1/60 s apart
    std::vector<std::string> expected;
  };
  const std::string none = "NO_FINITE_SURFACE_CONTACT";
  const std::vector<Case> cases = {
      {"0.03 m in front does not enter", {0.03F}, {none}},
      {"0.02 m in front enters", {0.02F}, {"SURFACE_ENTRY"}},
      {"0.02 m behind enters", {-0.02F}, {"SURFACE_ENTRY"}},
      {"pressed 0.07 m through stays", {0.02F, -0.03F, -0.07F}, {"SURFACE_ENTRY", "CONTINUOUS_PRESS", "CONTINUOUS_PRESS"}},
      {"pulled back to 0.035 m stays", {0.02F, 0.035F}, {"SURFACE_ENTRY", "CONTINUOUS_PRESS"}},
      {"beyond 0.038 m in front it is lost", {0.02F, 0.04F}, {"SURFACE_ENTRY", none}},
      {"beyond 0.08 m behind it is lost", {0.02F, -0.05F, -0.085F}, {"SURFACE_ENTRY", "CONTINUOUS_PRESS", none}},
      {"once lost the wide band needs a new entry", {0.02F, 0.04F, 0.035F, 0.02F},
       {"SURFACE_ENTRY", none, none, "SURFACE_ENTRY"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolver.Reset();
    for (std::size_t i = 0; i < c.depths.size(); ++i) EXPECT_EQ(Step(At(c.depths[i])), c.expected[i]) << "frame " << i;
  }
}

TEST_F(ContactResolverTest, AFastFingerSweptThroughThePlaneEntersWithinItsLimits) {
  // A wide panel, so that only the rule under test decides.
  view.surfaces.clear();
  view.Add(Entry("slot:upper", FacingSurface(3, {0, 0, kPlaneZ}, 800, 400)));
  struct Case {
    const char* name;
    ContactVector from;
    ContactVector to;
    double dt;
    std::string expected;
  };
  const std::string none = "NO_FINITE_SURFACE_CONTACT";
  const std::vector<Case> cases = {
      {"0.05 m in front to 0.05 m behind, 0.1 m step", At(0.05F), At(-0.05F), kFrame, "SWEPT_SURFACE_ENTRY"},
      {"the same crossing with a slant, 0.2 m step", At(0.05F, -0.17F), At(-0.05F), kFrame, "SWEPT_SURFACE_ENTRY"},
      {"0.3 m long", At(0.05F, -0.283F), At(-0.05F), kFrame, none},
      {"starting 0.15 m in front", At(0.15F), At(-0.05F), kFrame, none},
      {"ending deeper than 0.08 m", At(0.05F), At(-0.09F), kFrame, none},
      {"crossing outside the panel", At(0.02F, 0.0F, 0.4F), At(-0.06F, 0.0F, 0.1F), kFrame, none},
      {"after a gap there is no previous point", At(0.05F), At(-0.05F), 0.12, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolver.Reset();
    ASSERT_NE(Step(c.from), "SURFACE_ENTRY");
    EXPECT_EQ(Step(c.to, {}, c.dt), c.expected);
  }
}

TEST_F(ContactResolverTest, AGapBetweenCallsForgetsTheContact) {
  struct Case {
    const char* name;
    double entered;
    double next;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"0.12 s gap", 1.0, 1.12, "NO_FINITE_SURFACE_CONTACT"},
      {"exactly 0.1 s", 0.0, 0.1, "CONTINUOUS_PRESS"},
      {"no slack beyond 0.1 s", 0.0, 0.1000001, "NO_FINITE_SURFACE_CONTACT"},
      {"time going backwards", 1.0, 0.99, "NO_FINITE_SURFACE_CONTACT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolver.Reset();
    now = c.entered;
    ASSERT_EQ(Step(At(0.02F), {}, 0.0), "SURFACE_ENTRY");
    EXPECT_EQ(Step(At(0.035F), {}, c.next - c.entered), c.expected);
  }
}

TEST_F(ContactResolverTest, ThePointThatTouchedBeforeKeepsTheContact) {
  const ContactHand first = Hand(At(0.02F), At(0.1F, 0.0F, -0.02F));
  ASSERT_NE(resolver.Resolve(&view, &first, 1.0, {}), nullptr);
  EXPECT_EQ(resolver.LastHit()->pointKind, "Index");

  // Palm and index both touch now; the palm is point 0, but the index touched first.
  const ContactHand both = Hand(At(0.01F), At(0.01F, 0.0F, -0.02F));
  const Resolver::Hit* hit = resolver.Resolve(&view, &both, 1.0 + kFrame, {});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->pointKind, "Index");
  EXPECT_EQ(hit->phase, "CONTINUOUS_PRESS");

  // A fresh resolver takes the points in order, palm first.
  Resolver fresh;
  ASSERT_NE(fresh.Resolve(&view, &both, 2.0, {}), nullptr);
  EXPECT_EQ(fresh.LastHit()->pointKind, "Palm");
}

TEST_F(ContactResolverTest, SurfaceFiltersDecideWhichKeysTouchCanReturn) {
  const ContactVector onButton = At(0.0F, 0.4F);
  struct Case {
    const char* name;
    Resolver::Query query;
    bool canGrabNotes;
    ContactVector point;
    std::string expectedKey;  // empty: no hit
  };
  const std::vector<Case> cases = {
      {"a button is never returned from the walk", {}, true, onButton, ""},
      {"a card is content", {}, true, At(0.0F), "app:notes"},
      {"a button as priority source is probed", Query().WithPriority("button:recenter"), true, onButton, "button:recenter"},
      {"a priority source without the required prefix is not",
       Query().WithPriority("button:recenter").WithPrefix("picker:"), true, onButton, ""},
      {"grabbable required, card grabbable now", Query().Grabbable(), true, At(0.0F), "app:notes"},
      {"grabbable required, card not grabbable now", Query().Grabbable(), false, At(0.0F), ""},
      {"required prefix", Query().WithPrefix("picker:"), true, At(0.0F), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolver.Reset();
    view.Find("app:notes")->canGrab = c.canGrabNotes;
    const ContactHand hand = Hand(c.point);
    const Resolver::Hit* hit = resolver.Resolve(&view, &hand, now += kFrame, c.query);
    EXPECT_EQ(hit ? hit->key : std::string(), c.expectedKey);
  }
}

TEST_F(ContactResolverTest, ABackgroundCardKeepsContactWhileTheListMovesUntilTheGeometryEpochChanges) {
  view.surfaces.clear();
  constexpr ContactSurfaceId kListFrame = 50;
  auto card = [&](const char* key, ContactSurfaceId id, float y) {
    FakeSurface s = Entry(key, FacingSurface(id, {0, y, kPlaneZ}, 200, 100));
    s.grabbable = s.canGrab = true;
    s.scrollKey = "background:list";
    s.scrollFrame = kListFrame;
    return s;
  };
  auto scrollBy = [&](float metres) {
    for (auto& s : view.surfaces) s.surface = FacingSurface(s.surface.id, {0, s.surface.position.y + metres, kPlaneZ}, 200, 100);
  };
  struct Case {
    const char* name;
    bool allowContinuation;
    bool epochChanges;
    std::string expectedKey;
  };
  const std::vector<Case> cases = {
      {"continuation carries the contact to the card now under the finger", true, false, "app:mail"},
      {"without continuation the next card must be entered", false, false, ""},
      {"a new scroll geometry epoch ends the continuation", true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.surfaces = {card("app:notes", 11, 0.0F), card("app:mail", 12, -0.1F)};
    resolver.Reset();
    const Query query = c.allowContinuation ? Query().BackgroundContinuation() : Query();
    ASSERT_EQ(Step(At(0.02F), query), "SURFACE_ENTRY");
    // The list scrolls up by one card; the finger drifts back out of the entry band.
    scrollBy(0.1F);
    if (c.epochChanges) ++view.epoch;
    const std::string phase = Step(At(0.03F), query);
    const Resolver::Hit* hit = resolver.LastHit();
    EXPECT_EQ(hit ? hit->key : std::string(), c.expectedKey);
    if (hit) {
      EXPECT_EQ(phase, "CONTINUOUS_PRESS");
    }
  }
}

TEST_F(ContactResolverTest, UnavailableInputResetsAndTheNextContactEntersAfresh) {
  ASSERT_EQ(Step(At(0.02F)), "SURFACE_ENTRY");
  view.animating = true;
  EXPECT_EQ(Step(At(0.02F)), "SURFACE_INPUT_UNAVAILABLE");
  view.animating = false;
  EXPECT_EQ(Step(At(0.035F)), "NO_FINITE_SURFACE_CONTACT");  // no retained press survived

  ASSERT_EQ(Step(At(0.02F)), "SURFACE_ENTRY");
  view.dragging = true;
  EXPECT_EQ(Step(At(0.02F)), "SURFACE_INPUT_UNAVAILABLE");
  view.dragging = false;
  view.calibrated = false;
  EXPECT_EQ(Step(At(0.02F)), "SURFACE_INPUT_UNAVAILABLE");
  view.calibrated = true;
  EXPECT_EQ(Step(At(0.035F)), "NO_FINITE_SURFACE_CONTACT");

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    bool reliable;
    ContactVector palm;
    double time;
  };
  const std::vector<Case> raw = {
      {"unreliable hand", false, {0, 0, 0.2F}, 5.0},
      {"palm not finite", true, {nan, 0, 0.2F}, 5.0},
      {"time not finite", true, {0, 0, 0.2F}, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : raw) {
    SCOPED_TRACE(c.name);
    ContactHand hand = Hand(At(0.0F), c.palm);
    hand.reliable = c.reliable;
    EXPECT_EQ(resolver.Resolve(&view, &hand, c.time, {}), nullptr);
    EXPECT_EQ(resolver.LastReason(), "RAW_HAND_UNAVAILABLE");
  }
  EXPECT_EQ(resolver.Resolve(&view, nullptr, 6.0, {}), nullptr);
  EXPECT_EQ(resolver.LastReason(), "RAW_HAND_UNAVAILABLE");
  EXPECT_EQ(resolver.Resolve(nullptr, nullptr, 6.0, {}), nullptr);
  EXPECT_EQ(Resolver().LastReason(), "NO_SAMPLE");
  resolver.Reset();
  EXPECT_EQ(resolver.LastReason(), "RESET");
}

TEST_F(ContactResolverTest, HitCarriesTheContactGeometry) {
  const ContactVector palm{0.03F, -0.04F, 0.3F};
  const ContactHand hand = Hand(At(0.02F, 0.05F, 0.01F), palm);
  const Resolver::Hit* hit = resolver.Resolve(&view, &hand, 1.0, {});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key, "app:notes");
  EXPECT_EQ(hit->surface.id, 1U);
  EXPECT_NEAR(hit->signedDepthMetres, 0.02F, 1e-6F);  // positive: in front
  EXPECT_NEAR(hit->worldContact.z, kPlaneZ, 1e-6F);
  EXPECT_NEAR(hit->worldContact.x, 0.05F, 1e-6F);
  EXPECT_NEAR(hit->localPoint.x, 50.0F, 1e-3F);  // millimetres
  EXPECT_NEAR(hit->localPoint.y, 10.0F, 1e-3F);
  EXPECT_NEAR(hit->timingPoint.x, palm.x, 1e-6F);
  EXPECT_NEAR(hit->timingPoint.y, palm.y, 1e-6F);
  EXPECT_NEAR(hit->timingPoint.z, kPlaneZ, 1e-6F);
  EXPECT_EQ(hit->rawPoint, hand.tips[1]);
}

TEST_F(ContactResolverTest, TheViewsVisibleRegionOcclusionAndBodyViewportLimitContacts) {
  struct Case {
    const char* name;
    ContactRect visible;
    bool pickerOccludes;
    std::string key;
    std::optional<ContactRect> bodyViewport;
    bool requireBodyViewport;
    bool expectHit;
  };
  const ContactRect whole{-100, -60, 200, 120};
  const ContactRect upperHalf{-100, 0, 200, 60};
  const std::vector<Case> cases = {
      {"inside the visible region", whole, false, "app:notes", std::nullopt, false, true},
      {"on the clipped-away part", upperHalf, false, "app:notes", std::nullopt, false, false},
      {"the picker hides the card", whole, true, "app:notes", std::nullopt, false, false},
      {"the picker never hides its own keys", whole, true, "picker:t1:tab:a", std::nullopt, false, true},
      {"page body outside its viewport", whole, false, "slot:upper", ContactRect{-100, 20, 200, 40}, true, false},
      {"page body inside its viewport", whole, false, "slot:upper", ContactRect{-100, -40, 200, 60}, true, true},
      {"viewport not required", whole, false, "slot:upper", ContactRect{-100, 20, 200, 40}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.surfaces.clear();
    FakeSurface& s = view.Add(Entry(c.key, FacingSurface(7, {0, 0, kPlaneZ}, 200, 120)));
    s.visible = c.visible;
    if (c.bodyViewport) {
      s.scrollKey = "content:page-1";
      s.bodyViewport = c.bodyViewport;
    }
    view.pickerOccludes = c.pickerOccludes;
    resolver.Reset();
    const ContactHand hand = Hand(At(0.0F, 0.0F, -0.01F));
    const Resolver::Hit* hit = resolver.Resolve(&view, &hand, now += kFrame, c.requireBodyViewport ? Query().BodyViewport() : Query());
    EXPECT_EQ(hit != nullptr, c.expectHit);
  }
}

TEST_F(ContactResolverTest, PreviousContactDiagnosticsSayWhereTheRetainedPointStands) {
  struct Case {
    const char* name;
    ContactVector next;
    bool indexReliable;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"still pressing", At(-0.03F), true, "CURRENT_PART_WITHIN_PRESS_BOUNDS"},
      {"pulled out in front", At(0.05F), true, "FRONT_RELEASED"},
      {"pushed too deep", At(-0.09F), true, "PRESS_TOO_DEEP"},
      {"slid off the card", At(0.0F, 0.15F), true, "OUTSIDE_CURRENT_FINITE_RECT"},
      {"finger unreliable", At(0.0F), false, "CONTACT_PART_UNRELIABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolver.Reset();
    EXPECT_EQ(resolver.PreviousContactProbeReason(), "NO_PREVIOUS_CONTACT");
    ASSERT_EQ(Step(At(0.02F)), "SURFACE_ENTRY");
    ContactHand hand = Hand(c.next);
    hand.fingerReliable[1] = c.indexReliable;
    resolver.Resolve(&view, &hand, now += kFrame, {});
    EXPECT_EQ(resolver.PreviousContactKey(), "app:notes");
    EXPECT_EQ(resolver.PreviousContactPart(), "Index");
    EXPECT_EQ(resolver.PreviousContactProbeReason(), c.reason);
    EXPECT_EQ(resolver.PreviousContactPointValid(), c.indexReliable);
    EXPECT_EQ(resolver.PreviousContactRawPoint(), c.next);
  }
  EXPECT_NEAR(resolver.PreviousContactDepth(), 0.0F, 1e-6F);
}

TEST(ContactProbeTest, StaticProbeUsesTheWholeRectangleAndRefusesBrokenInput) {
  ContactSurface surface = FacingSurface(9, {0, 0, kPlaneZ}, 100, 100);
  const auto hit = Resolver::TryProbe(surface, At(0.01F, 0.049F), std::nullopt, false);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->phase, "SURFACE_ENTRY");
  EXPECT_FALSE(Resolver::TryProbe(surface, At(0.01F, 0.05F), std::nullopt, false));  // maximum edge exclusive
  EXPECT_TRUE(Resolver::TryProbe(surface, At(0.01F, -0.05F), std::nullopt, false));  // minimum edge inclusive
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Resolver::TryProbe(surface, {nan, 0, kPlaneZ}, std::nullopt, false));
  EXPECT_FALSE(Resolver::TryProbe(surface, ContactRect{nan, 0, 10, 10}, At(0.0F), std::nullopt, false));
  EXPECT_FALSE(Resolver::TryProbe(surface, ContactRect{60, 0, 10, 10}, At(0.0F, 0.055F), std::nullopt, false));
  surface.active = false;
  EXPECT_FALSE(Resolver::TryProbe(surface, At(0.0F), std::nullopt, false));
}

}  // namespace
}  // namespace oxu
