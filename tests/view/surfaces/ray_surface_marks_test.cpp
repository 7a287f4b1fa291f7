// The ray registry answers from its memo until something marks the ray surfaces changed, so a
// motion of the view's own that forgets to mark leaves rays aimed at a stale target. Each scenario
// drives the real view frame by frame, with the ray surfaces read early and late in every frame as
// the runtime's input reads them, and after every frame compares the registry's answer with a
// refill from nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"
#include "view/demo/demo_visual_assets.h"
#include "view/picker/safari_picker_feature.h"

namespace oxu {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Reads the ray surfaces in the update phase at its execution order.
template <int Order>
class RayReader final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = Order;
  OxuMockWorkspaceView* view = nullptr;

 protected:
  void Update() override {
    if (view != nullptr) (void)view->RaySurfaceRevision();
  }
};

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// What a ray query reads of one record, field by field; empty when the two agree.
std::string Difference(const RaySurfaceInfo& a, const RaySurfaceInfo& b) {
  std::ostringstream out;
  const auto field = [&](const char* name, bool same) {
    if (!same) out << ' ' << name;
  };
  field("key", a.key == b.key);
  field("identity", a.identity == b.identity);
  field("sourceKey", a.sourceKey == b.sourceKey);
  field("scrollLogical", a.scrollLogical == b.scrollLogical);
  field("surface", a.surface.get() == b.surface.get());
  field("region", Same(a.region.x(), b.region.x()) && Same(a.region.y(), b.region.y()) &&
                      Same(a.region.width(), b.region.width()) && Same(a.region.height(), b.region.height()));
  field("active", a.active == b.active);
  field("grabbable", a.grabbable == b.grabbable);
  field("clickable", a.clickable == b.clickable);
  field("slider", a.slider == b.slider);
  field("layer", a.layer == b.layer);
  field("priority", a.priority == b.priority);
  field("axis", Same(a.scrollAxisWorld.x, b.scrollAxisWorld.x) && Same(a.scrollAxisWorld.y, b.scrollAxisWorld.y) &&
                    Same(a.scrollAxisWorld.z, b.scrollAxisWorld.z));
  return out.str();
}

class RaySurfaceMarksTest : public testing::InitializedViewTest, public ::testing::WithParamInterface<std::size_t> {
 public:
  using InitializedViewTest::Place;
  using ViewFixture::view;

  void SetUp() override {
    OxuDemoVisualAssets::UnloadAll();
    engine::TextureFolder::Install(std::make_shared<engine::TextureFolder>(OXU_DEMO_TEXTURE_ROOT));
    InitializedViewTest::SetUp();
    Calibrate();
    auto readers = engine::GameObject::Create("RayReaders");
    readers->AddComponent<RayReader<-1000>>()->view = &view();
    readers->AddComponent<RayReader<1000>>()->view = &view();
    ExpectCurrent("calibrated");
  }
  void TearDown() override {
    OxuDemoVisualAssets::UnloadAll();
    engine::TextureFolder::Uninstall();
  }

