// The background application list: one card per application on the right wing, three rows at a
// time, scrolled continuously through the motion model, paged by two buttons, reordered by a
// drop into a gap, its order kept as a preference between runs.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iterator>

#include "gestures/scroll/background_scroll_motion_controller.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/services/player_prefs.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/json/field.h"
#include "platform/json/record_io.h"
#include "view/background/background_list_feature.h"
#include "view/background/background_order_record.h"
#include "view/demo/demo_content_catalog.h"
#include "view/panels/panel_factory.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using Keys = InteractionKeys;

constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
constexpr std::string_view kBeforePrefix = "background:before:";
constexpr std::string_view kAfterPrefix = "background:after:";
const Color kCardColor(0.07F, 0.105F, 0.14F, 0.93F);

bool SameOffset(float a, float b) {
  return std::fabs(a - b) < std::max(0.000001F * std::max(std::fabs(a), std::fabs(b)), 8.0F * FLT_TRUE_MIN);
}

}  // namespace

OxuBackgroundListFeature::OxuBackgroundListFeature(OxuMockWorkspaceView& view) : view_(view) {}

OxuBackgroundListFeature::~OxuBackgroundListFeature() = default;

// ---- Construction -----------------------------------------------------------------------------

Vector3 OxuBackgroundListFeature::Point(const Vector2& pixels) const {
  return view_.WingCenter(true, view_.geometry.singleWindowSize.x) +
         Quaternion::Euler(0.0F, view_.geometry.rightYawDegrees, 0.0F) *
             Vector3(pixels.x * 0.001F, pixels.y * 0.001F, 0.0F);
}

void OxuBackgroundListFeature::Build() {
  const OxuPanelFactory make(view_);
  const Vector2 card = view_.geometry.backgroundCardSize;
  const float spacing = view_.geometry.backgroundRowSpacing;
  const float w = card.x;
  const float h = 2.0F * spacing + card.y;
  const Vector3 centre = view_.WingCenter(true, view_.geometry.singleWindowSize.x);
  const Quaternion yaw = Quaternion::Euler(0.0F, view_.geometry.rightYawDegrees, 0.0F);

  auto root = engine::RectTransform::Create("IndependentBackgroundCards", view_.transform());
  root->set_localPosition(centre);
  root->set_localRotation(yaw);
  root->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  root->set_sizeDelta(Vector2(w, h));
  auto canvas = root->gameObject()->AddComponent<engine::Canvas>();
  canvas->set_renderMode(engine::RenderMode::WorldSpace);
  canvas->set_sortingOrder(1);
  root->gameObject()->AddComponent<engine::RectMask2D>();
  view_.backgroundRoot = root;
  view_.RegisterWing(root, true, centre);
  view_.backgroundDropPlane = std::make_shared<Surface>();
  view_.backgroundDropPlane->rect = root;

  for (std::size_t index = 0; index < view_.apps.size(); ++index) {
    const App& app = view_.apps[index];
    auto surface =
        make.Panel("BackgroundCard" + std::to_string(index), card, Vector3::zero, Quaternion::identity, kCardColor);
    surface->rect->transform()->SetParent(root->transform(), false);
    surface->rect->set_localScale(Vector3::one);
    surface->rect->transform()->set_localRotation(Quaternion::identity);
    surface->rect->set_localPosition(Vector3(0.0F, spacing * (1.0F - static_cast<float>(index)), 0.0F));
    surface->key = InteractionKeys::AppKey(app.id);
    surface->title = make.Label(surface->rect, "", Rect(-w / 2.0F + 15.0F, card.y / 2.0F - 57.0F, w - 30.0F, 43.0F),
                                static_cast<int>(view_.geometry.cardTitleFontSize));
    surface->detail = make.Label(surface->rect, "", Rect(-w / 2.0F + 20.0F, -18.0F, w - 40.0F, 72.0F),
                                 static_cast<int>(view_.geometry.cardDetailFontSize), Color(0.73F, 0.85F, 0.91F, 1.0F));
    surface->detail->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
    surface->footer = make.Label(surface->rect, "", Rect(-w / 2.0F + 15.0F, 9.0F - card.y / 2.0F, w - 30.0F, 28.0F),
                                 static_cast<int>(view_.geometry.cardFooterFontSize), Color(0.46F, 0.72F, 0.78F, 1.0F));
    view_.sourceSurfaces.push_back(surface);
    view_.backgroundCards.push_back(surface);
  }

  // The buttons and the counter sit just beyond the list's ends: a card's half height and one row
  // from the centre row, plus a margin.
  const float beyond = card.y / 2.0F + spacing + 32.0F;
  const auto listButton = [&](const char* name, std::string_view key, const char* label, float x) {
    const Vector3 at = Point(Vector2(x, beyond));
    auto panel = make.Panel(name, Vector2(96.0F, 34.0F), at, yaw, Color(0.12F, 0.19F, 0.24F, 0.87F));
    panel->key = std::string(key);
    make.Label(panel->rect, label, Rect(-42.0F, -14.0F, 84.0F, 28.0F), 18);
    view_.buttonSurfaces.push_back(panel);
    view_.RegisterWing(panel->rect, true, centre);
  };
  listButton("PreviousApps", Keys::BackgroundPrevious, "上移", -w / 2.0F + 52.0F);
  listButton("NextApps", Keys::BackgroundNext, "下移", w / 2.0F - 52.0F);
  auto count = make.Panel("BackgroundCount", Vector2(w, 30.0F), Point(Vector2(0.0F, -beyond)),
                          yaw, Color(0.05F, 0.09F, 0.12F, 0.54F));
  view_.listLabel = make.Label(count->rect, "", Rect(-w / 2.0F + 12.0F, -14.0F, w - 24.0F, 28.0F), 14,
                         Color(0.6F, 0.78F, 0.83F, 1.0F));
  view_.RegisterWing(count->rect, true, centre);
  Update();
}

