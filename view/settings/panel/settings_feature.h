#pragma once
// The layout settings panel: its nine sliders, the committed and previewed records, the store
// they are saved in, and the one adjustment (one slider, one owner hand) that may run. It owns
// that state and answers the panel's queries; the view keeps only the panel's surfaces and its
// open flag, which its registry and gates read.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "view/settings/layout_settings.h"
#include "view/surfaces/surface.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuMockWorkspaceView;
class OxuWorkspaceLayoutSettingsStore;

// One slider of the panel. Its contact rectangle is the touch and ray surface of its key.
struct SettingSlider {
  std::string key;  // "settings:slider:" + id
  SurfacePtr contact;
  engine::Ref<engine::RectTransform> thumb;
  engine::Ref<engine::RectTransform> fill;
  engine::Ref<engine::Text> titleLabel;
  engine::Ref<engine::Text> valueLabel;
  float min = 0.0F;
  float max = 0.0F;
  float step = 0.0F;
  bool degrees = false;
};

class OxuSettingsFeature {
 public:
  static constexpr std::string_view DefaultPreferenceKey = "OxuMockWorkspace.LayoutSettings.v1";

  explicit OxuSettingsFeature(OxuMockWorkspaceView& view);
  ~OxuSettingsFeature();
  OxuSettingsFeature(const OxuSettingsFeature&) = delete;
  OxuSettingsFeature& operator=(const OxuSettingsFeature&) = delete;

  // ---- Store ------------------------------------------------------------------------------
  // Before the view is initialised only; none selects memory-only storage.
  void ConfigurePersistence(std::optional<std::string> preferenceKey);
  // The committed record from the store (defaults, with the reason kept, when it refuses).
  void Load();

  // ---- Panel ------------------------------------------------------------------------------
  // The nine slider rows on the panel, their texts in the text layer.
  void BuildSliders(const SurfacePtr& panel, const engine::Ref<engine::RectTransform>& textLayer);
  bool Open(std::string& failure);
  void Close(std::string_view reason);
  bool RestoreDefaults(std::string& failure);
  void RefreshControls();
  // The record's values in the view's geometry; the layout reads them when it is next applied.
  void ApplyGeometry(const OxuWorkspaceLayoutSettings& settings);

  // ---- Contact ------------------------------------------------------------------------------
  // The key viewed lives in the control's surface (or is the gear's constant): copy it before the
  // panel is rebuilt or closed.
  [[nodiscard]] std::optional<std::string_view> ContactSource(const engine::Vector3& point, float depthTolerance) const;
  [[nodiscard]] bool IsOccluding(const engine::Vector3& point) const;
  // The control of a key: the gear while closed, a slider's contact or a shown panel button while open.
  bool TryGetControl(std::string_view key, engine::Ref<engine::RectTransform>& surface, bool& slider) const;
  bool TryGetSlider(std::string_view key, engine::Ref<engine::RectTransform>& surface, float& min, float& max,
                    float& step, float& value) const;
  [[nodiscard]] const SettingSlider* SliderFor(std::string_view key) const;
  // The value step of the slider behind a "settings:slider:" key, for the touch registry.
  [[nodiscard]] std::optional<float> SliderStep(std::string_view key) const;
  [[nodiscard]] const std::vector<std::shared_ptr<SettingSlider>>& Sliders() const { return sliders_; }

  // ---- Adjustment ---------------------------------------------------------------------------
  bool BeginAdjustment(std::string_view key, int owner, std::string& failure);
  bool BeginAdjustment(int side, std::string_view key, const engine::Vector3& point, std::string& failure);
  bool PreviewAdjustment(int side, const engine::Vector3& point, std::string& failure);
  bool PreviewAdjustment(std::string_view key, int owner, float normalized, std::string& failure);
  bool CommitAdjustment(std::string_view key, int owner, std::string& failure);
  bool CommitAdjustment(int side, std::string& failure);
  void CancelAdjustment(std::string_view reason);
  void ReleaseOwner();

  // ---- Queries ------------------------------------------------------------------------------
  [[nodiscard]] bool IsAdjusting() const { return adjustmentKey_.has_value(); }
  [[nodiscard]] const std::optional<std::string>& AdjustmentKey() const { return adjustmentKey_; }
  [[nodiscard]] int OwnerSide() const { return ownerSide_; }
  [[nodiscard]] std::uint64_t Revision() const { return revision_; }
  [[nodiscard]] const std::optional<std::string>& LoadFailure() const { return loadFailure_; }
  [[nodiscard]] std::int32_t SaveCount() const;
  [[nodiscard]] const OxuWorkspaceLayoutSettings& Committed() const { return committed_; }
  [[nodiscard]] const OxuWorkspaceLayoutSettings& Preview() const { return preview_; }

  // A slider key's field of a record; any other key is misuse (ArgumentException).
  [[nodiscard]] static float Value(const OxuWorkspaceLayoutSettings& settings, std::string_view key);
  static void SetValue(OxuWorkspaceLayoutSettings& settings, std::string_view key, float value);
  // "当前 17 度", "当前 +2 厘米": the value as the slider shows it.
  [[nodiscard]] static std::string ValueText(const SettingSlider& slider, float value);

 private:
  [[nodiscard]] bool PanelOpen() const;
  void ApplyPreviewLayout();

  OxuMockWorkspaceView& view_;
  std::vector<std::shared_ptr<SettingSlider>> sliders_;
  OxuWorkspaceLayoutSettings committed_;
  OxuWorkspaceLayoutSettings preview_;
  std::optional<OxuWorkspaceLayoutSettings> adjustmentStart_;
  std::unique_ptr<OxuWorkspaceLayoutSettingsStore> store_;
  std::optional<std::string> preferenceKey_{std::string(DefaultPreferenceKey)};
  std::optional<std::string> loadFailure_;
  std::optional<std::string> adjustmentKey_;
  // The status and mode lines the panel covered when it opened with no drag to cancel: closing
  // puts them back while the opening's own status still stands, so it does not outlive the panel.
  std::optional<std::array<std::string, 2>> statusBeforeOpen_;
  int ownerSide_ = -1;
  std::uint64_t revision_ = 1;
};

}  // namespace oxu
