// The tab picker's transactions: the requests that open one, opening and cancelling, which key
// a fingertip is on, the hover preview, the selection that places a new Safari page, and the
// slab in which the open picker hides what lies behind it from touch.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/picker/safari_picker_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Vector3;
using Keys = InteractionKeys;

constexpr std::string_view kSafari = "safari";
// The target TryGetRequest gives for the single window in place of its slot key.
constexpr std::string_view kSlotReplace = "slot:replace";
// Lower limit for the panel's depth scale in Occludes, so a panel flattened to zero does not cause
// a division by zero.
constexpr float kMinimumScale = 0.00001F;

// An empty text counts as blank too, because all_of is true for an empty range.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// An empty slot gives no value instead of an empty text. Activate's comparison therefore notices a
// page that appeared or vanished as well as one that was exchanged.
std::optional<std::string> IdentityOf(const std::shared_ptr<MockInstance>& page) {
  return page ? std::optional<std::string>(page->identity) : std::nullopt;
}

}  // namespace

std::optional<std::string> OxuSafariPickerFeature::OpenTransaction() const {
  return snapshot_ ? std::optional<std::string>(snapshot_->transactionId) : std::nullopt;
}

// Asks only whether the tab is in the table. A tab browsed out of view is still known here, while
// TryPickerTab also wants a visible card for it.
bool OxuSafariPickerFeature::IsKnownTab(std::string_view key) const {
  if (!snapshot_) return false;
  const std::string_view transaction = snapshot_->transactionId;
  constexpr std::string_view kTab = ":tab:";
  if (!Keys::StartsWith(key, Keys::PickerPrefix)) return false;
  std::string_view rest = key.substr(Keys::PickerPrefix.size());
  if (!Keys::StartsWith(rest, transaction)) return false;
  rest.remove_prefix(transaction.size());
  // Requiring the separator straight after the id keeps similar ids apart. With "t1" open, a key
  // for "t12" leaves "2:tab:" here and fails.
  if (!Keys::StartsWith(rest, kTab)) return false;
  rest.remove_prefix(kTab.size());
  return std::any_of(tabs_.begin(), tabs_.end(), [rest](const MockTab& tab) { return tab.id == rest; });
}

std::optional<std::string> OxuSafariPickerFeature::PreviewedTabKey() const {
  // The id is empty from the moment Begin stores the snapshot until its first SetPreview, so no
  // card counts as previewed while the cards are first filled.
  if (!snapshot_ || snapshot_->previewTabId.empty()) return std::nullopt;
  return Prefix() + ":tab:" + snapshot_->previewTabId;
}

// Must give the same answer as comparing with PreviewedTabKey(), so a change to the key format has
// to be made in both.
bool OxuSafariPickerFeature::IsPreviewedTab(std::string_view key) const {
  constexpr std::string_view kTab = ":tab:";
  if (!snapshot_ || snapshot_->previewTabId.empty() || !Keys::StartsWith(key, prefix_)) return false;
  key.remove_prefix(prefix_.size());
  return Keys::StartsWith(key, kTab) && key.substr(kTab.size()) == snapshot_->previewTabId;
}

// ---- Requests ---------------------------------------------------------------------------------

bool OxuSafariPickerFeature::TryGetInstanceIdentity(std::string_view sourceKey, std::string& identity) const {
  // Succeeds only for a slot that holds a Safari page. On failure the caller's identity is left
  // untouched.
  const auto page = view_.InstanceForSource(sourceKey);
  if (!page || page->appId != kSafari) return false;
  identity = page->identity;
  return true;
}

