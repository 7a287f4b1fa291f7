#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

std::vector<std::string> Keys(const std::vector<SurfacePtr>& surfaces) {
  std::vector<std::string> keys;
  for (const auto& surface : surfaces) keys.push_back(surface->key);
  return keys;
}

// The rectangle of an element about its parent's centre.
Rect BoundsOf(const engine::Ref<engine::RectTransform>& rect) { return OxuMockWorkspaceView::LocalBounds(rect); }

void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6F) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-6F) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-6F) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-6F) << what;
}

class WorkspaceBuildTest : public testing::InitializedViewTest {
 protected:
  engine::Ref<engine::GameObject> Child(const std::string& name) {
    const auto found = view().transform()->Find(name);
    return found ? found->gameObject() : engine::Ref<engine::GameObject>{};
  }
};

TEST_F(WorkspaceBuildTest, PanelsCarryTheirNamesSizesColoursAndSortingOrders) {
  struct Row {
    const char* name;
    Vector2 size;
    Color color;
    int sortingOrder;
  };
  const Row rows[] = {
      {"Status", {300, 205}, {0.065F, 0.095F, 0.13F, 0.88F}, 1},
      {"VoiceUnavailable", {53, 53}, {0.16F, 0.21F, 0.26F, 0.64F}, 1},
      {"KeyboardUnavailable", {53, 53}, {0.16F, 0.21F, 0.26F, 0.64F}, 1},
      {"LayoutSettingsGear", {53, 53}, {0.16F, 0.23F, 0.28F, 0.88F}, 1},
      {"EmptyWorkspace", {520, 300}, {0.06F, 0.10F, 0.14F, 0.38F}, 1},
      {"UpperWorkspace", {520, 300}, {0.055F, 0.075F, 0.10F, 0.97F}, 1},
      {"LowerWorkspace", {560, 350}, {0.055F, 0.075F, 0.10F, 0.97F}, 1},  // laid out at the dual size
      {"HandCalibration", {520, 300}, {0.06F, 0.12F, 0.16F, 0.94F}, 1},
      {"HeldApplicationProxy", {160, 96}, {0.06F, 0.21F, 0.22F, 0.82F}, 3},
      {"RawDropPoint", {12, 12}, {0.49F, 0.72F, 0.80F, 0.88F}, 4},
      {"HeldProxyLink", {1, 1.4F}, {0.49F, 0.72F, 0.80F, 0.60F}, 3},
      {"ReturningContentFeedback", {520, 300}, {0.055F, 0.075F, 0.10F, 0.94F}, 2},
      {"DropTargetHighlight", {520, 100}, {0.15F, 0.70F, 0.53F, 0.29F}, 1},
      {"BackgroundInsertionLine", {300, 3}, {0.35F, 1.00F, 0.76F, 0.96F}, 3},
      {"SurfaceContactMarker0", {11, 11}, {0.48F, 0.80F, 1.00F, 0.96F}, 4},
      {"SurfaceContactMarker1", {11, 11}, {0.35F, 1.00F, 0.76F, 0.96F}, 4},
      {"SingleDropZone0", {520, 90}, {0.11F, 0.43F, 0.40F, 0.24F}, 1},
      {"SingleDropZone1", {520, 120}, {0.11F, 0.43F, 0.40F, 0.24F}, 1},
      {"SingleDropZone2", {520, 90}, {0.11F, 0.43F, 0.40F, 0.24F}, 1},
      {"LayoutSettings", {480, 520}, {0.04F, 0.075F, 0.105F, 0.87F}, 10},
  };
  for (const Row& row : rows) {
    const auto object = Child(row.name);
    ASSERT_TRUE(object) << row.name;
    const auto rect = object->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->sizeDelta(), row.size) << row.name;
    EXPECT_EQ(rect->localScale(), engine::Vector3(0.001F, 0.001F, 0.001F)) << row.name;
    const auto canvas = object->GetComponent<engine::Canvas>();
    ASSERT_TRUE(canvas) << row.name;
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::WorldSpace) << row.name;
    EXPECT_EQ(canvas->sortingOrder(), row.sortingOrder) << row.name;
    const auto image = object->GetComponent<engine::Image>();
    ASSERT_TRUE(image) << row.name;
    ExpectColor(image->color(), row.color, row.name);
    EXPECT_FALSE(image->raycastTarget()) << row.name;
  }
  // Round controls and markers draw whole shapes; panels draw sliced rounded cards.
  EXPECT_EQ(Child("VoiceUnavailable")->GetComponent<engine::Image>()->sprite(), view().circleSprite);
  EXPECT_EQ(Child("VoiceUnavailable")->GetComponent<engine::Image>()->type(), engine::Image::Type::Simple);
  EXPECT_EQ(Child("RawDropPoint")->GetComponent<engine::Image>()->sprite(), view().proxyRingSprite);
  EXPECT_EQ(Child("SurfaceContactMarker1")->GetComponent<engine::Image>()->sprite(), view().circleSprite);
  EXPECT_EQ(Child("Status")->GetComponent<engine::Image>()->sprite(), view().roundedSprite);
  EXPECT_EQ(Child("Status")->GetComponent<engine::Image>()->type(), engine::Image::Type::Sliced);
  // The pet's area is a bare rectangle: no canvas, no image.
  const auto pet = Child("PetReservedArea");
  ASSERT_TRUE(pet);
  EXPECT_EQ(pet, view().PetReservedRect()->gameObject());
  EXPECT_EQ(pet->GetComponent<engine::RectTransform>()->sizeDelta(), Vector2(180, 180));
  EXPECT_FALSE(pet->GetComponent<engine::Canvas>());
  EXPECT_FALSE(pet->GetComponent<engine::Image>());
  EXPECT_TRUE(Child("AttachmentProgressFeedback"));
}

