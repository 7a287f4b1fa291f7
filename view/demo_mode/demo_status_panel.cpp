// Demo mode on the status wing: the "演示" / "退出" entry control, and the status panel turned into
// the notification panel (clock, weather, music player) with the workspace buttons moved below it.
#include <array>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/services/local_time.h"
#include "view/demo/demo_notification_view.h"
#include "view/demo/demo_presentation.h"
#include "view/demo_mode/demo_feature_state.h"
#include "view/panels/panel_factory.h"
#include "view/surfaces/surface_registry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Rect;
using Keys = InteractionKeys;

constexpr Color kEntryIdle{0.16F, 0.23F, 0.28F, 0.88F};
constexpr Color kEntryActive{0.08F, 0.38F, 0.30F, 0.98F};
constexpr Color kEntryIcon{0.70F, 0.85F, 0.91F, 1.0F};
// The idle entry's RGB at full opacity: laid over the light screen shape it looks like a hole and
// leaves a frame 3 units wide.
constexpr Color kEntryInset{0.16F, 0.23F, 0.28F, 1.0F};
constexpr Color kEntryTitle{0.87F, 0.96F, 1.0F, 1.0F};

// Where the notification layout puts the status panel's buttons, with their title sizes.
struct ButtonPlace {
  std::string_view key;
  Rect bounds;
  int fontSize;
};
// Fixed and Follow form one row, Recenter and Recalibrate the next. The columns span -135 to -5
// and 5 to 135, and the rows, 27 high with bottoms at -69 and -100, leave 4 units between them.
constexpr std::array<ButtonPlace, 5> kButtonPlaces{{
    {Keys::End, Rect(68.0F, 78.0F, 70.0F, 22.0F), 10},
    {Keys::Fixed, Rect(-135.0F, -69.0F, 130.0F, 27.0F), 12},
    {Keys::Follow, Rect(5.0F, -69.0F, 130.0F, 27.0F), 12},
    {Keys::Recenter, Rect(-135.0F, -100.0F, 130.0F, 27.0F), 12},
    {Keys::Recalibrate, Rect(5.0F, -100.0F, 130.0F, 27.0F), 12},
}};
// Shares the row at 78 with the End button: the label ends at x = 2 and the button starts at 68.
constexpr Rect kModeLabelPlace(-138.0F, 78.0F, 140.0F, 22.0F);
constexpr int kModeLabelFont = 12;

}  // namespace

// Places the control relative to the wing's centre and enters it in the view's button list under
// the Demo key. The icon shapes are added back to front: screen, inset, stand, then the title.
void OxuDemoFeature::BuildEntry(const engine::Vector3& c, const engine::Quaternion& q) {
  const OxuPanelFactory make(view_);
  entry_ = make.Panel("DemoModeEntry", engine::Vector2(53.0F, 53.0F), engine::Vector3(c.x - 0.035F, c.y - 0.57F, c.z - 0.02F), q,
                      kEntryIdle);
  entry_->key = std::string(Keys::Demo);
  entry_->baseColor = kEntryIdle;
  view_.buttonSurfaces.push_back(entry_);
  view_.RegisterWing(entry_->rect, false, c);
  make.IconShape(entry_->rect, "DemoScreen", Rect(-17.0F, -10.0F, 34.0F, 25.0F), kEntryIcon);
  make.IconShape(entry_->rect, "DemoScreenInset", Rect(-14.0F, -7.0F, 28.0F, 19.0F), kEntryInset);
  make.IconShape(entry_->rect, "DemoStand", Rect(-7.0F, -17.0F, 14.0F, 3.0F), kEntryIcon);
  entry_->title = make.Label(entry_->rect, "演示", Rect(-21.0F, -11.0F, 42.0F, 22.0F), 13, kEntryTitle);
}

// Base colour and image colour change together, so code that returns the control to its base
// colour does not bring back that of the other mode. Does nothing until BuildEntry has run.
void OxuDemoFeature::RefreshEntry() {
  if (!entry_) return;
  const Color colour = active_ ? kEntryActive : kEntryIdle;
  entry_->baseColor = colour;
  if (entry_->image) entry_->image->set_color(colour);
  if (entry_->title) OxuMockWorkspaceView::AssignText(entry_->title, active_ ? "退出" : "演示");
}

engine::Ref<OxuDemoNotificationView> OxuDemoFeature::Notification() const {
  return presentation_ ? presentation_->Notification() : engine::Ref<OxuDemoNotificationView>{};
}

bool OxuDemoFeature::HasNotification() const { return static_cast<bool>(Notification()); }