// Turns a press on a page's tabs button into Begin's target and direction. Both outputs are
// written only after every check has passed.
bool OxuSafariPickerFeature::TryGetRequest(std::string_view buttonKey, std::string_view expectedInstanceIdentity,
                                           std::string& targetKey, int& slideDirection) const {
  if (!view_.initialized || !view_.calibrated || view_.settingsOpen || view_.IsAnimating() || view_.IsDragging() ||
      !Keys::StartsWith(buttonKey, Keys::SafariTabsPrefix)) {
    return false;
  }
  // The button key ends with the slot's name, so the prefix plus "x" leads to "slot:x".
  const std::string slot = "slot:" + std::string(buttonKey.substr(Keys::SafariTabsPrefix.size()));
  std::string identity;
  // The caller passes the identity it saw earlier. If the slot has received another page since,
  // the press is refused instead of acting on the new one.
  if (!TryGetInstanceIdentity(slot, identity) || identity != expectedInstanceIdentity) return false;
  const SurfacePtr surface = view_.SurfaceForSource(slot);
  // The page and its button must both be shown, and the button must carry this very key, so a key
  // kept from an earlier layout opens nothing.
  if (!surface || !OxuSurfaceGeometry::IsShown(surface->rect) || !surface->safariTag ||
      surface->safariTag->key != buttonKey || !OxuSurfaceGeometry::IsShown(surface->safariTag->rect)) {
    return false;
  }
  targetKey = slot == Keys::SlotSingle ? std::string(kSlotReplace) : slot;
  slideDirection = slot == Keys::SlotLower ? 1 : -1;
  return true;
}

bool OxuSafariPickerFeature::TryGetGestureStart(std::string_view sourceKey, const Vector3& contactWorld,
                                                std::string& instanceIdentity, int& requiredDirection,
                                                engine::Ref<engine::RectTransform>& surface) const {
  if (view_.settingsOpen || !view_.calibrated || view_.layoutAnimating || view_.IsDragging()) return false;
  std::string identity;
  if (!TryGetInstanceIdentity(sourceKey, identity)) return false;
  const SurfacePtr source = view_.SurfaceForSource(sourceKey);
  if (!source || !OxuSurfaceGeometry::Contains(source->rect, contactWorld, DepthToleranceMetres)) return false;
  // With two pages the slot alone decides the direction: 1 for the lower, -1 for the other. A
  // single page goes by the touched half, and a local y of exactly 0 counts as the upper one.
  if (view_.lower) {
    requiredDirection = sourceKey == Keys::SlotLower ? 1 : -1;
  } else {
    const float y = source->rect->transform()->InverseTransformPoint(contactWorld).y;
    requiredDirection = y >= 0.0F ? -1 : 1;
  }
  instanceIdentity = identity;
  surface = source->rect;
  return true;
}

// ---- Transaction ------------------------------------------------------------------------------

bool OxuSafariPickerFeature::Begin(const std::string& transactionId, const std::string& targetKey,
                                   std::uint64_t workspaceRevision, std::uint64_t calibrationEpoch, int slideDirection,
                                   std::string& failure) {
  view_.MarkRaySurfacesChanged();
  failure.clear();
  // All checks come before the first change, so a refused request leaves a picker that is already
  // open as it was. Zero is refused for both counters, being the value of a snapshot that was
  // never filled in.
  if (view_.settingsOpen || !view_.initialized || !view_.calibrated || view_.layoutAnimating || workspaceRevision == 0 ||
      calibrationEpoch == 0 || IsBlank(transactionId) || !view_.ValidPlacementTarget(targetKey)) {
    failure = "INVALID_PICKER_CONTEXT";
    return false;
  }
  // Ids stay in the set after their picker closes, so even a cancelled one cannot be opened again.
  if (transactions_.contains(transactionId)) {
    failure = "PICKER_TRANSACTION_REUSED";
    return false;
  }
  view_.CancelBackgroundScroll("PICKER_OPENED", true);
  // Ends the previous transaction while its snapshot still exists, which also starts a closing
  // slide. StopSlide then halts that slide, or it would go on to hide the panel that is about to
  // open.
  Cancel("新选页请求 · 结束上一浮层");
  StopSlide();
  view_.ClearDrag(false);
  view_.ClearContactFeedback();

  SafariPickerSnapshot snapshot;
  snapshot.transactionId = transactionId;
  snapshot.targetKey = targetKey;
  snapshot.workspaceRevision = workspaceRevision;
  snapshot.calibrationEpoch = calibrationEpoch;
  snapshot.upperIdentity = IdentityOf(view_.upper);
  snapshot.lowerIdentity = IdentityOf(view_.lower);
  // Reduces any number to its sign: 7 becomes 1, -3 becomes -1 and 0 stays 0.
  snapshot.slideDirection = (slideDirection > 0) - (slideDirection < 0);
  snapshot_ = std::move(snapshot);
  // Has to follow the new snapshot and come before the close key and RefreshCards, since both
  // build their keys from the prefix.
  prefix_.assign(Keys::PickerPrefix).append(snapshot_->transactionId);
  view_.scrollGeometryEpoch += 1;
  transactions_.insert(transactionId);

  // Cancel leaves the browse position alone, so each new picker returns to the first tab here.
  offset_ = 0;
  scrollRemainder_ = 0.0F;
  restPosition_ = view_.geometry.safariPickerCenter;
  // With two pages the panel rests 0.085 m above the centre for the upper slot and 0.085 m below
  // it for every other target. This must be settled before the slide starts, because RenderSlide
  // measures from it.
  if (view_.lower) {
    restPosition_ += Vector3::up * (targetKey == Keys::SlotUpper ? DualRestOffsetMetres : -DualRestOffsetMetres);
  }
  view_.safariPickerPanel->rect->gameObject()->SetActive(true);
  view_.safariClose->key = Prefix() + ":close";
  RefreshCards();
  SetPreview(tabs_.front());
  StartSlide(true, snapshot_->slideDirection);
  view_.UpdateStatus("Safari 本地选页 · 选中后才替换", OxuMockWorkspaceView::ModeText);
  view_.Emit("safari-picker-open:" + transactionId + ":" + targetKey);
  return true;
}

