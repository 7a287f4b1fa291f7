#pragma once
// The background application list: one card per application on the right wing, three rows at a
// time, scrolled continuously through the motion model, paged by two buttons, reordered by a drop
// into a gap, its order kept as a preference between runs. It owns the order, the offset, the
// paging animation and the motion model and answers the list's queries; the view keeps the
// list's surfaces (its root, cards and buttons), which its registry lists.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/surfaces/surface.h"

namespace oxu {

class OxuMockWorkspaceView;
class BackgroundScrollMotionController;

class OxuBackgroundListFeature {
 public:
  static constexpr std::string_view DefaultPreferenceKey = "Oxu.Mock.BackgroundOrder.v1";

  explicit OxuBackgroundListFeature(OxuMockWorkspaceView& view);
  ~OxuBackgroundListFeature();
  OxuBackgroundListFeature(const OxuBackgroundListFeature&) = delete;
  OxuBackgroundListFeature& operator=(const OxuBackgroundListFeature&) = delete;

  // ---- Construction -----------------------------------------------------------------------------
  // The list's root, cards, paging buttons and counter, into the view's surfaces.
  void Build();
  // Places the cards for the order and offset, and rewrites their texts and the counter.
  void Update();
  [[nodiscard]] engine::Vector3 Point(const engine::Vector2& pixels) const;

  // ---- Order ------------------------------------------------------------------------------------
  // Before the view is initialised only.
  void ConfigurePersistence(std::string_view preferenceKey);
  void LoadOrder();
  bool TryConfigureOrder(const std::vector<std::string>& appIds, bool persist);
  void SaveOrder();
  // A held card dropped into a gap of the list.
  bool CommitOrder(const std::string& sourceKey, const std::string& targetKey);

  // ---- Entries ----------------------------------------------------------------------------------
  [[nodiscard]] SurfacePtr Module(std::string_view appId) const;
  // The card of an application when it is wholly in view.
  [[nodiscard]] SurfacePtr VisibleEntry(std::string_view appId) const;
  [[nodiscard]] engine::Vector3 FutureEntryPosition(const SurfacePtr& entry) const;
  // Scrolls so the application's card is in view and marks it for the return highlight.
  void LocateEntry(std::string_view appId);

  // ---- Offsets, paging and motion -----------------------------------------------------------------
  [[nodiscard]] float MaximumOffset() const;
  bool SetPixelOffset(float pixels, bool emit);
  bool SetDisplayOffset(float pixels, bool emit, bool allowElastic, bool synchronizeMotion);
  bool MoveViewport(int delta);
  // The paging buttons: whole rows, animated.
  void Scroll(int delta);
  void AdvanceButtonAnimation(float deltaSeconds);
  void StopButtonAnimation() { buttonAnimating_ = false; }
  bool ApplyScrollDelta(float deltaMetres, double now);
  void ReleaseScroll(double now);
  void BrakeScroll(double now);
  void CancelScroll(std::string_view reason, bool settleImmediately);
  bool AdvanceMotion(float deltaSeconds);
  bool ApplyListDelta(float deltaMetres);

  // ---- Demo mode ----------------------------------------------------------------------------------
  // Puts back an order and offsets saved earlier exactly: nothing is saved, raised or re-laid out
  // (the caller refreshes).
  void RestoreSaved(const std::vector<std::string>& order, float pixelOffset, std::int32_t rows);
  // A demo transition: the paging animation stops, the order counts as changed and the motion
  // model restarts at the current offset.
  void RestartForDemoTransition();

  // ---- Queries ------------------------------------------------------------------------------------
  [[nodiscard]] const std::vector<std::string>& Order() const { return order_; }
  [[nodiscard]] std::int32_t ViewportOffset() const { return offset_; }  // whole rows
  [[nodiscard]] float PixelOffset() const { return pixelOffset_; }       // canvas units
  [[nodiscard]] std::int32_t OrderRevision() const { return orderRevision_; }
  [[nodiscard]] std::int32_t SaveCount() const { return saveCount_; }
  [[nodiscard]] bool LastCommitChanged() const { return lastCommitChanged_; }
  [[nodiscard]] const std::optional<std::string>& LoadFailure() const { return loadFailure_; }
  // Why the last save did not reach the store; none after a save that did.
  [[nodiscard]] const std::optional<std::string>& SaveFailure() const { return saveFailure_; }
  [[nodiscard]] const std::optional<std::string>& ReturnHighlightApp() const { return returnHighlightApp_; }
  // A card taken from the list ends the highlight of the one that came back.
  void ClearReturnHighlight() { returnHighlightApp_.reset(); }
  [[nodiscard]] float MotionVelocityMetresPerSecond() const;
  [[nodiscard]] std::string MotionPhase() const;
  [[nodiscard]] bool MotionActive() const;

 private:
  void EnsureMotion();
  // The cards' places and visibility and the row label after the offset moved; their texts stay.
  void Reposition();


  OxuMockWorkspaceView& view_;
  std::vector<std::string> order_;
  std::int32_t offset_ = 0;
  float pixelOffset_ = 0.0F;
  float buttonStart_ = 0.0F;
  float buttonTarget_ = 0.0F;
  float buttonElapsed_ = 0.0F;
  std::shared_ptr<BackgroundScrollMotionController> motion_;
  bool buttonAnimating_ = false;
  std::optional<std::string> returnHighlightApp_;
  std::string preferenceKey_{DefaultPreferenceKey};
  std::int32_t orderRevision_ = 0;
  std::int32_t saveCount_ = 0;
  bool lastCommitChanged_ = false;
  std::optional<std::string> loadFailure_;
  std::optional<std::string> saveFailure_;
  std::int32_t labelledOffset_ = -1;  // the row the label shows
  std::string scrollEventText_;       // kept for its capacity: the list moves every frame of a sweep
};

}  // namespace oxu
