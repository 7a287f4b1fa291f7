/*
 * Builds a panel of labels, icons and buttons once, then keeps it current from three directions.
 * Bind creates the objects and must come before Layout, which places them from the region's size.
 * Tick moves the clock and the playback position, and Activate changes the track or the play
 * state. Playback lives in isPlaying_, elapsed_ and trackIndex_; RefreshTrack and UpdateProgress
 * carry the latter two to the screen, and SetPlaying carries the first to the play glyph. Hiding,
 * disabling, and losing focus or pausing the application all stop playback through SetPlaying.
 */
#include "view/demo/demo_notification_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "view/demo/demo_errors.h"
#include "view/demo/demo_placement.h"
#include "view/demo/demo_visual_assets.h"

namespace oxu {
namespace {

using engine::Color;
using Kind = OxuDemoNotificationIcon::Kind;

const Color kPrimary(0.96F, 0.98F, 1.0F, 1.0F);
const Color kSecondary(0.68F, 0.77F, 0.84F, 1.0F);
const Color kSun(1.0F, 0.79F, 0.31F, 1.0F);
const Color kButton(0.15F, 0.25F, 0.3F, 0.94F);
const Color kGlyph(0.88F, 0.95F, 0.98F, 1.0F);
const Color kProgressBackground(0.29F, 0.38F, 0.42F, 0.8F);
const Color kProgressFill(0.35F, 0.89F, 0.73F, 1.0F);
const Color kAlbumLoaded(1.0F, 1.0F, 1.0F, 1.0F);
const Color kAlbumMissing(0.22F, 0.37F, 0.49F, 1.0F);

// Indexed by the civil day of the week, with Sunday at 0, so the order must stay.
constexpr std::string_view kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
constexpr float kFallbackLineFactor = 1.5F;
constexpr std::size_t kKeyPrefixLength = 7;  // "button:"

// Compares squared lengths: 1e-10 stands for a move of 0.00001 units, below which nothing is
// written.
bool Differs(const engine::Vector2& current, const engine::Vector2& wanted) { return (current - wanted).sqrMagnitude() >= 1e-10F; }

void Place(const OxuDemoNotificationView::RectRef& rect, float left, float top, float width, float height) {
  demo_placement::PlaceTopLeft(rect, left, top, width, height, Differs);
}

void Place(const engine::Ref<engine::Graphic>& graphic, float left, float top, float width, float height) {
  Place(graphic->rectTransform(), left, top, width, height);
}

// Expects a count that is not negative: 65 gives "1:05" and 168 gives "2:48".
std::string Minutes(int seconds) {
  const int rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first, since the subtraction is unsigned and would wrap for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Lengths must stay above zero because Progress divides by them. Activate takes the count from the
// array, but the header's type fixes it at three.
const std::array<OxuDemoNotificationView::Track, 3> OxuDemoNotificationView::Tracks{{
    {"云间漫步", "欧旭工作室 · 演示", 168.0F},
    {"午后灵感", "欧旭工作室 · 演示", 192.0F},
    {"城市微光", "欧旭工作室 · 演示", 210.0F},
}};

// Anchoring at the top left is what lets Layout place children with offsets measured downwards.
// Bind anchors root_ anew afterwards.
OxuDemoNotificationView::RectRef OxuDemoNotificationView::Rect(const RectRef& parent, std::string name) {
  auto rect = engine::RectTransform::Create(std::move(name), parent->transform());
  demo_placement::AnchorTopLeft(rect);
  ++createdObjectCount_;
  return rect;
}

OxuDemoNotificationView::TextRef OxuDemoNotificationView::Label(const RectRef& parent, std::string name, const Color& colour) {
  auto rect = Rect(parent, std::move(name));
  auto label = rect->gameObject()->AddComponent<engine::Text>();
  label->set_font(font_);
  label->set_color(colour);
  // The panel's graphics take no raycasts; presses arrive as keys through Activate.
  label->set_raycastTarget(false);
  label->set_supportRichText(false);
  label->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  label->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
  label->set_ellipsis(true);
  label->set_alignment(engine::TextAnchor::UpperLeft);
  return label;
}

void OxuDemoNotificationView::Assign(const TextRef& label, std::string_view text) {
  // Equal text returns before the counter, so textAssignmentCount_ counts real changes only.
  if (!label || label->text() == text) return;
  label->set_text(text);
  ++textAssignmentCount_;
}

// Caps a label's size so that one line fits its rectangle's height.
void OxuDemoNotificationView::Font(const TextRef& label, float requested) const {
  const auto& metrics = font_->metrics();
  const float pointSize = static_cast<float>(metrics.unitsPerEm);
  const float lineHeight = static_cast<float>(metrics.ascender - metrics.descender + metrics.lineGap);
  const float extent = static_cast<float>(metrics.ascender - metrics.descender);
  // Line height per unit of font size. The larger of the two heights is taken, so a negative line
  // gap cannot make the line seem shorter than its glyphs.
  float factor = pointSize > 0.0F ? std::max(lineHeight, extent) / pointSize : kFallbackLineFactor;
  if (!std::isfinite(factor) || factor <= 0.0F) factor = kFallbackLineFactor;
  // Reads the label's current height, so Place must run before Font. With a factor of 1.5, a 16
  // high row gives (16 - 0.75) / 1.5 = 10.17, and a requested 10 is kept.
  const float fitting = std::max(1.0F, (label->rectTransform()->rect().height() - 0.75F) / factor);
  const int size = static_cast<int>(std::floor(std::min(requested, fitting)));
  if (label->fontSize() != size) label->set_fontSize(size);
}

void OxuDemoNotificationView::Bind(const RectRef& parent, std::shared_ptr<engine::Font> suppliedFont) {
  if (!parent) demo_errors::Null("parent");
  if (!suppliedFont) demo_errors::Null("suppliedFont");
  if (root_) {
    // Binding again with the same parent and font is harmless, which ShowNotification relies on at
    // every call.
    if (root_->parentRectTransform() == parent && font_ == suppliedFont) return;
    throw engine::InvalidOperationException("Demo notification is already bound");
  }
  // Label reads font_, so it is stored before the first label is made.
  font_ = std::move(suppliedFont);
  root_ = Rect(parent, "DemoNotification");
  // Centre anchors and pivot make Layout's position the offset between the parent's centre and the
  // panel's centre.
  const engine::Vector2 centre(0.5F, 0.5F);
  root_->set_pivot(centre);
  root_->set_anchorMin(centre);
  root_->set_anchorMax(centre);
  root_->gameObject()->AddComponent<engine::RectMask2D>();

  clock_ = Label(root_, "LocalClock", kPrimary);
  date_ = Label(root_, "LocalDate", kSecondary);
  weather_ = Label(root_, "DemoWeather", kPrimary);
  weatherDetail_ = Label(root_, "DemoWeatherDetail", kSecondary);

  weatherIcon_ = Rect(root_, "SunWeatherIcon")->gameObject()->AddComponent<OxuDemoNotificationIcon>();
  weatherIcon_->SetKind(Kind::Sun);
  weatherIcon_->set_color(kSun);
  weatherIcon_->set_raycastTarget(false);

  album_ = Rect(root_, "DemoAlbumArt");
  albumImage_ = album_->gameObject()->AddComponent<engine::RawImage>();
  albumImage_->set_raycastTarget(false);
  // Counts the attempt, whether or not a texture comes back.
  ++textureLoadCount_;
  albumImage_->set_texture(OxuDemoVisualAssets::TryLoad("album"));
  albumImage_->set_color(albumImage_->texture() ? kAlbumLoaded : kAlbumMissing);

  trackTitle_ = Label(root_, "DemoTrackTitle", kPrimary);
  artist_ = Label(root_, "DemoTrackArtist", kSecondary);
  duration_ = Label(root_, "DemoTrackProgressTime", kSecondary);

  // The order here is the order on screen, as Layout places controls_ from left to right by index.
  for (const std::string_view key : {PreviousKey, PlayKey, NextKey}) {
    auto button = Rect(root_, std::string(key.substr(kKeyPrefixLength)));
    auto image = button->gameObject()->AddComponent<engine::Image>();
    image->set_color(kButton);
    image->set_raycastTarget(false);
    // The glyph must stay the button's first child, because Layout finds it with GetChild(0).
    auto glyph = Rect(button, "TransportGlyph")->gameObject()->AddComponent<OxuDemoNotificationIcon>();
    glyph->set_color(kGlyph);
    glyph->set_raycastTarget(false);
    glyph->SetKind(EndsWith(key, "previous") ? Kind::Previous : EndsWith(key, "next") ? Kind::Next : Kind::Play);
    // Only this glyph is kept, for SetPlaying to switch between play and pause.
    if (key == PlayKey) playIcon_ = glyph;
    controls_.push_back(Control{std::string(key), button});
  }

  progressTrack_ = Rect(root_, "DemoTrackProgress");
  auto track = progressTrack_->gameObject()->AddComponent<engine::Image>();
  track->set_color(kProgressBackground);
  track->set_raycastTarget(false);
  progressFill_ = Rect(progressTrack_, "Fill");
  auto fill = progressFill_->gameObject()->AddComponent<engine::Image>();
  fill->set_color(kProgressFill);
  fill->set_raycastTarget(false);

  Assign(weather_, "26°  上海");
  Assign(weatherDetail_, "晴 · 演示");
  // progressWidth_ is still zero here, so the fill stays empty until Layout sets the width and
  // updates it.
  RefreshTrack();
  root_->gameObject()->SetActive(false);
}

void OxuDemoNotificationView::Layout(const engine::Rect& region) {
  if (!root_) throw engine::InvalidOperationException("Bind before notification Layout");
  const float x = region.x();
  const float y = region.y();
  const float w = region.width();
  const float h = region.height();
  // The finiteness tests are needed beside the minimums, since a NaN width is not less than
  // anything and would pass them.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w < MinimumWidth || h < MinimumHeight) {
    demo_errors::OutOfRange("localRegion", "Demo notification requires a finite region of at least 160 x 110");
  }
  if (hasLayout_ && region == currentRegion_) return;
  currentRegion_ = region;
  hasLayout_ = true;
  ++layoutCount_;

  // Turns the region's corner into its centre: x -138, y -36, 276 x 110 gives the position (0,
  // 19).
  root_->set_anchoredPosition(engine::Vector2(x + w / 2.0F, y + h / 2.0F));
  root_->set_sizeDelta(engine::Vector2(w, h));

  // At the minimum height of 110 the three rows take their lower limits, 48 + 38 + 24, which fill
  // it exactly. Lowering MinimumHeight or raising a limit would push the buttons out of the panel.
  const float header = std::clamp(h * 0.36F, 48.0F, 52.0F);
  const float art = std::clamp(h * 0.32F, 38.0F, 46.0F);
  const float button = std::clamp(h * 0.218F, 24.0F, 34.0F);

  Place(clock_, 0.0F, 0.0F, w * 0.44F, header - 16.0F);
  Font(clock_, 21.0F);
  Place(date_, 0.0F, header - 16.0F, w * 0.44F, 16.0F);
  Font(date_, 10.0F);

  Place(weatherIcon_, w / 2.0F, 2.0F, 24.0F, 24.0F);
  const float l = w / 2.0F + 24.0F + 5.0F;
  Place(weather_, l, 0.0F, w - l, 26.0F);
  Font(weather_, w >= 240.0F ? 14.0F : 11.0F);
  Place(weatherDetail_, l, 26.0F, w - l, header - 26.0F);
  Font(weatherDetail_, 10.0F);

  // Spare height is split evenly above and below the album row; at a height of 110 it is zero.
  const float gap = std::max(0.0F, (h - header - art - button) / 2.0F);
  const float row = header + gap;
  Place(album_, 0.0F, row, art, art);
  // Grows from 0 to 1 as the album art goes from 38 to 46, raising the title from 14 to 16 and the
  // artist from 10 to 11.
  const float s = std::clamp((art - 38.0F) * 0.125F, 0.0F, 1.0F);
  const float l2 = art + 9.0F;
  Place(trackTitle_, l2, row, w - l2, art * 0.58F);
  Font(trackTitle_, 14.0F + 2.0F * s);
  Place(artist_, l2, row + art * 0.58F, w - l2, art - art * 0.58F);
  Font(artist_, 10.0F + s);

  const float spacing = std::clamp(w * 0.025F, 4.0F, 7.0F);
  const float b = row + art + gap;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const RectRef& rect = controls_[i].Rect;
    Place(rect, static_cast<float>(i) * (button + spacing), b, button, button);
    // A margin of a quarter and a size of a half centre the glyph: a 24 wide button gets a 12 wide
    // glyph at 6.
    Place(rect->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>(), button / 4.0F, button / 4.0F,
          button / 2.0F, button / 2.0F);
  }