// Without an open transaction this only marks the ray surfaces, so it can be called at any time.
// The panel is still visible on return and fades out over the following frames.
void OxuSafariPickerFeature::Cancel(std::string_view reason) {
  view_.MarkRaySurfacesChanged();
  if (!snapshot_) return;
  view_.scrollGeometryEpoch += 1;
  // Copied first, because the reset below destroys the snapshot while the slide and the event
  // still need these two.
  const std::string transaction = snapshot_->transactionId;
  const int direction = snapshot_->slideDirection;
  // The transaction ends before the slide begins, so ContactKey and Activate refuse input during
  // the whole fade.
  snapshot_.reset();
  prefix_.clear();
  scrollRemainder_ = 0.0F;
  view_.ClearContactFeedback();
  StartSlide(false, direction);
  view_.UpdateStatus(reason.empty() ? std::string_view("已关闭选页 · 原内容保留") : reason,
                     OxuMockWorkspaceView::ModeText);
  view_.Emit("safari-picker-cancel:" + transaction);
}

bool OxuSafariPickerFeature::Blocked() const {
  return view_.settingsOpen || !snapshot_ || !view_.calibrated || view_.IsAnimating() || view_.IsDragging();
}

// A refusal for an inactive picker, a stale key or an unavailable tab leaves the picker as it is.
// A changed workspace or a page that could not be made closes it. The close key returns true with
// committed still false.
bool OxuSafariPickerFeature::Activate(const std::string& key, std::uint64_t revision, std::uint64_t epoch,
                                      bool& committed, std::string& failure) {
  view_.MarkRaySurfacesChanged();
  committed = false;
  failure.clear();
  if (Blocked() || key.empty()) {
    failure = "PICKER_NOT_ACTIVE";
    return false;
  }
  const std::string prefix = Prefix();  // a copy: the cancels below clear the kept one
  // The colon is part of the test, so a transaction id that merely begins with the open one is not
  // accepted.
  if (!Keys::StartsWith(key, prefix + ":")) {
    failure = "PICKER_KEY_STALE";
    return false;
  }
  const SafariPickerSnapshot& snapshot = *snapshot_;
  // Compares the caller's counters with those at opening, and the pages now in the slots with the
  // recorded ones. A single difference ends the transaction before anything is placed.
  if (revision != snapshot.workspaceRevision || epoch != snapshot.calibrationEpoch ||
      IdentityOf(view_.upper) != snapshot.upperIdentity || IdentityOf(view_.lower) != snapshot.lowerIdentity ||
      !view_.ValidPlacementTarget(snapshot.targetKey)) {
    failure = "PICKER_CONTEXT_CHANGED";
    Cancel("选页上下文已改变 · 原内容保留");
    return false;
  }
  if (key == prefix + ":close") {
    Cancel("已关闭选页 · 原内容保留");
    return true;
  }
  const MockTab* tab = nullptr;
  SurfacePtr card;
  if (!TryPickerTab(key, tab, card)) {
    failure = "PICKER_TAB_UNAVAILABLE";
    return false;
  }
  std::shared_ptr<MockInstance> page;
  // The page is made before the workspace is touched, so a failure here leaves the old content in
  // place.
  if (view_.font && view_.upperPanel && view_.upperPanel->detail && !tab->url.empty()) page = view_.NewInstance(kSafari);
  if (!page) {
    failure = "MOCK_PAGE_PREPARE_FAILED";
    Cancel("本地页面准备失败 · 原内容保留");
    return false;
  }
  page->sourceTabId = tab->id;
  page->pageTitle = tab->title;
  page->pageUrl = tab->url;
  const std::string tabId = tab->id;
  // The snapshot name refers into snapshot_, which the Cancel below empties, so the transaction
  // and target must be copied before it.
  const std::string transaction = snapshot.transactionId;
  const std::string target = snapshot.targetKey;

  // The incoming flight starts from the chosen card.
  if (const SurfacePtr& held = view_.dragPanel; held && held->rect) {
    held->rect->set_position(card->rect->position());
    held->rect->set_rotation(card->rect->rotation());
    // Almost invisible at the card's position, yet not zero.
    held->rect->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
    held->rect->set_sizeDelta(view_.geometry.heldCardSize);
    held->rect->gameObject()->SetActive(true);
  }
  // The picker closes before the page is placed, so the placement runs with no transaction open
  // over the workspace it changes.
  Cancel("已选中 · 本地页面已准备");
  view_.PlacePreparedInstance(Keys::AppKey(kSafari), target, page);
  committed = true;
  view_.Emit("safari-selected:" + transaction + ":" + tabId + ":" + page->identity);
  return true;
}