void OxuBackgroundListFeature::Update() {
  view_.MarkRaySurfacesChanged();
  if (!view_.backgroundRoot) {
    view_.ClearDropCache();
    return;
  }
  for (std::size_t index = 0; index < view_.backgroundCards.size() && index < view_.apps.size(); ++index) {
    const SurfacePtr& card = view_.backgroundCards[index];
    const App& app = view_.apps[index];
    if (card->title) {
      card->title->set_text(app.symbol + "  " + app.name);
      card->title->set_color(app.accent);
    }
    if (card->detail) {
      card->detail->set_text(view_.demo.Active() ? OxuDemoContentCatalog::Preview(app.id, 0) : app.subtitle);
    }
    if (card->footer) {
      const bool placed =
          (view_.upper && view_.upper->appId == app.id) || (view_.lower && view_.lower->appId == app.id);
      card->footer->set_text(app.id == "safari" ? "张手 3 秒 · 握拳展开选页 · 可重复拖出"
                             : placed           ? "已在工作区 · 不复制实例"
                                                : "真实张手保持 3 秒吸附");
    }
    card->baseColor = kCardColor;
    view_.demo.RefreshThumbnail(card, app.id, false, 0);
  }
  labelledOffset_ = -1;
  Reposition();
}

void OxuBackgroundListFeature::Reposition() {
  view_.MarkRaySurfacesChanged();
  view_.ClearDropCache();
  if (!view_.backgroundRoot) return;
  for (std::size_t index = 0; index < view_.backgroundCards.size() && index < view_.apps.size(); ++index) {
    const SurfacePtr& card = view_.backgroundCards[index];
    const auto found = std::find(order_.begin(), order_.end(), view_.apps[index].id);
    const auto row = static_cast<float>(found - order_.begin());
    card->rect->set_anchoredPosition(Vector2(0.0F, view_.geometry.backgroundRowSpacing * (1.0F - row) + pixelOffset_));
    const Rect visible = view_.VisibleRegion(card->rect);
    card->rect->gameObject()->SetActive(visible.height() > 0.0F && visible.width() > 0.0F);
  }
  view_.ResetSurfaceColors();
  if (view_.listLabel && labelledOffset_ != offset_) {
    labelledOffset_ = offset_;
    const std::size_t count = order_.size();
    const auto first = static_cast<std::size_t>(offset_);
    view_.listLabel->set_text(std::to_string(first + 1) + "–" + std::to_string(std::min(count, first + 3)) + " / " +
                              std::to_string(count) + " 个本地应用 · 连续滚动");
  }
}