  // The progress column starts after three buttons, two spacings and 11 units. For 276 x 110 that
  // is 72 + 13.8 + 11 = 96.8, leaving a bar 179.2 wide.
  const float l3 = 3.0F * button + 2.0F * spacing + 11.0F;
  progressWidth_ = std::max(1.0F, w - l3);
  Place(progressTrack_, l3, b + button - 4.0F, progressWidth_, 3.0F);
  Place(duration_, l3, b, progressWidth_, 16.0F);
  Font(duration_, 10.0F);
  // Must follow the new progressWidth_, from which the fill's width is computed.
  UpdateProgress();
}

float OxuDemoNotificationView::Progress() const { return std::clamp(elapsed_ / TrackLength(), 0.0F, 1.0F); }

std::shared_ptr<engine::Texture2D> OxuDemoNotificationView::AlbumTexture() const {
  return albumImage_ ? albumImage_->texture() : nullptr;
}

void OxuDemoNotificationView::RefreshTrack() {
  const Track& track = Tracks[static_cast<std::size_t>(trackIndex_)];
  Assign(trackTitle_, track.Title);
  Assign(artist_, track.Artist);
  // Forces the time label to be rebuilt. Skipping at 0:00 leaves the elapsed second at 0 while the
  // total changes from 2:48 to 3:12, and UpdateProgress would otherwise return early.
  displayedDurationSecond_ = -1;
  UpdateProgress();
}

void OxuDemoNotificationView::UpdateProgress() {
  if (!root_) return;
  // The fill moves at every call, the text below only when the whole second changes. At 65.4 s of
  // the first track the fill covers about 39% and the text reads "1:05 / 2:48".
  Place(progressFill_, 0.0F, 0.0F, progressWidth_ * Progress(), 3.0F);
  const int second = static_cast<int>(std::floor(elapsed_));
  if (second == displayedDurationSecond_) return;
  displayedDurationSecond_ = second;
  Assign(duration_, Minutes(second) + " / " + Minutes(static_cast<int>(std::nearbyint(TrackLength()))));
}

// The glyph shows what the next press does, so it is Pause during playback. The icon is missing
// before Bind, while focus and pause callbacks can already arrive.
void OxuDemoNotificationView::SetPlaying(bool value) {
  isPlaying_ = value;
  if (playIcon_) playIcon_->SetKind(value ? Kind::Pause : Kind::Play);
}

void OxuDemoNotificationView::Tick(const engine::LocalDateTime& localNow, float unscaledDelta) {
  if (!root_ || !root_->gameObject()->activeInHierarchy()) return;
  const std::int64_t second = localNow.Ticks() / engine::LocalDateTime::TicksPerSecond;
  // Tests for a difference rather than an increase, so a clock set back also refreshes. The
  // initial minimum value makes the first tick write.
  if (second != displayedSecond_) {
    displayedSecond_ = second;
    ++clockUpdateCount_;
    Assign(clock_, localNow.Format("HH:mm"));
    const auto civil = localNow.ToCivil();
    Assign(date_, localNow.Format("M月d日  周") + std::string(kWeekdays[civil.dayOfWeek]));
  }
  if (isPlaying_ && hasFocus_ && !applicationPaused_ && std::isfinite(unscaledDelta) && unscaledDelta > 0.0F) {
    // Clamping to the length makes the end test exact: 167.9 + 0.5 becomes 168 and playback stops
    // there, without moving on to the next track.
    elapsed_ = std::min(TrackLength(), elapsed_ + unscaledDelta);
    if (elapsed_ >= TrackLength()) SetPlaying(false);
    UpdateProgress();
  }
}

bool OxuDemoNotificationView::Usable() const {
  return root_ && root_->gameObject()->activeInHierarchy() && hasFocus_ && !applicationPaused_;
}

bool OxuDemoNotificationView::Activate(std::string_view action) {
  if (!Usable()) return false;
  if (action == PlayKey) {
    // Play at the end of a track starts it over; otherwise the next Tick would stop it at once.
    if (!isPlaying_ && elapsed_ >= TrackLength()) elapsed_ = 0.0F;
    SetPlaying(!isPlaying_);
    UpdateProgress();
    return true;
  }
  if (action == PreviousKey || action == NextKey) {
    elapsed_ = 0.0F;
    const int count = static_cast<int>(Tracks.size());
    // Adding count - 1 steps back without a negative remainder: from 0, (0 + 3 - 1) % 3 = 2. The
    // play state is left alone, so a playing panel goes on with the new track.
    trackIndex_ = action == PreviousKey ? (trackIndex_ + count - 1) % count : (trackIndex_ + 1) % count;
    RefreshTrack();
    return true;
  }
  return false;
}

void OxuDemoNotificationView::SetVisible(bool visible) {
  if (!root_) return;
  if (!visible) {
    // Hiding deactivates root_ only, while ShowNotification puts this component on the status
    // panel, so OnDisable cannot be relied on to stop playback here.
    SetPlaying(false);
    displayedDurationSecond_ = -1;
    elapsed_ = 0.0F;
    trackIndex_ = 0;
    RefreshTrack();
  }
  if (root_->gameObject()->activeSelf() != visible) root_->gameObject()->SetActive(visible);
}

void OxuDemoNotificationView::OnDisable() { SetPlaying(false); }

// Regaining focus does not resume playback; the user has to press play again. The position is
// kept.
void OxuDemoNotificationView::OnApplicationFocus(bool focused) {
  hasFocus_ = focused;
  if (!focused) SetPlaying(false);
}

void OxuDemoNotificationView::OnApplicationPause(bool paused) {
  applicationPaused_ = paused;
  if (paused) SetPlaying(false);
}

void OxuDemoNotificationView::OnDestroy() {
  // The panel is a child of the bound parent and would outlive this component unless destroyed
  // here. Clearing root_ makes Tick, Activate and SetVisible do nothing afterwards.
  if (root_) Destroy(root_->gameObject());
  root_.Reset();
}

}  // namespace oxu
