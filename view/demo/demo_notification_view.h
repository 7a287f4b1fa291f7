#pragma once
// OxuDemoNotificationView: the small panel the status wing shows in demo mode: a local clock with
// the date in Chinese, a fixed weather line with a drawn sun, and a simulated music player (album
// art, title, artist, previous / play / next, progress bar, elapsed / total time). Built from code
// inside a parent rectangle (1 unit = 1 mm), ticked with the local time, and answering the three
// music button keys. Texts, rectangles and font sizes are written only when they change; the
// counters make that checkable.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/services/local_time.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/demo/demo_notification_icon.h"

namespace oxu {

class OxuDemoNotificationView final : public engine::MonoBehaviour {
 public:
  using RectRef = engine::Ref<engine::RectTransform>;
  using TextRef = engine::Ref<engine::Text>;

  struct Track {
    std::string_view Title;
    std::string_view Artist;
    float Seconds;
  };
  static const std::array<Track, 3> Tracks;

  struct Control {
    std::string Key;  // the button's interaction key
    RectRef Rect;
  };

  static constexpr std::string_view PreviousKey = "button:demo-music-previous";
  static constexpr std::string_view PlayKey = "button:demo-music-play";
  static constexpr std::string_view NextKey = "button:demo-music-next";
  static constexpr float MinimumWidth = 160.0F;
  static constexpr float MinimumHeight = 110.0F;

  // Builds the panel once under `parent`, hidden. Throws ArgumentNullException naming "parent" or
  // "suppliedFont", and InvalidOperationException "Demo notification is already bound" for another
  // parent or font.
  void Bind(const RectRef& parent, std::shared_ptr<engine::Font> suppliedFont);
  // Places the panel in `localRegion` (left, bottom, width, height in the parent's units); the same
  // region again does nothing. Throws InvalidOperationException "Bind before notification Layout"
  // and ArgumentOutOfRangeException for a region that is not finite or below 160 x 110.
  void Layout(const engine::Rect& localRegion);
  // Refreshes the clock (once per whole second) and advances playback.
  void Tick(const engine::LocalDateTime& localNow, float unscaledDelta);
  // Handles the three music keys; false (and nothing done) for any other key, before binding,
  // while hidden, without focus or while paused.
  bool Activate(std::string_view action);
  // Hiding stops and rewinds to the first track.
  void SetVisible(bool visible);
  [[nodiscard]] const std::vector<Control>& GetControls() const noexcept { return controls_; }

  [[nodiscard]] const RectRef& Root() const noexcept { return root_; }
  [[nodiscard]] bool IsPlaying() const noexcept { return isPlaying_; }
  [[nodiscard]] int TrackIndex() const noexcept { return trackIndex_; }
  [[nodiscard]] float Elapsed() const noexcept { return elapsed_; }
  // Elapsed over the track length, 0..1.
  [[nodiscard]] float Progress() const;
  [[nodiscard]] std::string_view CurrentTitle() const { return Tracks[static_cast<std::size_t>(trackIndex_)].Title; }
  [[nodiscard]] const std::string* ClockText() const { return TextOf(clock_); }
  [[nodiscard]] const std::string* DateText() const { return TextOf(date_); }
  [[nodiscard]] const std::string* WeatherText() const { return TextOf(weather_); }
  [[nodiscard]] const std::string* DurationText() const { return TextOf(duration_); }
  [[nodiscard]] std::shared_ptr<engine::Texture2D> AlbumTexture() const;
  [[nodiscard]] const engine::Rect& CurrentRegion() const noexcept { return currentRegion_; }

  // The parts, for the workspace view and for inspection.
  [[nodiscard]] const RectRef& Album() const noexcept { return album_; }
  [[nodiscard]] const RectRef& ProgressFill() const noexcept { return progressFill_; }
  [[nodiscard]] const TextRef& ClockLabel() const noexcept { return clock_; }
  [[nodiscard]] const TextRef& DateLabel() const noexcept { return date_; }
  [[nodiscard]] const TextRef& WeatherLabel() const noexcept { return weather_; }
  [[nodiscard]] const TextRef& TrackTitleLabel() const noexcept { return trackTitle_; }
  [[nodiscard]] const engine::Ref<OxuDemoNotificationIcon>& PlayIcon() const noexcept { return playIcon_; }

  [[nodiscard]] int CreatedObjectCount() const noexcept { return createdObjectCount_; }
  [[nodiscard]] int TextAssignmentCount() const noexcept { return textAssignmentCount_; }
  [[nodiscard]] int ClockUpdateCount() const noexcept { return clockUpdateCount_; }
  [[nodiscard]] int LayoutCount() const noexcept { return layoutCount_; }
  [[nodiscard]] int TextureLoadCount() const noexcept { return textureLoadCount_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  [[nodiscard]] static const std::string* TextOf(const TextRef& label) { return label ? &label->text() : nullptr; }
  RectRef Rect(const RectRef& parent, std::string name);
  TextRef Label(const RectRef& parent, std::string name, const engine::Color& colour);
  void Assign(const TextRef& label, std::string_view text);
  void Font(const TextRef& label, float requested) const;
  [[nodiscard]] bool Usable() const;
  void SetPlaying(bool value);
  void RefreshTrack();
  void UpdateProgress();
  [[nodiscard]] float TrackLength() const { return Tracks[static_cast<std::size_t>(trackIndex_)].Seconds; }

  std::vector<Control> controls_;
  std::shared_ptr<engine::Font> font_;
  RectRef root_;
  RectRef album_;
  RectRef progressTrack_;
  RectRef progressFill_;
  TextRef clock_;
  TextRef date_;
  TextRef weather_;
  TextRef weatherDetail_;
  TextRef trackTitle_;
  TextRef artist_;
  TextRef duration_;
  engine::Ref<OxuDemoNotificationIcon> weatherIcon_;
  engine::Ref<OxuDemoNotificationIcon> playIcon_;
  engine::Ref<engine::RawImage> albumImage_;
  engine::Rect currentRegion_;
  bool hasLayout_ = false;
  bool hasFocus_ = true;
  bool applicationPaused_ = false;
  std::int64_t displayedSecond_ = std::numeric_limits<std::int64_t>::min();
  int displayedDurationSecond_ = -1;
  float elapsed_ = 0.0F;
  float progressWidth_ = 0.0F;
  bool isPlaying_ = false;
  int trackIndex_ = 0;
  int createdObjectCount_ = 0;
  int textAssignmentCount_ = 0;
  int clockUpdateCount_ = 0;
  int layoutCount_ = 0;
  int textureLoadCount_ = 0;
};

}  // namespace oxu