// ---- Contact and preview ----------------------------------------------------------------------

std::optional<std::string> OxuSafariPickerFeature::ContactSource(const Vector3& point, float depthTolerance) const {
  const std::string* key = ContactKey(point, depthTolerance);
  return key ? std::optional<std::string>(*key) : std::nullopt;
}

const std::string* OxuSafariPickerFeature::ContactKey(const Vector3& point, float depthTolerance) const {
  if (Blocked()) return nullptr;
  // Callers may narrow the reach but not widen it: 0.1 becomes 0.025, and negative or non-finite
  // values become 0.
  const float tolerance = std::clamp(std::isfinite(depthTolerance) ? depthTolerance : 0.0F, 0.0F, DepthToleranceMetres);
  // The close button is tested first, so it wins where a card also contains the point.
  if (view_.safariClose && OxuSurfaceGeometry::Contains(view_.safariClose->rect, point, tolerance)) {
    return &view_.safariClose->key;
  }
  const SurfacePtr* nearest = nullptr;
  float nearestDepth = std::numeric_limits<float>::infinity();
  for (const SurfacePtr& card : view_.safariTabCards) {
    if (!OxuSurfaceGeometry::Contains(card->rect, point, tolerance)) continue;
    const auto transform = card->rect->transform();
    // Multiplying by the scale turns the local distance into world units, which lets the cards be
    // compared: 20 units at a scale of 0.001 are 0.02 m. On a tie the earlier card stays.
    const float depth = std::fabs(transform->InverseTransformPoint(point).z * transform->lossyScale().z);
    if (depth < nearestDepth) {
      nearestDepth = depth;
      nearest = &card;
    }
  }
  if (nearest == nullptr) return nullptr;
  return &(*nearest)->key;
}

