/*
 * Routes demo mode's calls to the views that draw them, creating each view on first use and
 * reusing it later. Pages are found by viewport in pages_, while the single notification panel
 * sits in notification_. Hiding keeps the view, so showing it again only refreshes it. All views
 * share the font given to the constructor.
 */
#include "view/demo/demo_presentation.h"

#include <algorithm>
#include <utility>

#include "platform/engine/core/game_object.h"
#include "view/demo/demo_errors.h"

namespace oxu {

OxuDemoPresentation::OxuDemoPresentation(std::shared_ptr<engine::Font> font) : font_(std::move(font)) {
  // Tests the member, because the parameter has already been moved from.
  if (!font_) demo_errors::Null("font");
}

int OxuDemoPresentation::NavigationIndexFor(const MockInstance& page) {
  if (page.appId == "safari" && page.sourceTabId == ReadingTab) return 1;
  return page.navigationIndex;
}

engine::Ref<OxuDemoContentView> OxuDemoPresentation::PageOn(const RectRef& viewport) const {
  const auto found = pages_.find(viewport.get());
  return found == pages_.end() ? engine::Ref<OxuDemoContentView>{} : found->second;
}

engine::Ref<OxuDemoContentView> OxuDemoPresentation::ShowPage(const RectRef& viewport, const MockInstance& page, float bodyFontSize) {
  if (!viewport) demo_errors::Null("viewport");
  auto view = PageOn(viewport);
  if (!view) {
    view = viewport->gameObject()->AddComponent<OxuDemoContentView>();
    view->Bind(viewport, font_);
    // Stored only after Bind has returned, so pages_ never holds an unbound view.
    pages_.insert_or_assign(viewport.get(), view);
  }
  view->set_UseVisualAssets(true);
  view->SetVisible(true);
  view->set_BodyFontSize(bodyFontSize);
  const engine::Rect area = viewport->rect();
  (void)view->Render(page.appId, page.pageTitle.value_or(""), page.pageUrl.value_or(""), NavigationIndexFor(page), page.taskDone,
                     page.pageRevision, area.width(), area.height());
  // The scroll position is a fraction of the overflow, 0.25 of 200 giving 50, and the overflow is
  // asked for after Render so that it belongs to this page.
  view->SetOffset(std::clamp(page.scrollPosition, 0.0F, 1.0F) * view->Overflow());
  return view;
}

bool OxuDemoPresentation::HidePage(const RectRef& viewport) {
  const auto view = PageOn(viewport);
  if (!view) return false;
  view->SetVisible(false);
  return true;
}

engine::Ref<OxuDemoNotificationView> OxuDemoPresentation::ShowNotification(const RectRef& statusPanel,
                                                                          const engine::LocalDateTime& localNow) {
  if (!notification_) {
    if (!statusPanel) demo_errors::Null("statusPanel");
    notification_ = statusPanel->gameObject()->AddComponent<OxuDemoNotificationView>();
  }
  // The order matters: Layout throws before Bind, and Tick returns early while the panel is
  // hidden, which would leave the clock stale. The zero delta refreshes the clock without
  // advancing playback.
  notification_->Bind(statusPanel, font_);
  notification_->Layout(NotificationRegion);
  notification_->SetVisible(true);
  notification_->Tick(localNow, 0.0F);
  return notification_;
}

void OxuDemoPresentation::HideNotification() {
  if (notification_) notification_->SetVisible(false);
}

void OxuDemoPresentation::TickNotification(const engine::LocalDateTime& localNow, float unscaledDelta) {
  if (notification_) notification_->Tick(localNow, unscaledDelta);
}

bool OxuDemoPresentation::ActivateMusic(std::string_view key) { return notification_ && notification_->Activate(key); }

}  // namespace oxu