// Brings the status panel in line with `active_` and can be called repeatedly. The first active
// call records the panel's children and builds the notification; each later entry only applies the
// layout again. When inactive, it undoes the layout and restores the cards that carry a thumbnail.
void OxuDemoFeature::RefreshPresentation() {
  const SurfacePtr& status = view_.statePanel;
  if (!status || !status->rect) return;
  if (active_) {
    if (!notificationBuilt_) {
      const auto& panel = status->rect->transform();
      // Recorded before the notification is made, so nothing it adds to the panel can land in the
      // list that ShowNotificationLayout hides.
      for (int i = 0; i < panel->childCount(); ++i) {
        SavedChild child;
        child.rect = panel->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
        if (!child.rect) continue;
        child.bounds = OxuMockWorkspaceView::LocalBounds(child.rect);
        child.active = child.rect->gameObject()->activeSelf();
        child.text = child.rect->gameObject()->GetComponentInChildren<engine::Text>(true);
        child.fontSize = child.text ? child.text->fontSize() : 0;
        savedChildren_.push_back(child);
      }
      const auto notification = Presentation().ShowNotification(status->rect, engine::LocalDateTime::Now());
      OxuSurfaceRegistry registry(view_);
      // Each control is wrapped in a surface and joins the view's buttons. This sits under
      // `notificationBuilt_` because a second pass would add every control to the list again.
      for (const auto& control : notification->GetControls()) {
        auto surface = std::make_shared<Surface>();
        surface->key = control.Key;
        surface->rect = control.Rect;
        surface->image = control.Rect->gameObject()->GetComponent<engine::Image>();
        if (surface->image) surface->baseColor = surface->image->color();
        view_.buttonSurfaces.push_back(surface);
        registry.AddSurfaceInfo(surface);
      }
      notificationBuilt_ = true;
    }
    // Applied once per entry; further refreshes in demo mode leave the buttons alone and only pass
    // on the current time.
    if (!notificationPresentation_) ShowNotificationLayout();
    Presentation().ShowNotification(status->rect, engine::LocalDateTime::Now());
    return;
  }
  // No notification means demo mode never reached this panel, so there is nothing to undo. It also
  // ensures that `presentation_` is set for the next call.
  if (!Notification()) return;
  presentation_->HideNotification();
  // The flag keeps repeated refreshes outside demo mode from writing the recorded rectangles over
  // later changes.
  if (notificationPresentation_) RestoreStatusPanel();
  // With `active_` false, RefreshThumbnail puts the card back and returns before it reads the id,
  // hover or variant, so the same arguments do for cards of every application. Cards without a
  // saved state are skipped.
  for (const auto& card : view_.backgroundCards) {
    if (thumbnails_.contains(card.get())) RefreshThumbnail(card, "safari", false, 0);
  }
  for (const auto& card : view_.safariTabCards) {
    if (thumbnails_.contains(card.get())) RefreshThumbnail(card, "safari", false, 0);
  }
  if (view_.safariPreview && thumbnails_.contains(view_.safariPreview.get())) {
    RefreshThumbnail(view_.safariPreview, "safari", false, 0);
  }
}

void OxuDemoFeature::ShowNotificationLayout() {
  // Everything is hidden first, and then the listed buttons and the mode label are switched on
  // again; the other way round they would be hidden too.
  for (const SavedChild& child : savedChildren_) child.rect->gameObject()->SetActive(false);
  for (const ButtonPlace& place : kButtonPlaces) {
    for (const SurfacePtr& button : view_.buttonSurfaces) {
      // Only direct children of the status panel are moved; a button with the same key under
      // another parent keeps its place.
      if (button->key != place.key || !button->rect || button->rect->parentRectTransform() != view_.statePanel->rect) continue;
      OxuPanelFactory::SetRect(button->rect, place.bounds);
      button->rect->gameObject()->SetActive(true);
      if (button->title) {
        // The title's rectangle is measured from its button's centre: a 130 x 27 button gives
        // (-65, -13.5, 130, 27), which covers it exactly.
        OxuPanelFactory::SetRect(button->title->rectTransform(), Rect(-place.bounds.width() / 2.0F, -place.bounds.height() / 2.0F,
                                                                      place.bounds.width(), place.bounds.height()));
        button->title->set_fontSize(place.fontSize);
      }
    }
  }
  if (view_.modeLabel) {
    OxuPanelFactory::SetRect(view_.modeLabel->rectTransform(), kModeLabelPlace);
    view_.modeLabel->set_fontSize(kModeLabelFont);
    view_.modeLabel->gameObject()->SetActive(true);
    OxuMockWorkspaceView::AssignText(view_.modeLabel, "演示模式");
  }
  notificationPresentation_ = true;
}

void OxuDemoFeature::RestoreStatusPanel() {
  // Has to come before the loop over the buttons, which measures each button after its rectangle
  // is back. The list holds direct children only, so a title inside a button gets its font size
  // here but its rectangle there.
  for (const SavedChild& child : savedChildren_) {
    OxuPanelFactory::SetRect(child.rect, child.bounds);
    child.rect->gameObject()->SetActive(child.active);
    if (child.text) child.text->set_fontSize(child.fontSize);
  }
  // A button's title fills its button: put it back over the restored rectangle.
  for (const SurfacePtr& button : view_.buttonSurfaces) {
    if (!button->rect || !button->title || button->rect->parentRectTransform() != view_.statePanel->rect) continue;
    const Rect bounds = OxuMockWorkspaceView::LocalBounds(button->rect);
    OxuPanelFactory::SetRect(button->title->rectTransform(),
                             Rect(-bounds.width() / 2.0F, -bounds.height() / 2.0F, bounds.width(), bounds.height()));
  }
  // Cleared last, so the next entry applies the notification layout again.
  notificationPresentation_ = false;
}

// Tests for the presentation and not for `active_`, so the time and delta are also passed on after
// demo mode was left.
void OxuDemoFeature::Tick(float unscaledDelta) {
  if (presentation_) presentation_->TickNotification(engine::LocalDateTime::Now(), unscaledDelta);
}

// The key reaches the player only in demo mode; otherwise the result is false and the presentation
// is not asked.
bool OxuDemoFeature::ActivateMusic(std::string_view key) {
  return active_ && presentation_ && presentation_->ActivateMusic(key);
}

}  // namespace oxu