// ---- Entries --------------------------------------------------------------------------------------

SurfacePtr OxuBackgroundListFeature::Module(std::string_view appId) const {
  const std::string key = InteractionKeys::AppKey(appId);
  for (const auto& card : view_.backgroundCards) {
    if (card->key == key) return card;
  }
  return nullptr;
}

SurfacePtr OxuBackgroundListFeature::VisibleEntry(std::string_view appId) const {
  SurfacePtr card = Module(appId);
  if (!card || !OxuSurfaceGeometry::IsShown(card->rect)) return nullptr;
  return view_.VisibleRegion(card->rect).height() >= card->rect->rect().height() - 0.01F ? card : nullptr;
}

Vector3 OxuBackgroundListFeature::FutureEntryPosition(const SurfacePtr& entry) const {
  if (!entry || !entry->rect) return view_.transform()->position();
  const float width = view_.lower ? view_.geometry.dualWindowSize.x : view_.geometry.singleWindowSize.x;
  Vector3 offset;
  if (view_.backgroundRoot && entry->rect->transform()->parent() == view_.backgroundRoot->transform()) {
    offset = entry->rect->localPosition() * 0.001F;
  } else if (const auto found = view_.wingOffsets.find(entry->rect.get()); found != view_.wingOffsets.end()) {
    offset = found->second;
  }
  return view_.transform()->TransformPoint(view_.MovementWingCenter(true, width) +
                                           view_.MovementWingRotation(true) * offset);
}

// ---- Offsets ----------------------------------------------------------------------------------

float OxuBackgroundListFeature::MaximumOffset() const {
  const auto count = static_cast<float>(order_.size());
  return std::max(0.0F, view_.geometry.backgroundRowSpacing * (count - 3.0F));
}

bool OxuBackgroundListFeature::SetDisplayOffset(float pixels, bool emit, bool allowElastic, bool synchronizeMotion) {
  const float scale =
      view_.backgroundRoot ? std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F) : 0.001F;
  const float overshoot = allowElastic ? view_.geometry.backgroundOvershootMetres / scale : 0.0F;
  const float maximum = MaximumOffset();
  const float value = Mathf::Clamp(pixels, -overshoot, maximum + overshoot);
  if (synchronizeMotion && motion_) {
    motion_->Reset(static_cast<double>(value) * scale, 0.0, static_cast<double>(maximum) * scale);
  }
  if (SameOffset(value, pixelOffset_)) return false;
  pixelOffset_ = value;
  const auto rows =
      static_cast<std::int32_t>(std::floor(value / std::max(view_.geometry.backgroundRowSpacing, 1.0F) + 0.00001F));
  offset_ = std::clamp(rows, 0, std::max(0, static_cast<std::int32_t>(order_.size()) - 3));
  Reposition();
  if (emit) {
    // "%.2f" as printf writes it, without parsing a format each frame of a scroll.
    char number[48];
    const auto written = std::to_chars(std::begin(number), std::end(number), static_cast<double>(value),
                                       std::chars_format::fixed, 2);
    scrollEventText_.assign("background-scroll:").append(number, written.ptr);
    view_.Emit(scrollEventText_);
  }
  return true;
}

bool OxuBackgroundListFeature::SetPixelOffset(float pixels, bool emit) {
  return SetDisplayOffset(pixels, emit, false, true);
}

bool OxuBackgroundListFeature::MoveViewport(int delta) {
  buttonAnimating_ = false;
  return SetPixelOffset(pixelOffset_ + view_.geometry.backgroundRowSpacing * static_cast<float>(delta), true);
}