  // The registry's answer against a refill from nothing: the same records, and no geometry
  // change the forced refresh finds (it would advance the revision).
  void ExpectCurrent(const std::string& when) {
    const auto answered = view().RaySurfaces();
    const std::uint64_t revision = view().RaySurfaceRevision();
    std::vector<RaySurfaceInfo> kept;
    kept.reserve(answered.size());
    for (const auto& record : answered) kept.push_back(*record);
    const auto fresh = FullyRefilled();
    ++checks_;
    EXPECT_EQ(view().RaySurfaceRevision(), revision) << when << ": a geometry change no mark announced";
    ASSERT_EQ(kept.size(), fresh.size()) << when << ": the set of ray surfaces changed unannounced";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const std::string difference = Difference(kept[i], *fresh[i]);
      EXPECT_TRUE(difference.empty()) << when << ": " << fresh[i]->key << " stale in" << difference;
    }
  }
  // The ray surfaces as a refill from nothing finds them: marked, with the kept rows forgotten.
  OxuMockWorkspaceView::RayList FullyRefilled() {
    view().rayRefreshRows.shape.known = false;
    view().MarkRaySurfacesChanged();
    return view().RaySurfaces();
  }
  // Runs frames, `each` before every one, checking after each.
  void Frames(const std::string& what, int count, const std::function<void(int)>& each = {}) {
    for (int frame = 0; frame < count; ++frame) {
      if (each) each(frame);
      engine().Step(1.0 / 72.0);
      ExpectCurrent(what + " frame " + std::to_string(frame));
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
  void Do(const std::string& what, const std::function<void()>& action) {
    action();
    ExpectCurrent(what);
  }
  Vector3 PointOf(const std::string& key) {
    Vector3 point;
    Vector3 normal;
    EXPECT_TRUE(view().TryGetInteractionPoint(key, point, normal)) << key;
    return point;
  }

  int checks_ = 0;
};

struct Scenario {
  const char* name;
  std::function<void(RaySurfaceMarksTest&)> run;
};

const Scenario kScenarios[] = {
    {"LayoutAnimationRunsAndEnds",
     [](RaySurfaceMarksTest& t) {
       // A committed card flies into its slot while the layout animates; the pages come alive
       // only when it ends.
       t.Do("drop", [&] {
         t.view().SetDrag("app:notes", t.PointOf("slot:empty"), 1.0F);
         ASSERT_TRUE(t.view().Commit("app:notes", "slot:empty"));
       });
       ASSERT_TRUE(t.view().IsAnimating());
       t.Frames("layout", 40);
       EXPECT_FALSE(t.view().IsAnimating());
       t.Do("tilt", [&] { ASSERT_TRUE(t.view().Activate("button:tilted")); });
       t.Frames("tilting", 40);
       EXPECT_FALSE(t.view().IsAnimating());
     }},
    {"PickerOpensSlidesAndCloses",
     [](RaySurfaceMarksTest& t) {
       t.Place("notes");
       t.Do("open", [&] {
         std::string failure;
         ASSERT_TRUE(t.view().picker.Begin("run/picker/1", "slot:replace", 4, 2, 1, failure)) << failure;
       });
       t.Frames("opening", 40);
       EXPECT_FALSE(t.view().IsAnimating());
       const std::string picker = "picker:" + t.view().picker.Snapshot()->transactionId;
       t.Frames("browsing", 6, [&](int) { (void)t.view().ApplyRayScrollDelta(picker, 0.05F); });
       t.Do("cancel", [&] { t.view().CancelSafariPicker("cancelled"); });
       t.Frames("closing", 40);
       EXPECT_FALSE(t.view().IsAnimating());
     }},
    {"ListPagesAndCoasts",
     [](RaySurfaceMarksTest& t) {
       t.Do("page down", [&] { t.view().ScrollBackground(1); });
       t.Frames("paging", 40);
       double now = 10.0;
       t.Frames("flick", 6, [&](int) {
         now += 1.0 / 72.0;
         (void)t.view().ApplyBackgroundScrollDelta(-0.01F, now);
       });
       t.Do("release", [&] { t.view().ReleaseBackgroundScroll(now); });
       t.Frames("coasting", 120);
       t.Frames("flick again", 6, [&](int) {
         now += 1.0 / 72.0;
         (void)t.view().ApplyBackgroundScrollDelta(0.01F, now);
       });
       t.Do("release again", [&] { t.view().ReleaseBackgroundScroll(now); });
       t.Frames("coasting back", 120);
       // Pulled past the top of the list, then tracking is lost: the list settles at once,
       // without an event of its own.
       t.Frames("pulled past the top", 10, [&](int) {
         now += 1.0 / 72.0;
         (void)t.view().ApplyBackgroundScrollDelta(-0.04F, now);
       });
       const engine::Vector2 pulled = t.view().backgroundCards.front()->rect->anchoredPosition();
       t.Do("tracking lost", [&] { t.view().SetDragTrackingAvailable(false); });
       EXPECT_NE(t.view().backgroundCards.front()->rect->anchoredPosition().y, pulled.y) << "the list did not settle";
       t.Frames("tracking lost", 5, [&](int) { t.view().SetDragTrackingAvailable(false); });
       t.Frames("tracking back", 5, [&](int) { t.view().SetDragTrackingAvailable(true); });
     }},
    {"DragCarriesACardAndReturnsIt",
     [](RaySurfaceMarksTest& t) {
       // Grabbed once and left to the frame step: the source pulses while the card takes off.
       t.Do("grab", [&] { t.view().SetDrag("app:codex", t.PointOf("slot:empty"), 1.0F); });
       t.Frames("taking off", 40);
       t.Do("cancel", [&] { t.view().CancelDrag("cancelled"); });
       t.Frames("returning", 40);
       t.Do("grab a page", [&] {
         t.Place("notes");
         t.view().SetDrag("slot:single", t.PointOf("slot:single"), 1.0F);
       });
       t.Frames("carrying a page", 40);
       t.Do("released", [&] { t.view().ClearDrag(false); });
       t.Frames("released", 3);
     }},
    {"SettingsOpenAndClose",
     [](RaySurfaceMarksTest& t) {
       t.Do("open", [&] { ASSERT_TRUE(t.view().OpenSettingsPanel()); });
       t.Frames("open", 10);
       t.Do("close", [&] { t.view().CloseSettingsPanel(); });
       t.Frames("closed", 10);
     }},
    {"DemoEntersAndExits",
     [](RaySurfaceMarksTest& t) {
       t.Place("notes");
       t.Do("enter", [&] {
         std::string failure;
         ASSERT_TRUE(t.view().EnterDemoMode(&failure)) << failure;
       });
       t.Frames("demo", 80);
       t.Do("exit", [&] { ASSERT_TRUE(t.view().ExitDemoMode()); });
       t.Frames("after demo", 10);
     }},
    {"WorkspaceRecentresAndFollows",
     [](RaySurfaceMarksTest& t) {
       // The runtime moves and turns the whole workspace; the view is not told. Turning it turns
       // the world scroll axes: the picker's across, the list's and the pages' up.
       t.Place("notes");
       t.Do("open picker", [&] {
         std::string failure;
         ASSERT_TRUE(t.view().picker.Begin("run/picker/1", "slot:replace", 4, 2, 0, failure)) << failure;
       });
       t.Frames("picker opening", 40);
       const auto& root = t.view().transform();
       t.Frames("following", 30, [&](int frame) {
         const float f = static_cast<float>(frame);
         root->SetPositionAndRotation(Vector3(0.01F * f, 1.2F, 0.5F), Quaternion::Euler(0.0F, 2.0F * f, 0.0F));
       });
       t.Do("picker closed", [&] { t.view().CancelSafariPicker("cancelled"); });
       t.Frames("picker closing", 40);
       t.Frames("tipping", 10, [&](int frame) {
         root->set_rotation(Quaternion::Euler(1.5F * static_cast<float>(frame + 1), 60.0F, 0.0F));
       });
       t.Do("recentre", [&] { root->SetPositionAndRotation(Vector3(0.0F, 1.3F, 0.6F), Quaternion::identity); });
       t.Frames("recentred", 3);
     }},
    {"WingsFoldAndUnfold",
     [](RaySurfaceMarksTest& t) {
       t.Place("notes");
       t.Frames("folding", 20, [&](int frame) { t.view().SetMovementLayout(static_cast<float>(frame + 1) / 20.0F); });
       t.Do("pet bounds", [&] {
         t.view().RegisterPetActivityBounds(engine::Bounds(Vector3(0.0F, -0.1F, 0.0F), Vector3(0.3F, 0.2F, 0.1F)));
       });
       t.Frames("unfolding", 20, [&](int frame) { t.view().SetMovementLayout(1.0F - static_cast<float>(frame + 1) / 20.0F); });
       t.Frames("unfolded", 3, [&](int) { t.view().SetMovementLayout(0.0F); });
     }},
    {"ContactMarkersComeAndGo",
     [](RaySurfaceMarksTest& t) {
       // Both hands' markers are set and cleared every frame, as touches and rays do; the markers
       // change no ray surface, while a button hidden or shown directly next to them still does.
       t.Place("notes");
       const Vector3 point = t.PointOf("slot:single");
       SurfacePtr button;
       for (const auto& candidate : t.view().buttonSurfaces) {
         if (!button && candidate->rect && candidate->rect->gameObject()->activeInHierarchy()) button = candidate;
       }
       ASSERT_TRUE(button);
       const auto setButton = [&](bool shown) { button->rect->gameObject()->SetActive(shown); };
       t.Frames("markers", 16, [&](int frame) {
         const int phase = frame % 4;
         if (phase == 1) setButton(false);  // before the markers move
         t.view().SetContactFeedback(0, "slot:single", point);
         t.view().ClearContactFeedback(0);
         if (phase == 3) setButton(false);  // between them
         t.view().SetContactFeedback(1, "slot:single", point);
         if (phase == 2 || phase == 0) setButton(true);
       });
       t.Do("markers cleared", [&] { t.view().ClearContactFeedback(); });
     }},
};

TEST_P(RaySurfaceMarksTest, EveryFrameAnswersAsAForcedRefreshWould) {
  kScenarios[GetParam()].run(*this);
  EXPECT_GT(checks_, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RaySurfaceMarksTest,
                         ::testing::Range<std::size_t>(0, std::size(kScenarios)),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return std::string(kScenarios[param.param].name);
                         });

// Whatever a refill reads of the view is compared with what the last fill read, so a change that
// no operation marked is still found by the next refresh a motion of the list asks for. Each case
// changes one input directly, with nothing shown or hidden, and the next refresh must answer as a
// refill from nothing does, and differently from before.
struct ShapeCase {
  const char* name;
  std::function<void(OxuMockWorkspaceView&)> setUp;  // refilled in full before the change
  std::function<void(OxuMockWorkspaceView&)> change;
};

SurfacePtr ButtonWithKey(OxuMockWorkspaceView& view, std::string_view key) {
  for (const auto& button : view.buttonSurfaces) {
    if (button->key == key) return button;
  }
  return nullptr;
}

std::shared_ptr<MockInstance> CopyOf(const std::shared_ptr<MockInstance>& page, const char* identity) {
  auto copy = std::make_shared<MockInstance>(*page);
  copy->identity = identity;
  return copy;
}

const ShapeCase kShapeCases[] = {
    {"SettingsOpen", {}, [](OxuMockWorkspaceView& v) { v.settingsOpen = true; }},
    {"Calibrated", {}, [](OxuMockWorkspaceView& v) { v.calibrated = false; }},
    {"CalibrationPreparing", {}, [](OxuMockWorkspaceView& v) { v.calibrationPreparing = true; }},
    {"RecoveryPending", [](OxuMockWorkspaceView& v) { v.settingsOpen = true; },
     [](OxuMockWorkspaceView& v) { v.notificationRecoveryPending = true; }},
    {"RecoveryAllowed",
     [](OxuMockWorkspaceView& v) {
       v.calibrated = false;
       v.notificationRecoveryPending = true;
     },
     [](OxuMockWorkspaceView& v) { v.initialCalibrationCompleted = !v.initialCalibrationCompleted; }},
    {"LayoutAnimating", {}, [](OxuMockWorkspaceView& v) { v.layoutAnimating = true; }},
    {"SafariAnimating", {}, [](OxuMockWorkspaceView& v) { v.safariAnimating = true; }},
    {"PageReplaced", {},
     [](OxuMockWorkspaceView& v) { v.upper = CopyOf(v.upper, "local-mock:00000000-0000-0000-0000-000000000099"); }},
    {"PageIdentity", {}, [](OxuMockWorkspaceView& v) { v.upper->identity.append("-renamed"); }},
    {"LowerPage", {},
     [](OxuMockWorkspaceView& v) { v.lower = CopyOf(v.upper, "local-mock:00000000-0000-0000-0000-000000000098"); }},
    {"AppTable", {},
     [](OxuMockWorkspaceView& v) {
       v.appById.erase("codex");
       ++v.appsRevision;
     }},
    {"ButtonKey", {}, [](OxuMockWorkspaceView& v) { ButtonWithKey(v, "button:tilted")->key = "button:renamed"; }},
    {"SourceDropped", {},
     [](OxuMockWorkspaceView& v) {
       auto& sources = v.sourceSurfaces;
       sources.erase(std::find(sources.begin(), sources.end(), v.backgroundCards.front()));
     }},
    {"ButtonMovedToAPage", {},
     [](OxuMockWorkspaceView& v) {
       // A shown workspace button, which is no page's until now.
       SurfacePtr button;
       for (const auto& record : v.RaySurfaces()) {
         if (!button && record->identity == "control:" + record->key) button = ButtonWithKey(v, record->key);
       }
       ASSERT_TRUE(button);
       button->rect->transform()->SetParent(v.upperPanel->rect->transform(), true);
     }},
    {"PageViewport", {},
     [](OxuMockWorkspaceView& v) {
       auto viewport = engine::RectTransform::Create("OtherViewport", v.upperPanel->rect->transform());
       viewport->set_localRotation(Quaternion::Euler(0.0F, 0.0F, 90.0F));
       v.upperPanel->viewport = viewport;
     }},
};

class RaySurfaceShapeTest : public RaySurfaceMarksTest {};

TEST_P(RaySurfaceShapeTest, ARefreshAfterAnUnmarkedChangeAnswersAsARefillFromNothing) {
  const ShapeCase& c = kShapeCases[GetParam()];
  Place("notes");
  ASSERT_TRUE(ButtonWithKey(view(), "button:tilted"));
  if (c.setUp) c.setUp(view());
  // As the list's motion does every frame: the geometry moves and the rows are marked.
  const auto& card = view().backgroundCards.front()->rect;
  const auto move = [&] {
    card->set_anchoredPosition(card->anchoredPosition() + engine::Vector2(0.0F, 0.5F));
    view().MarkRaySurfacesChanged();
  };
  std::vector<RaySurfaceInfo> before;
  for (const auto& record : FullyRefilled()) before.push_back(*record);
  move();
  (void)view().RaySurfaces();
  const std::uint64_t activation = view().gameObject()->ActivationRevision();
  c.change(view());
  ASSERT_FALSE(HasFatalFailure());
  move();
  std::vector<RaySurfaceInfo> kept;
  for (const auto& record : view().RaySurfaces()) kept.push_back(*record);
  EXPECT_EQ(view().gameObject()->ActivationRevision(), activation) << "the change showed or hid something";
  const auto fresh = FullyRefilled();
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::string difference = Difference(kept[i], *fresh[i]);
    EXPECT_TRUE(difference.empty()) << fresh[i]->key << " stale in" << difference;
  }
  bool changed = kept.size() != before.size();
  for (std::size_t i = 0; !changed && i < kept.size(); ++i) {
    const RaySurfaceInfo& a = before[i];
    const RaySurfaceInfo& b = kept[i];
    changed = a.key != b.key || a.identity != b.identity || a.active != b.active || a.grabbable != b.grabbable ||
              a.clickable != b.clickable || a.scrollLogical != b.scrollLogical || a.surface.get() != b.surface.get() ||
              !Same(a.scrollAxisWorld.x, b.scrollAxisWorld.x) || !Same(a.scrollAxisWorld.y, b.scrollAxisWorld.y) ||
              !Same(a.scrollAxisWorld.z, b.scrollAxisWorld.z);
  }
  EXPECT_TRUE(changed) << "the change reached no ray surface";
}

INSTANTIATE_TEST_SUITE_P(Inputs, RaySurfaceShapeTest, ::testing::Range<std::size_t>(0, std::size(kShapeCases)),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return std::string(kShapeCases[param.param].name);
                         });

}  // namespace
}  // namespace oxu