TEST_F(WorkspaceBuildTest, StatusWingShowsItsTextsAndButtonsWhereTheyBelong) {
  struct Row {
    engine::Ref<engine::Text> label;
    const char* text;
    Rect bounds;
    int size;
    Color color;
  };
  const auto& v = view();
  const Color fallback(0.93F, 0.97F, 1.0F, 1.0F);
  const Row rows[] = {
      {v.clockLabel, "14:30", {-131, 52, 144, 43}, 32, fallback},
      {v.modeLabel, "本地 Mock 内容", {-131, 5, 264, 23}, 17, {0.29F, 0.90F, 0.71F, 1.0F}},
      {v.statusLabel, "双手校准后开始 · 不需要 Mac", {-137, -99, 274, 23}, 13, {0.81F, 0.89F, 0.93F, 1.0F}},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(row.label) << row.text;
    EXPECT_EQ(row.label->text(), row.text);
    EXPECT_EQ(BoundsOf(row.label->rectTransform()), row.bounds) << row.text;
    EXPECT_EQ(row.label->fontSize(), row.size) << row.text;
    EXPECT_EQ(row.label->font(), font_) << row.text;
    ExpectColor(row.label->color(), row.color, row.text);
    EXPECT_EQ(row.label->rectTransform()->parentRectTransform(), v.statePanel->rect) << row.text;
  }
  EXPECT_EQ(v.statePanel->key, "surface:status");

  struct ButtonRow {
    const char* key;
    const char* text;
    Rect bounds;
    int size;
  };
  const ButtonRow buttons[] = {
      {"button:end", "结束检查", {66, 64, 72, 27}, 12},
      {"button:fixed", "固定 · 当前", {-135, -33, 130, 30}, 16},  // the workspace starts fixed
      {"button:follow", "跟随", {5, -33, 130, 30}, 16},
      {"button:recenter", "工作台回正", {-135, -72, 130, 30}, 13},
      {"button:recalibrate", "双手校准", {5, -72, 130, 30}, 13},
  };
  for (const ButtonRow& row : buttons) {
    const auto surface = v.buttonSurfaces[&row - buttons];
    EXPECT_EQ(surface->key, row.key);
    EXPECT_EQ(surface->rect->gameObject()->name(), row.key);
    EXPECT_EQ(surface->rect->parentRectTransform(), v.statePanel->rect) << row.key;
    EXPECT_EQ(BoundsOf(surface->rect), row.bounds) << row.key;
    ASSERT_TRUE(surface->title) << row.key;
    EXPECT_EQ(surface->title->text(), row.text);
    EXPECT_EQ(surface->title->fontSize(), row.size) << row.key;
  }
  ExpectColor(v.buttonSurfaces[1]->baseColor, Color(0.1F, 0.59F, 0.47F, 0.95F), "current mode");
  ExpectColor(v.buttonSurfaces[2]->baseColor, Color(0.14F, 0.20F, 0.25F, 0.95F), "other mode");
}

