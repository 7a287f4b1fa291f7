#pragma once
// The Safari tab picker: a floating panel of four tab cards out of six local tabs, a preview of
// the hovered tab and a close button, opened as a transaction that carries the workspace it was
// opened over. It owns the transaction, the browse position and the slide; the view keeps only
// the picker's surfaces (which its registry lists) and the slide flag its gates read.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/routine_scheduler.h"
#include "platform/engine/math/vector3.h"
#include "view/picker/mock_tab.h"
#include "view/picker/safari_picker_snapshot.h"
#include "view/surfaces/surface.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuMockWorkspaceView;

class OxuSafariPickerFeature {
 public:
  static constexpr int CardCount = 4;
  static constexpr float DepthToleranceMetres = 0.025F;
  // An open picker over two pages sits this much higher for the upper slot, lower otherwise.
  static constexpr float DualRestOffsetMetres = 0.085F;

  explicit OxuSafariPickerFeature(OxuMockWorkspaceView& view);
  OxuSafariPickerFeature(const OxuSafariPickerFeature&) = delete;
  OxuSafariPickerFeature& operator=(const OxuSafariPickerFeature&) = delete;

  // The hidden panel, its preview strip, four cards and the close button, into the view's surfaces.
  void Build();

  // ---- Requests that lead to a picker ---------------------------------------------------------
  bool TryGetInstanceIdentity(std::string_view sourceKey, std::string& identity) const;
  bool TryGetRequest(std::string_view buttonKey, std::string_view expectedInstanceIdentity, std::string& targetKey,
                     int& slideDirection) const;
  bool TryGetGestureStart(std::string_view sourceKey, const engine::Vector3& contactWorld, std::string& instanceIdentity,
                          int& requiredDirection, engine::Ref<engine::RectTransform>& surface) const;

  // ---- Transaction ------------------------------------------------------------------------------
  bool Begin(const std::string& transactionId, const std::string& targetKey, std::uint64_t workspaceRevision,
             std::uint64_t calibrationEpoch, int slideDirection, std::string& failure);
  void Cancel(std::string_view reason);
  // Stops any slide and hides the panel at once (the settings panel takes the space).
  void HideAtOnce();
  // Cancel, then no slide-out: hidden at once with the browse position back at the start (the
  // workspace under the picker is about to change).
  void CancelAtOnce(std::string_view reason);
  // A tab key: the tab's page placed in the snapshot's target (committed true), the close key
  // (committed false), or a refusal code.
  bool Activate(const std::string& key, std::uint64_t revision, std::uint64_t epoch, bool& committed,
                std::string& failure);

  // ---- Contact and preview ----------------------------------------------------------------------
  [[nodiscard]] std::optional<std::string> ContactSource(const engine::Vector3& point, float depthTolerance) const;
  // The same key without a copy: it points at the touched surface's key, so it is valid until the
  // cards are refilled or the picker closes; null when nothing is touched.
  [[nodiscard]] const std::string* ContactKey(const engine::Vector3& point, float depthTolerance) const;
  bool Hover(std::string_view key);
  bool TryPickerTab(std::string_view key, const MockTab*& tab, SurfacePtr& card) const;
  // The shown picker covers the point (so pages and cards behind it take no touch).
  [[nodiscard]] bool Occludes(const engine::Vector3& worldPoint) const;

  // ---- Browsing ---------------------------------------------------------------------------------
  struct RowViewport {
    engine::Ref<engine::RectTransform> viewport;
    float contentExtent = 0.0F;  // local units
    float offset = 0.0F;         // local units
    std::string_view logicalKey;  // the picker's key prefix: valid while this transaction is open
  };
  // The tab row as a scroll viewport for "picker:" + transaction keys.
  [[nodiscard]] std::optional<RowViewport> TabRowViewport(std::string_view key) const;
  // Browses the tab row by a scroll delta in metres in whole steps; false when nothing moved.
  bool ApplyScrollDelta(std::string_view logicalKey, float deltaMetres);

  // ---- Queries ----------------------------------------------------------------------------------
  [[nodiscard]] bool IsOpen() const { return snapshot_.has_value(); }
  [[nodiscard]] const SafariPickerSnapshot* Snapshot() const { return snapshot_ ? &*snapshot_ : nullptr; }
  // Id of the open transaction; none while no picker is shown.
  [[nodiscard]] std::optional<std::string> OpenTransaction() const;
  // "picker:" + the open transaction, the start of every key it shows; empty while none is open.
  // Kept with the transaction, so it is valid until the picker opens or closes.
  [[nodiscard]] const std::string& Prefix() const { return prefix_; }
  // A "picker:" key of a tab that the open transaction shows.
  [[nodiscard]] bool IsKnownTab(std::string_view key) const;
  // Key of the tab card the picker previews (tinted in the registry's colours).
  [[nodiscard]] std::optional<std::string> PreviewedTabKey() const;
  // `key` is PreviewedTabKey(), compared in place (the registry asks several times a frame).
  [[nodiscard]] bool IsPreviewedTab(std::string_view key) const;
  [[nodiscard]] std::int32_t Offset() const { return offset_; }
  [[nodiscard]] const std::vector<MockTab>& Tabs() const { return tabs_; }
  [[nodiscard]] bool WasUsed(std::string_view transactionId) const { return transactions_.contains(transactionId); }
  // "居中窗口" for "slot:empty" and the like: what a target means to the user.
  [[nodiscard]] static std::string_view TargetName(std::string_view targetKey);

 private:
  void RefreshCards();
  void SetPreview(const MockTab& tab);
  void StartSlide(bool opening, int direction);
  void RenderSlide(bool opening, int direction, float progress);
  engine::Routine Slide(bool opening, int direction);
  void StopSlide();
  [[nodiscard]] bool Blocked() const;

  OxuMockWorkspaceView& view_;
  std::vector<MockTab> tabs_;
  std::set<std::string, std::less<>> transactions_;
  mutable std::array<engine::Vector3, 4> occlusionCorners_{};
  std::optional<SafariPickerSnapshot> snapshot_;
  std::string prefix_;
  std::int32_t offset_ = 0;
  float scrollRemainder_ = 0.0F;
  engine::Vector3 restPosition_;
  engine::Coroutine routine_;
};

}  // namespace oxu
