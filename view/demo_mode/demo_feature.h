#pragma once
// Demo mode: the "演示" control on the status wing saves the user's workspace, shows demo copies
// of its pages as illustrated documents, turns the status panel into the notification panel with
// clock, weather and music player, and puts thumbnails on the application cards; leaving puts the
// saved workspace back exactly. The feature owns that state and answers the view's demo queries;
// the view reads `Active()` wherever demo mode changes its behaviour. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/demo_mode/demo_workspace_snapshot.h"
#include "view/surfaces/surface.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuMockWorkspaceView;
class OxuDemoPresentation;
class OxuDemoNotificationView;

class OxuDemoFeature {
 public:
  // Texts of the transitions, shown on the status line.
  static constexpr std::string_view DefaultExitStatus = "已退出演示 · 原工作台已恢复";
  static constexpr std::string_view UserExitStatus = "用户退出演示";
  static constexpr std::string_view EnteredStatus = "演示已开启 · 从后台选择应用";
  static constexpr std::string_view DragCancelledStatus = "演示切换 · 未提交交互已取消";
  static constexpr std::string_view PickerCancelledStatus = "演示切换 · 未提交选页已取消";
  static constexpr std::string_view NotReady = "DEMO_NOT_READY";
  static constexpr std::string_view TransitionInProgress = "DEMO_TRANSITION_IN_PROGRESS";

  struct Document {
    engine::Ref<engine::RectTransform> viewport;
    float contentHeight = 0.0F;  // local units
  };

  explicit OxuDemoFeature(OxuMockWorkspaceView& view);
  ~OxuDemoFeature();
  OxuDemoFeature(const OxuDemoFeature&) = delete;
  OxuDemoFeature& operator=(const OxuDemoFeature&) = delete;

  // The 53 x 53 "DemoModeEntry" control below the status panel, on the left wing.
  void BuildEntry(const engine::Vector3& wingCentre, const engine::Quaternion& wingRotation);

  // ---- Transitions -----------------------------------------------------------------------------
  // True when demo mode is on afterwards; on refusal `failure` holds the code and nothing changed.
  bool Enter(std::string& failure);
  // True when demo mode is off afterwards; false while a transition runs or without a saved
  // workspace. `reason` is the status shown afterwards (none: the default text).
  bool Exit(std::optional<std::string_view> reason);
  // Drops the saved workspace and the flags without restoring anything (the view going away).
  void Release();

  // ---- Queries ---------------------------------------------------------------------------------
  [[nodiscard]] bool Active() const noexcept { return active_; }
  [[nodiscard]] bool Transitioning() const noexcept { return transitioning_; }
  [[nodiscard]] std::uint64_t TransitionGeneration() const noexcept { return generation_; }
  [[nodiscard]] const DemoWorkspaceSnapshot* SavedWorkspace() const noexcept {
    return saved_ ? &*saved_ : nullptr;
  }
  [[nodiscard]] bool NotificationLayoutApplied() const noexcept { return notificationPresentation_; }
  // The notification panel, none before the first entry.
  [[nodiscard]] engine::Ref<OxuDemoNotificationView> Notification() const;
  [[nodiscard]] bool HasNotification() const;
  // The demo document a page panel shows (its viewport and content height); none outside demo
  // mode or while the panel shows none.
  [[nodiscard]] std::optional<Document> ActiveDocument(const SurfacePtr& panel) const;

  // ---- What the pages and cards call -----------------------------------------------------------
  void RenderContent(const SurfacePtr& surface, const MockInstance& page, bool dual);
  void HideContent(const SurfacePtr& surface);
  void SetShellMask(const SurfacePtr& surface, bool visible);
  // A card's picture in demo mode, its own texts outside it. Throws InvalidOperationException
  // "Demo thumbnail missing: " + id for an application without a thumbnail texture.
  void RefreshThumbnail(const SurfacePtr& surface, std::string_view appId, bool hover, int variant);

  // ---- The notification panel ------------------------------------------------------------------
  // A frame of the panel with the local time; nothing without one.
  void Tick(float unscaledDelta);
  bool ActivateMusic(std::string_view key);

 private:
  struct ThumbnailState;
  struct SavedChild;
  struct ShellMask;

  void SettleInputs();
  void RefreshBusinessState();
  void RefreshPresentation();
  void ShowNotificationLayout();
  void RestoreStatusPanel();
  void RefreshEntry();
  OxuDemoPresentation& Presentation();
  [[nodiscard]] DemoWorkspaceSnapshot Capture() const;
  void Restore(const DemoWorkspaceSnapshot& saved);

  OxuMockWorkspaceView& view_;
  std::optional<DemoWorkspaceSnapshot> saved_;
  bool active_ = false;
  bool transitioning_ = false;
  std::uint64_t generation_ = 0;
  SurfacePtr entry_;
  std::map<const Surface*, std::unique_ptr<ThumbnailState>> thumbnails_;
  std::map<const Surface*, std::unique_ptr<ShellMask>> shellMasks_;
  std::vector<SavedChild> savedChildren_;
  std::unique_ptr<OxuDemoPresentation> presentation_;
  bool notificationBuilt_ = false;
  bool notificationPresentation_ = false;
};

}  // namespace oxu