TEST_F(WorkspaceBuildTest, SurfaceListsFollowCreationOrder) {
  const std::vector<std::string> buttons = {
      "button:end",      "button:fixed",          "button:follow",          "button:recenter",
      "button:recalibrate", "button:voice-disabled", "button:keyboard-disabled", "button:settings",
      "button:demo",     "button:upright",  "button:tilted",         "button:safari-tabs:single", "button:upright",
      "button:tilted",   "button:safari-tabs:lower", "button:background-previous", "button:background-next",
      "picker:inactive:close", "button:settings-close", "button:settings-defaults",
  };
  EXPECT_EQ(Keys(view().buttonSurfaces), buttons);
  // The two page panels, then one background card per application in definition order.
  ASSERT_EQ(view().sourceSurfaces.size(), 9U);
  EXPECT_EQ(view().sourceSurfaces[0], view().upperPanel);
  EXPECT_EQ(view().sourceSurfaces[1], view().lowerPanel);
  const std::vector<std::string> cards = {"app:safari", "app:codex", "app:wechat", "app:notes",
                                          "app:tasks",  "app:files", "app:calendar"};
  EXPECT_EQ(Keys(view().backgroundCards), cards);
  EXPECT_EQ(view().settingsGear, view().buttonSurfaces[7]);
}

TEST_F(WorkspaceBuildTest, StartsUncalibratedWithOnlyTheCalibrationPanelShown) {
  auto& v = view();
  EXPECT_TRUE(v.IsInitialized());
  EXPECT_FALSE(v.IsCalibrated());
  EXPECT_EQ(v.LayoutState(), "EMPTY");
  EXPECT_TRUE(v.calibrationPanel->rect->gameObject()->activeSelf());
  EXPECT_FALSE(v.statePanel->rect->gameObject()->activeSelf());

  Calibrate();
  EXPECT_TRUE(v.statePanel->rect->gameObject()->activeSelf());
  EXPECT_TRUE(v.emptyPanel->rect->gameObject()->activeSelf());
  EXPECT_FALSE(v.calibrationPanel->rect->gameObject()->activeSelf());
  EXPECT_FALSE(v.upperPanel->rect->gameObject()->activeSelf());
  EXPECT_EQ(v.statusLabel->text(), "校准完成 · 从右侧张手 3 秒拖入应用");
  // Feedback and the settings panel wait hidden for their features.
  for (const auto& surface : {v.dragPanel, v.rawDropMarker, v.heldProxyLink, v.outgoingPanel, v.targetOverlay,
                              v.insertionLine, v.contactMarkers[0], v.contactMarkers[1], v.singleZones[0],
                              v.singleZones[1], v.singleZones[2], v.settingsPanel}) {
    EXPECT_FALSE(surface->rect->gameObject()->activeSelf()) << surface->rect->gameObject()->name();
  }
}

TEST_F(WorkspaceBuildTest, SecondInitializeChangesNothing) {
  auto& v = view();
  const int children = v.transform()->childCount();
  const auto buttons = v.buttonSurfaces;
  const auto status = v.statePanel;
  v.Initialize(nullptr);
  EXPECT_EQ(v.transform()->childCount(), children);
  EXPECT_EQ(v.buttonSurfaces, buttons);
  EXPECT_EQ(v.statePanel, status);
  EXPECT_EQ(v.font, font_);
}

TEST_F(WorkspaceBuildTest, ClockShowsTheLocalTimeFromOneSecondAfterStart) {
  view().Tick(0.5F);
  EXPECT_EQ(view().clockLabel->text(), "14:30");
  view().Tick(0.5F);
  EXPECT_TRUE(std::regex_match(view().clockLabel->text(), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]")))
      << view().clockLabel->text();
}

TEST_F(WorkspaceBuildTest, FollowModeRelabelsAndRecoloursTheModeButtons) {
  auto& v = view();
  Calibrate();
  EXPECT_TRUE(v.ActivateRay("button:follow"));
  EXPECT_TRUE(v.IsFollowing());
  EXPECT_EQ(v.buttonSurfaces[1]->title->text(), "固定");
  EXPECT_EQ(v.buttonSurfaces[2]->title->text(), "跟随 · 当前");
  ExpectColor(v.buttonSurfaces[2]->image->color(), Color(0.1F, 0.59F, 0.47F, 0.95F), "follow shown current");
  ExpectColor(v.buttonSurfaces[1]->image->color(), Color(0.14F, 0.2F, 0.25F, 0.95F), "fixed shown plain");
}

TEST(WorkspaceBuildFont, NullFontLoadsTheKeyboardFontResource) {
  const auto keyboard = testing::KeyboardFont();
  ASSERT_NE(keyboard, nullptr);
  testing::ViewFixture fixture;
  fixture.view().Initialize(nullptr);
  EXPECT_EQ(fixture.view().font, keyboard);
  ASSERT_TRUE(fixture.view().statusLabel);
  EXPECT_EQ(fixture.view().statusLabel->font(), keyboard);
}

}  // namespace
}  // namespace oxu
