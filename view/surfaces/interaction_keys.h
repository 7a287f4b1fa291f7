/*
 * Defines the strings that name the view's controls and surfaces, with helpers that build,
 * classify and take apart such keys. Complete keys are compared with ==, while prefixes go through
 * StartsWith and are followed by an id. There is no state: the helpers work on their arguments and
 * the constants alone. Some families nest, as "button:safari-tabs:" and "button:demo-music-" also
 * match "button:", so code that branches on prefixes must test the narrower one first.
 */
#pragma once
// The view's interaction-key grammar: colon-separated keys compared ordinally.
#include <string>
#include <string_view>

namespace oxu {

struct InteractionKeys {
  static constexpr std::string_view SlotSingle = "slot:single";
  static constexpr std::string_view SlotUpper = "slot:upper";
  static constexpr std::string_view SlotLower = "slot:lower";
  static constexpr std::string_view AppPrefix = "app:";
  static constexpr std::string_view ButtonPrefix = "button:";
  static constexpr std::string_view SafariTabsPrefix = "button:safari-tabs:";
  // Also matches SafariTabsPrefix, with "inactive" where a slot name would stand, so rule it out
  // before reading the rest as a slot.
  static constexpr std::string_view SafariTabsInactive = "button:safari-tabs:inactive";
  static constexpr std::string_view PickerPrefix = "picker:";
  static constexpr std::string_view SettingsSliderPrefix = "settings:slider:";
  // Ends in a hyphen, not a colon, and the plain "button:demo" key does not match it.
  static constexpr std::string_view DemoMusicPrefix = "button:demo-music-";

  static constexpr std::string_view End = "button:end";
  static constexpr std::string_view Fixed = "button:fixed";
  static constexpr std::string_view Follow = "button:follow";
  static constexpr std::string_view Recenter = "button:recenter";
  static constexpr std::string_view Recalibrate = "button:recalibrate";
  static constexpr std::string_view VoiceDisabled = "button:voice-disabled";
  static constexpr std::string_view KeyboardDisabled = "button:keyboard-disabled";
  // The beginning of "button:settings-close" and "button:settings-defaults" too, so it must be
  // matched by equality, not as a prefix.
  static constexpr std::string_view Settings = "button:settings";
  static constexpr std::string_view SettingsClose = "button:settings-close";
  static constexpr std::string_view SettingsDefaults = "button:settings-defaults";
  static constexpr std::string_view Demo = "button:demo";
  static constexpr std::string_view Upright = "button:upright";
  static constexpr std::string_view Tilted = "button:tilted";
  static constexpr std::string_view BackgroundPrevious = "button:background-previous";
  static constexpr std::string_view BackgroundNext = "button:background-next";

  static constexpr std::string_view SurfaceStatus = "surface:status";
  static constexpr std::string_view SurfaceSettings = "surface:settings";
  static constexpr std::string_view SurfaceEmptyWorkspace = "surface:empty-workspace";
  static constexpr std::string_view SurfaceCalibration = "surface:calibration";
  static constexpr std::string_view SurfaceSafariPicker = "surface:safari-picker";
  static constexpr std::string_view SurfaceSafariPreview = "surface:safari-preview";

  static constexpr std::string_view LocalEntryPrefix = "local-entry:";
  static constexpr std::string_view DemoEntryPrefix = "demo-entry:";
  static constexpr std::string_view LocalPagePrefix = "local-mock:";
  static constexpr std::string_view DemoPagePrefix = "local-demo:";

  // A value equal to the prefix matches as well, leaving an empty id after it. Once this returns
  // true, callers can cut off prefix.size() characters without going past the end.
  [[nodiscard]] static bool StartsWith(std::string_view value, std::string_view prefix) noexcept {
    return value.size() >= prefix.size() && value.compare(0, prefix.size(), prefix) == 0;
  }
  // Keys that stay usable while other input is blocked.
  [[nodiscard]] static bool IsRecoveryKey(std::string_view key) noexcept {
    // Whole keys are compared, so "button:settings" passes but "button:settings-close" does not.
    return key == Recenter || key == Recalibrate || key == End || key == Settings;
  }
  // The settings panel's own buttons.
  [[nodiscard]] static bool IsSettingsControlKey(std::string_view key) noexcept {
    return key == SettingsClose || key == SettingsDefaults;
  }
  [[nodiscard]] static bool IsSlotKey(std::string_view key) noexcept {
    return key == SlotSingle || key == SlotUpper || key == SlotLower;
  }
  // "app:" + id -> id; empty when the key is not an application key.
  [[nodiscard]] static std::string AppIdOf(std::string_view key) {
    // "app:mail" gives "mail". A bare "app:" gives an empty string too, the same result as a key
    // of another family. The result is an owned copy and may outlive the key.
    return StartsWith(key, AppPrefix) ? std::string(key.substr(AppPrefix.size())) : std::string();
  }
  // The reverse of AppIdOf for a non-empty id; the id is not checked.
  [[nodiscard]] static std::string AppKey(std::string_view appId) { return std::string(AppPrefix) + std::string(appId); }
  // "button:safari-tabs:" + "single" | "upper" | "lower".
  [[nodiscard]] static std::string SafariTabsKey(std::string_view slotName) {
    // Takes the bare word, not a slot key: "upper" gives "button:safari-tabs:upper", while
    // "slot:upper" would give a key with an extra part. The word is not checked.
    return std::string(SafariTabsPrefix) + std::string(slotName);
  }
};

}  // namespace oxu