void OxuBackgroundListFeature::Scroll(int delta) {
  if (view_.settingsOpen || !view_.calibrated || view_.layoutAnimating || delta == 0 || view_.IsDragging()) return;
  const float base = buttonAnimating_ ? buttonTarget_ : pixelOffset_;
  CancelScroll("paging-button", true);
  const float target =
      Mathf::Clamp(base + view_.geometry.backgroundRowSpacing * static_cast<float>(delta), 0.0F, MaximumOffset());
  if (SameOffset(target, pixelOffset_)) return;
  buttonStart_ = pixelOffset_;
  buttonTarget_ = target;
  buttonElapsed_ = 0.0F;
  if (view_.geometry.backgroundButtonAnimationSeconds > 0.0F) {
    buttonAnimating_ = true;
  } else {
    SetPixelOffset(target, true);
  }
}

void OxuBackgroundListFeature::AdvanceButtonAnimation(float deltaSeconds) {
  if (!buttonAnimating_) return;
  if (view_.settingsOpen || !view_.calibrated || view_.IsAnimating() || view_.IsDragging()) {
    buttonAnimating_ = false;
    return;
  }
  buttonElapsed_ += std::max(deltaSeconds, 0.0F);
  const float a = Mathf::Clamp01(buttonElapsed_ / std::max(view_.geometry.backgroundButtonAnimationSeconds, 0.001F));
  SetPixelOffset(buttonStart_ + (buttonTarget_ - buttonStart_) * a * a * (3.0F - 2.0F * a),
                           true);
  if (a >= 1.0F) buttonAnimating_ = false;
}

// ---- Direct manipulation and inertia ------------------------------------------------------------------

void OxuBackgroundListFeature::RestoreSaved(const std::vector<std::string>& order, float pixelOffset, std::int32_t rows) {
  order_ = order;
  pixelOffset_ = pixelOffset;
  offset_ = rows;
}

void OxuBackgroundListFeature::RestartForDemoTransition() {
  buttonAnimating_ = false;
  ++orderRevision_;
  if (!motion_ || !view_.backgroundRoot) return;
  const double scale = std::max(std::fabs(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y), 1e-6F);
  motion_->Reset(static_cast<double>(pixelOffset_) * scale, 0.0, static_cast<double>(MaximumOffset()) * scale);
}

void OxuBackgroundListFeature::EnsureMotion() {
  if (!view_.backgroundRoot || motion_) return;
  const GeometryParameters& g = view_.geometry;
  motion_ = std::make_shared<BackgroundScrollMotionController>(BackgroundScrollMotionOptions(
      g.backgroundOvershootMetres, g.backgroundDragResistance, g.backgroundMaximumVelocity, g.backgroundDeceleration,
      g.backgroundSpringFrequency, g.backgroundMinimumReleaseVelocity, g.backgroundVelocityFilterSeconds,
      g.backgroundReleaseSampleAgeSeconds));
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F);
  motion_->Reset(pixelOffset_ * scale, 0.0, MaximumOffset() * scale);
}

bool OxuBackgroundListFeature::ApplyScrollDelta(float deltaMetres, double now) {
  const bool allowed = view_.initialized && view_.calibrated && !view_.settingsOpen &&
                       !view_.picker.IsOpen() && !view_.IsAnimating() && !view_.IsDragging() &&
                       view_.drag.TrackingAvailable() && std::isfinite(deltaMetres) && std::isfinite(now);
  if (!allowed) {
    CancelScroll("delta-refused", true);
    return false;
  }
  buttonAnimating_ = false;
  returnHighlightApp_.reset();
  EnsureMotion();
  if (!motion_) return false;
  const bool accepted = motion_->ApplyDelta(view_.geometry.backgroundScrollSensitivity * deltaMetres, now);
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F);
  const bool moved =
      SetDisplayOffset(static_cast<float>(motion_->OffsetMetres() / scale), true, true, false);
  return accepted && moved;
}

void OxuBackgroundListFeature::ReleaseScroll(double now) {
  const bool allowed = view_.calibrated && !view_.settingsOpen && !view_.picker.IsOpen() &&
                       !view_.IsAnimating() && !view_.IsDragging() && view_.drag.TrackingAvailable();
  if (!allowed || !motion_) {
    CancelScroll("release-refused", true);
    return;
  }
  motion_->Release(now);
}

