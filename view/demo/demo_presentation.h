#pragma once
// OxuDemoPresentation: what demo mode draws, behind the operations it calls. It puts demo
// documents on page viewports (one content view per viewport, made on first use and kept), and
// owns the notification panel on the status panel: made, bound and laid out in its region the first
// time it is shown, ticked with the local time, and the target of the music keys. Until it is
// shown the panel does not exist and the music keys are refused.
#include <map>
#include <memory>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/services/local_time.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/demo/demo_content_view.h"
#include "view/demo/demo_notification_view.h"
#include "view/mock_instance.h"

namespace oxu {

class OxuDemoPresentation {
 public:
  using RectRef = engine::Ref<engine::RectTransform>;

  // The notification panel's region on the status panel (left, bottom, width, height).
  static constexpr engine::Rect NotificationRegion{-138.0F, -36.0F, 276.0F, 110.0F};
  // The Safari tab whose pages always show the chapter index.
  static constexpr std::string_view ReadingTab = "tab-reading";

  // Throws ArgumentNullException naming "font" without a font.
  explicit OxuDemoPresentation(std::shared_ptr<engine::Font> font);

  // The navigation index a page's document is chosen by: 1 for a Safari page opened from the
  // reading tab, else the page's own.
  [[nodiscard]] static int NavigationIndexFor(const MockInstance& page);

  // Draws `page` as its demo document in pictures into `viewport` (the content view is added to
  // the viewport's object the first time), at the body font size, scrolled to the page's scroll
  // position; returns the view. Errors of the content view pass on.
  engine::Ref<OxuDemoContentView> ShowPage(const RectRef& viewport, const MockInstance& page, float bodyFontSize);
  // Hides the document of a viewport; a viewport without one is left alone. Returns whether one hid.
  bool HidePage(const RectRef& viewport);
  // The document view of a viewport, none before its first ShowPage.
  [[nodiscard]] engine::Ref<OxuDemoContentView> PageOn(const RectRef& viewport) const;

  // Shows the notification panel on `statusPanel` (made and laid out the first time; another
  // status panel later is refused by the panel's Bind) and ticks it once with zero time.
  engine::Ref<OxuDemoNotificationView> ShowNotification(const RectRef& statusPanel, const engine::LocalDateTime& localNow);
  // Hides the panel (which rewinds its player); nothing without one.
  void HideNotification();
  // A frame of the panel; nothing without one.
  void TickNotification(const engine::LocalDateTime& localNow, float unscaledDelta);
  // A "button:demo-music-" key; false without a panel or when the panel refuses it.
  bool ActivateMusic(std::string_view key);
  [[nodiscard]] const engine::Ref<OxuDemoNotificationView>& Notification() const noexcept { return notification_; }

 private:
  std::shared_ptr<engine::Font> font_;
  std::map<const engine::RectTransform*, engine::Ref<OxuDemoContentView>> pages_;
  engine::Ref<OxuDemoNotificationView> notification_;
};

}  // namespace oxu