// Needs both the tab and a shown card with the same key, so a tab browsed out of view cannot be
// hovered or chosen. On failure one of the outputs may still be set, so read them only when this
// returns true.
bool OxuSafariPickerFeature::TryPickerTab(std::string_view key, const MockTab*& tab, SurfacePtr& card) const {
  tab = nullptr;
  card = nullptr;
  if (!snapshot_) return false;
  constexpr std::string_view kTab = ":tab:";
  if (!Keys::StartsWith(key, prefix_) || !Keys::StartsWith(key.substr(prefix_.size()), kTab)) return false;
  for (const SurfacePtr& candidate : view_.safariTabCards) {
    if (candidate->key == key && OxuSurfaceGeometry::IsShown(candidate->rect)) card = candidate;
  }
  const std::string_view id = key.substr(prefix_.size() + kTab.size());
  for (const MockTab& candidate : tabs_) {
    if (candidate.id == id) tab = &candidate;
  }
  return tab != nullptr && card != nullptr;
}

bool OxuSafariPickerFeature::Hover(std::string_view key) {
  const MockTab* tab = nullptr;
  SurfacePtr card;
  // Unlike contact, hovering does not go through Blocked, so neither a drag nor missing
  // calibration is tested here.
  if (view_.settingsOpen || !snapshot_ || view_.IsAnimating() || !TryPickerTab(key, tab, card)) return false;
  // Hovering the tab already previewed, as every frame of a resting ray does, changes nothing.
  if (snapshot_->previewTabId == tab->id) return true;
  view_.MarkRaySurfacesChanged();
  SetPreview(*tab);
  // Sent only when the previewed tab really changes, not on each frame of a resting ray.
  view_.Emit("safari-preview:" + snapshot_->transactionId + ":" + tab->id);
  return true;
}

// Works in the panel's local space: the point must lie within the panel's outline and between its
// foremost card and the rearmost shown page. It asks whether the panel is shown, not whether a
// transaction is open.
bool OxuSafariPickerFeature::Occludes(const Vector3& worldPoint) const {
  const SurfacePtr& panel = view_.safariPickerPanel;
  if (!panel || !OxuSurfaceGeometry::IsShown(panel->rect)) return false;
  const auto transform = panel->rect->transform();
  const Vector3 local = transform->InverseTransformPoint(worldPoint);
  const engine::Rect bounds = panel->rect->rect();
  // The lower edges belong to the panel and the upper ones do not. Because the whole test is
  // negated, a NaN coordinate also counts as outside.
  if (!(local.x >= bounds.xMin() && local.x < bounds.xMax() && local.y >= bounds.yMin() && local.y < bounds.yMax())) {
    return false;
  }
  // Starts at the panel's own plane and moves toward negative z with the card corners, so it never
  // lies behind the panel.
  float front = 0.0F;
  for (const SurfacePtr& card : view_.safariTabCards) {
    if (!OxuSurfaceGeometry::IsShown(card->rect)) continue;
    // The corner array is a shared scratch member, overwritten for each surface, so its values
    // hold only until the next call.
    card->rect->GetWorldCorners(occlusionCorners_);
    for (const Vector3& corner : occlusionCorners_) front = std::min(front, transform->InverseTransformPoint(corner).z);
  }
  // Reaches back to the furthest corner of the shown pages, so a point on a page behind the panel
  // is covered too. With no page behind it, the slab ends at the panel plane plus the tolerance.
  float back = 0.0F;
  for (const SurfacePtr& page : {view_.upperPanel, view_.lowerPanel, view_.emptyPanel}) {
    if (!page || !OxuSurfaceGeometry::IsShown(page->rect)) continue;
    page->rect->GetWorldCorners(occlusionCorners_);
    for (const Vector3& corner : occlusionCorners_) back = std::max(back, transform->InverseTransformPoint(corner).z);
  }
  // Converts metres to the panel's local units: at a scale of 0.001, 0.025 m is 25 units. With
  // unturned cards at z -20 and no pages behind, the slab then runs from -45 to 25, both ends
  // included.
  const float tolerance = DepthToleranceMetres / std::max(std::fabs(transform->lossyScale().z), kMinimumScale);
  return front - tolerance <= local.z && local.z <= back + tolerance;
}

}  // namespace oxu