bool OxuBackgroundListFeature::AdvanceMotion(float deltaSeconds) {
  if (!motion_ || !view_.backgroundRoot) return false;
  if (!view_.calibrated || view_.settingsOpen || view_.picker.IsOpen() || view_.IsAnimating() ||
      view_.IsDragging() || !view_.drag.TrackingAvailable()) {
    CancelScroll("advance-refused", true);
    return false;
  }
  if (!motion_->Advance(deltaSeconds)) return false;
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F);
  return SetDisplayOffset(static_cast<float>(motion_->OffsetMetres() / scale), true, true, false);
}

void OxuBackgroundListFeature::BrakeScroll(double now) {
  if (!view_.initialized || !view_.backgroundRoot) return;
  buttonAnimating_ = false;
  EnsureMotion();
  motion_->Brake(now);
}

void OxuBackgroundListFeature::CancelScroll(std::string_view /*reason*/, bool settleImmediately) {
  buttonAnimating_ = false;
  if (!motion_ || !view_.backgroundRoot) return;
  motion_->Cancel(settleImmediately);
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F);
  SetDisplayOffset(static_cast<float>(motion_->OffsetMetres() / scale), false, !settleImmediately,
                             false);
}

bool OxuBackgroundListFeature::ApplyListDelta(float deltaMetres) {
  returnHighlightApp_.reset();
  buttonAnimating_ = false;
  const float scale =
      view_.backgroundRoot ? std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 1e-6F) : 0.001F;
  return SetPixelOffset(pixelOffset_ + deltaMetres / scale * view_.geometry.backgroundScrollSensitivity, true);
}

float OxuBackgroundListFeature::MotionVelocityMetresPerSecond() const {
  return motion_ ? static_cast<float>(motion_->VelocityMetresPerSecond()) : 0.0F;
}

std::string OxuBackgroundListFeature::MotionPhase() const {
  return motion_ ? std::string(motion_->Phase()) : std::string("idle");
}

bool OxuBackgroundListFeature::MotionActive() const { return motion_ && motion_->IsMoving(); }

void OxuBackgroundListFeature::LocateEntry(std::string_view appId) {
  const auto found = std::find(order_.begin(), order_.end(), appId);
  if (found == order_.end()) return;
  CancelScroll("locate-existing-entry", true);
  const auto index = static_cast<std::int32_t>(found - order_.begin());
  const std::int32_t row =
      index == 0 ? 0 : std::min(index - 1, std::max(0, static_cast<std::int32_t>(order_.size()) - 3));
  offset_ = row;
  buttonAnimating_ = false;
  pixelOffset_ = view_.geometry.backgroundRowSpacing * static_cast<float>(row);
  if (motion_ && view_.backgroundRoot) {
    const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*view_.backgroundRoot).y, 0.000001F);
    motion_->Reset(pixelOffset_ * scale, 0.0, MaximumOffset() * scale);
  }
  returnHighlightApp_ = std::string(appId);
  Update();
}

// ---- Order ----------------------------------------------------------------------------------------

void OxuBackgroundListFeature::ConfigurePersistence(std::string_view preferenceKey) {
  if (view_.initialized) {
    throw engine::InvalidOperationException("Configure background order persistence before initializing the view.");
  }
  preferenceKey_ = std::string(preferenceKey);
}

void OxuBackgroundListFeature::LoadOrder() {
  order_.clear();
  for (const App& app : view_.apps) order_.push_back(app.id);
  if (preferenceKey_.empty() || !engine::PlayerPrefs::HasKey(preferenceKey_)) return;
  const std::string stored = engine::PlayerPrefs::GetString(preferenceKey_);
  try {
    const auto saved = SavedBackgroundOrder::Read(stored);
    if (saved.schemaVersion == 1 && saved.appIds && TryConfigureOrder(*saved.appIds, false)) return;
    loadFailure_ = "Invalid saved background order; current application definitions restored.";
  } catch (const std::exception& error) {
    loadFailure_ = std::string(engine::ErrorTypeName(error)) + ": invalid saved background order.";
  }
}

bool OxuBackgroundListFeature::TryConfigureOrder(const std::vector<std::string>& appIds, bool persist) {
  if (view_.settingsOpen || view_.IsDragging() || view_.layoutAnimating) return false;
  std::vector<std::string> next;
  for (const std::string& id : appIds) {
    if (id.empty() || view_.FindApp(id) == nullptr || std::find(next.begin(), next.end(), id) != next.end()) {
      return false;
    }
    next.push_back(id);
  }
  for (const App& app : view_.apps) {
    if (std::find(next.begin(), next.end(), app.id) == next.end()) next.push_back(app.id);
  }
  if (next == order_) return true;
  CancelScroll("background-order-changed", true);
  order_ = std::move(next);
  ++orderRevision_;
  ++view_.scrollGeometryEpoch;
  pixelOffset_ = Mathf::Clamp(pixelOffset_, 0.0F, MaximumOffset());
  offset_ = static_cast<std::int32_t>(std::floor(pixelOffset_ / std::max(view_.geometry.backgroundRowSpacing, 1.0F)));
  buttonAnimating_ = false;
  view_.ClearDropCache();
  view_.StopEdgeScroll();
  if (view_.backgroundRoot) Update();
  if (persist) SaveOrder();
  return true;
}

void OxuBackgroundListFeature::SaveOrder() {
  if (view_.demo.Active() || preferenceKey_.empty()) return;
  SavedBackgroundOrder saved;
  saved.appIds = order_;
  // A failing store keeps the order in memory; the failure is kept for the report.
  try {
    engine::PlayerPrefs::SetString(preferenceKey_, saved.Write());
    engine::PlayerPrefs::Save();
    saveFailure_.reset();
  } catch (const std::exception& error) {
    saveFailure_ = "PREFERENCE_WRITE_FAILED:" + std::string(engine::ErrorTypeName(error));
    return;
  }
  ++saveCount_;
}

bool OxuBackgroundListFeature::CommitOrder(const std::string& sourceKey, const std::string& targetKey) {
  lastCommitChanged_ = false;
  if (!view_.IsDragging() || view_.drag.Source() != sourceKey || !view_.drag.TrackingAvailable() ||
      !Keys::StartsWith(sourceKey, Keys::AppPrefix)) {
    view_.CancelDrag("排序来源已失效 · 顺序保留");
    return false;
  }
  const std::string appId = Keys::AppIdOf(sourceKey);
  const bool before = Keys::StartsWith(targetKey, kBeforePrefix);
  const std::string anchor = targetKey.substr(before ? kBeforePrefix.size() : kAfterPrefix.size());
  const auto known = [&](const std::string& id) {
    return std::find(order_.begin(), order_.end(), id) != order_.end();
  };
  if (!known(appId) || !known(anchor) || !view_.drag.DropCacheHolds(sourceKey, targetKey)) {
    view_.CancelDrag("排序落点已改变 · 顺序保留");
    return false;
  }
  if (!view_.drag.InsertionTargetShown(targetKey)) {
    view_.CancelDrag("排序锚点已离开视口 · 顺序保留");
    return false;
  }
  std::vector<std::string> next = order_;
  if (anchor != appId) {
    next.erase(std::find(next.begin(), next.end(), appId));
    auto at = std::find(next.begin(), next.end(), anchor);
    if (!before) ++at;
    next.insert(at, appId);
  }
  if (next == order_) {
    view_.ClearDrag(false);
    view_.UpdateStatus("放回原间隙 · 顺序未变", kModeText);
    view_.Emit("background-order-unchanged:" + appId);
    return true;
  }
  order_ = std::move(next);
  ++orderRevision_;
  ++view_.scrollGeometryEpoch;
  lastCommitChanged_ = true;
  SaveOrder();
  view_.ClearDrag(false);
  LocateEntry(appId);
  const App* app = view_.FindApp(appId);
  view_.UpdateStatus("已调整 " + (app ? app->name : appId) + " 的后台顺序", kModeText);
  view_.Emit("background-order:" + appId + ":" + targetKey);
  return true;
}

}  // namespace oxu
