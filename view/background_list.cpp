// The background application list: one card per application on the right wing, three rows at a
// time, scrolled continuously through the motion model, paged by two buttons, reordered by a
// drop into a gap, its order kept as a preference between runs.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "gestures/background_scroll_motion_controller.h"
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
#include "view/background_order_record.h"
#include "view/demo/demo_content_catalog.h"
#include "view/panel_factory.h"
#include "view/surface_geometry.h"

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
// A gap between two rows is named by one of these prefixes followed by the id of a neighbouring
// app. CommitBackgroundOrder takes the key apart again by prefix length.
constexpr std::string_view kBeforePrefix = "background:before:";
constexpr std::string_view kAfterPrefix = "background:after:";
const Color kCardColor(0.07F, 0.105F, 0.14F, 0.93F);

// Relative comparison: at an offset near 100 pixels, differences below about 0.0001 count as no
// movement. The tiny absolute term is there for values at zero, where the relative tolerance is
// itself zero and the strict comparison would call 0 and 0 different.
bool SameOffset(float a, float b) {
  return std::fabs(a - b) < std::max(0.000001F * std::max(std::fabs(a), std::fabs(b)), 8.0F * FLT_TRUE_MIN);
}

std::string TwoDecimals(float value) {
  // The largest finite float prints as 39 digits, a point and two decimals; with a sign and the
  // terminator that is 44 characters, so 48 hold any finite value uncut.
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

Vector3 OxuMockWorkspaceView::BackgroundPoint(const Vector2& pixels) const {
  // Takes pixels on the list's plane, measured from its centre, to the view's own space: 1 pixel
  // is 1 mm, turned by the wing's yaw and added to the wing centre of the single-window layout.
  return WingCenter(true, geometry.singleWindowSize.x) +
         Quaternion::Euler(0.0F, geometry.rightYawDegrees, 0.0F) * Vector3(pixels.x * 0.001F, pixels.y * 0.001F, 0.0F);
}

// Builds the wing once from apps: a masked root, the cards under it, then the buttons and the
// counter outside the mask. Cards are pushed in the order of apps, and UpdateBackground pairs
// backgroundCards[i] with apps[i], so the two lists must keep the same order.
void OxuMockWorkspaceView::BuildBackground() {
  const OxuPanelFactory make(*this);
  const Vector2 card = geometry.backgroundCardSize;
  const float spacing = geometry.backgroundRowSpacing;
  const float w = card.x;
  // Exactly three rows: two row steps between the outer centres plus half a card at either end.
  // The mask on the root cuts off whatever scrolls past this height.
  const float h = 2.0F * spacing + card.y;
  const Vector3 centre = WingCenter(true, geometry.singleWindowSize.x);
  const Quaternion yaw = Quaternion::Euler(0.0F, geometry.rightYawDegrees, 0.0F);

  auto root = engine::RectTransform::Create("IndependentBackgroundCards", transform());
  root->set_localPosition(centre);
  root->set_localRotation(yaw);
  // One unit under this root is one millimetre, so card sizes and row spacing can be given in
  // pixels. Code that turns metres into pixels divides by this scale as seen in the world.
  root->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  root->set_sizeDelta(Vector2(w, h));
  auto canvas = root->gameObject()->AddComponent<engine::Canvas>();
  canvas->set_renderMode(engine::RenderMode::WorldSpace);
  canvas->set_sortingOrder(1);
  root->gameObject()->AddComponent<engine::RectMask2D>();
  backgroundRoot = root;
  RegisterWing(root, true, centre);
  // The drop plane has no object of its own; it shares the root's rectangle and so moves with the
  // list.
  backgroundDropPlane = std::make_shared<Surface>();
  backgroundDropPlane->rect = root;

  for (std::size_t index = 0; index < apps.size(); ++index) {
    const App& app = apps[index];
    auto surface = make.Panel("BackgroundCard" + std::to_string(index), card, Vector3::zero, Quaternion::identity, kCardColor);
    surface->rect->transform()->SetParent(root->transform(), false);
    // The card must take its scale and rotation from the root alone. Any further scale here would
    // break the match between pixel offsets and metres.
    surface->rect->set_localScale(Vector3::one);
    surface->rect->transform()->set_localRotation(Quaternion::identity);
    // Row 0 sits one step above the centre, row 1 at the centre and row 2 one step below. This
    // first placement follows apps; the UpdateBackground call at the end moves the cards to their
    // places in backgroundOrder.
    surface->rect->set_localPosition(Vector3(0.0F, spacing * (1.0F - static_cast<float>(index)), 0.0F));
    surface->key = InteractionKeys::AppKey(app.id);
    surface->title = make.Label(surface->rect, "", Rect(-w / 2.0F + 15.0F, card.y / 2.0F - 57.0F, w - 30.0F, 43.0F),
                                static_cast<int>(geometry.cardTitleFontSize));
    surface->detail = make.Label(surface->rect, "", Rect(-w / 2.0F + 20.0F, -18.0F, w - 40.0F, 72.0F),
                                 static_cast<int>(geometry.cardDetailFontSize), Color(0.73F, 0.85F, 0.91F, 1.0F));
    surface->detail->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
    surface->footer = make.Label(surface->rect, "", Rect(-w / 2.0F + 15.0F, 9.0F - card.y / 2.0F, w - 30.0F, 28.0F),
                                 static_cast<int>(geometry.cardFooterFontSize), Color(0.46F, 0.72F, 0.78F, 1.0F));
    sourceSurfaces.push_back(surface);
    backgroundCards.push_back(surface);
  }

  // The buttons and the counter sit just beyond the list's ends: a card's half height and one row
  // from the centre row, plus a margin.
  const float beyond = card.y / 2.0F + spacing + 32.0F;
  // Buttons are placed in the view's space rather than under the root, because the root's mask
  // would clip anything beyond the three rows. RegisterWing ties them to the same centre as the
  // list.
  const auto listButton = [&](const char* name, std::string_view key, const char* label, float x) {
    const Vector3 at = BackgroundPoint(Vector2(x, beyond));
    auto panel = make.Panel(name, Vector2(96.0F, 34.0F), at, yaw, Color(0.12F, 0.19F, 0.24F, 0.87F));
    panel->key = std::string(key);
    make.Label(panel->rect, label, Rect(-42.0F, -14.0F, 84.0F, 28.0F), 18);
    buttonSurfaces.push_back(panel);
    RegisterWing(panel->rect, true, centre);
  };
  listButton("PreviousApps", Keys::BackgroundPrevious, "上移", -w / 2.0F + 52.0F);
  listButton("NextApps", Keys::BackgroundNext, "下移", w / 2.0F - 52.0F);
  auto count = make.Panel("BackgroundCount", Vector2(w, 30.0F), BackgroundPoint(Vector2(0.0F, -beyond)),
                          yaw, Color(0.05F, 0.09F, 0.12F, 0.54F));
  listLabel = make.Label(count->rect, "", Rect(-w / 2.0F + 12.0F, -14.0F, w - 24.0F, 28.0F), 14,
                         Color(0.6F, 0.78F, 0.83F, 1.0F));
  RegisterWing(count->rect, true, centre);
  // Comes last because it writes the counter text and needs backgroundRoot, the cards and
  // listLabel to exist.
  UpdateBackground();
}

// Redraws the list from backgroundOrder, backgroundPixelOffset and backgroundOffset, which callers
// must have set beforehand. The drop cache goes first, since a cached gap no longer matches once
// cards move. Before the root is built, clearing that cache is all it does.
void OxuMockWorkspaceView::UpdateBackground() {
  ClearDropCache();
  if (!backgroundRoot) return;
  for (std::size_t index = 0; index < backgroundCards.size() && index < apps.size(); ++index) {
    const SurfacePtr& card = backgroundCards[index];
    const App& app = apps[index];
    const auto found = std::find(backgroundOrder.begin(), backgroundOrder.end(), app.id);
    // An app that is not in backgroundOrder gets a row equal to the list's size, so it lies just
    // below the last entry instead of covering another card.
    const auto row = static_cast<float>(found - backgroundOrder.begin());
    // A growing offset moves the cards up. With an offset of one row spacing, row 2 comes to 1 - 2
    // + 1 = 0, the centre, and row 0 to two steps above it, outside the mask.
    card->rect->set_anchoredPosition(Vector2(0.0F, geometry.backgroundRowSpacing * (1.0F - row) + backgroundPixelOffset));
    // Read after the card has been moved, as the result decides whether its object stays active.
    // Cards wholly outside the viewport are switched off.
    const Rect visible = VisibleRegion(card->rect);
    card->rect->gameObject()->SetActive(visible.height() > 0.0F && visible.width() > 0.0F);
    if (card->title) {
      card->title->set_text(app.symbol + "  " + app.name);
      card->title->set_color(app.accent);
    }
    if (card->detail) {
      card->detail->set_text(demo.Active() ? OxuDemoContentCatalog::Preview(app.id, 0) : app.subtitle);
    }
    if (card->footer) {
      const bool placed = (upper && upper->appId == app.id) || (lower && lower->appId == app.id);
      card->footer->set_text(app.id == "safari" ? "张手 3 秒 · 握拳展开选页 · 可重复拖出"
                             : placed           ? "已在工作区 · 不复制实例"
                                                : "真实张手保持 3 秒吸附");
    }
    card->baseColor = kCardColor;
    demo.RefreshThumbnail(card, app.id, false, 0);
  }
  ResetSurfaceColors();
  if (listLabel) {
    // backgroundOffset counts whole rows from 0, while the label counts from 1: offset 2 in a list
    // of six reads 3–5 / 6. The minimum keeps the upper number within a list shorter than three.
    const std::size_t count = backgroundOrder.size();
    const auto first = static_cast<std::size_t>(backgroundOffset);
    listLabel->set_text(std::to_string(first + 1) + "–" + std::to_string(std::min(count, first + 3)) + " / " +
                        std::to_string(count) + " 个本地应用 · 连续滚动");
  }
}

// ---- Entries --------------------------------------------------------------------------------------

SurfacePtr OxuMockWorkspaceView::BackgroundModule(std::string_view appId) const {
  const std::string key = InteractionKeys::AppKey(appId);
  for (const auto& card : backgroundCards) {
    if (card->key == key) return card;
  }
  return nullptr;
}

// Gives the card only when its full height is inside the viewport, with 0.01 units allowed for
// rounding. A card half scrolled out yields null, although BackgroundModule still finds it.
SurfacePtr OxuMockWorkspaceView::VisibleEntry(std::string_view appId) const {
  SurfacePtr card = BackgroundModule(appId);
  if (!card || !OxuSurfaceGeometry::IsShown(card->rect)) return nullptr;
  return VisibleRegion(card->rect).height() >= card->rect->rect().height() - 0.01F ? card : nullptr;
}

// Works out the world position an entry has at the wing's movement target instead of where it is
// drawn now. Cards give their offset from the root in pixels, hence the factor 0.001; other wing
// parts use the offset stored in wingOffsets. A part found in neither gets the wing centre, and a
// null entry the view's own position.
Vector3 OxuMockWorkspaceView::FutureBackgroundEntryPosition(const SurfacePtr& entry) const {
  if (!entry || !entry->rect) return transform()->position();
  const float width = lower ? geometry.dualWindowSize.x : geometry.singleWindowSize.x;
  Vector3 offset;
  if (backgroundRoot && entry->rect->transform()->parent() == backgroundRoot->transform()) {
    offset = entry->rect->localPosition() * 0.001F;
  } else if (const auto found = wingOffsets.find(entry->rect.get()); found != wingOffsets.end()) {
    offset = found->second;
  }
  return transform()->TransformPoint(MovementWingCenter(true, width) + MovementWingRotation(true) * offset);
}

// ---- Offsets ----------------------------------------------------------------------------------

float OxuMockWorkspaceView::BackgroundMaximumOffset() const {
  const auto count = static_cast<float>(backgroundOrder.size());
  // Three rows are always in view, so seven entries can scroll by four row spacings, and three or
  // fewer cannot scroll at all.
  return std::max(0.0F, geometry.backgroundRowSpacing * (count - 3.0F));
}

// The shared way to move the list: clamps the offset, optionally brings the motion controller into
// line, derives the whole row and redraws. The result tells whether the offset really changed, not
// whether the request was valid. The controller works in metres and the list in pixels, so scale
// converts between them; its lower limit prevents division by zero.
bool OxuMockWorkspaceView::SetBackgroundDisplayOffset(float pixels, bool emit, bool allowElastic, bool synchronizeMotion) {
  const float scale = backgroundRoot ? std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F) : 0.001F;
  // At a scale of 0.001 an allowed overshoot of 0.02 m becomes 20 pixels past either end.
  const float overshoot = allowElastic ? geometry.backgroundOvershootMetres / scale : 0.0F;
  const float maximum = BackgroundMaximumOffset();
  const float value = Mathf::Clamp(pixels, -overshoot, maximum + overshoot);
  // Callers that pass on the controller's own offset must leave synchronizeMotion off, because
  // Reset sets the velocity to zero and would end the inertia. It stands before the test for an
  // unchanged offset so that a moving controller is stopped even when the list already is where it
  // should be.
  if (synchronizeMotion && backgroundMotion) {
    backgroundMotion->Reset(static_cast<double>(value) * scale, 0.0, static_cast<double>(maximum) * scale);
  }
  if (SameOffset(value, backgroundPixelOffset)) return false;
  backgroundPixelOffset = value;
  // The small addition lets an offset that rounding left just under a row count as that row:
  // 1.999995 rows gives 2, not 1. An elastic overshoot above the top gives -1, which the clamp
  // below turns into 0.
  const auto rows = static_cast<std::int32_t>(std::floor(value / std::max(geometry.backgroundRowSpacing, 1.0F) + 0.00001F));
  backgroundOffset = std::clamp(rows, 0, std::max(0, static_cast<std::int32_t>(backgroundOrder.size()) - 3));
  UpdateBackground();
  if (emit) Emit("background-scroll:" + TwoDecimals(value));
  return true;
}

// Strict variant: no overshoot, and the controller is set to rest at the new offset, so old
// inertia cannot carry the list on.
bool OxuMockWorkspaceView::SetBackgroundPixelOffset(float pixels, bool emit) {
  return SetBackgroundDisplayOffset(pixels, emit, false, true);
}

// Jumps by whole rows without animation. A running button animation is dropped first, as its next
// step would overwrite the jump.
bool OxuMockWorkspaceView::MoveBackgroundViewport(int delta) {
  backgroundButtonAnimating = false;
  return SetBackgroundPixelOffset(backgroundPixelOffset + geometry.backgroundRowSpacing * static_cast<float>(delta), true);
}

void OxuMockWorkspaceView::ScrollBackground(int delta) {
  if (settingsOpen || !calibrated || layoutAnimating || delta == 0 || IsDragging()) return;
  // Quick presses add up: a second press while the first is still moving starts from the first
  // one's target, so two presses from row 0 aim at row 2. This must be read before
  // CancelBackgroundScroll, which clears the flag.
  const float base = backgroundButtonAnimating ? backgroundButtonTarget : backgroundPixelOffset;
  CancelBackgroundScroll("paging-button", true);
  const float target =
      Mathf::Clamp(base + geometry.backgroundRowSpacing * static_cast<float>(delta), 0.0F, BackgroundMaximumOffset());
  // At either end of the list the clamped target equals the current offset, and no animation is
  // started.
  if (SameOffset(target, backgroundPixelOffset)) return;
  backgroundButtonStart = backgroundPixelOffset;
  backgroundButtonTarget = target;
  backgroundButtonElapsed = 0.0F;
  // A duration of zero or less moves the list at once.
  if (geometry.backgroundButtonAnimationSeconds > 0.0F) {
    backgroundButtonAnimating = true;
  } else {
    SetBackgroundPixelOffset(target, true);
  }
}

void OxuMockWorkspaceView::AdvanceBackgroundScrollAnimation(float deltaSeconds) {
  if (!backgroundButtonAnimating) return;
  // An interrupted animation leaves the list where it is, possibly between two rows, and does not
  // resume later.
  if (settingsOpen || !calibrated || IsAnimating() || IsDragging()) {
    backgroundButtonAnimating = false;
    return;
  }
  // A negative frame time counts as zero, so the animation cannot run backwards.
  backgroundButtonElapsed += std::max(deltaSeconds, 0.0F);
  const float a = Mathf::Clamp01(backgroundButtonElapsed / std::max(geometry.backgroundButtonAnimationSeconds, 0.001F));
  // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time 0.5, and
  // at a = 1 the factor is exactly 1, so the list ends on its target. Each step also resets the
  // motion controller to the same offset.
  SetBackgroundPixelOffset(backgroundButtonStart + (backgroundButtonTarget - backgroundButtonStart) * a * a * (3.0F - 2.0F * a),
                           true);
  if (a >= 1.0F) backgroundButtonAnimating = false;
}

// ---- Direct manipulation and inertia ------------------------------------------------------------------

void OxuMockWorkspaceView::EnsureBackgroundMotion() {
  if (!backgroundRoot || backgroundMotion) return;
  const GeometryParameters& g = geometry;
  backgroundMotion = std::make_shared<BackgroundScrollMotionController>(BackgroundScrollMotionOptions(
      g.backgroundOvershootMetres, g.backgroundDragResistance, g.backgroundMaximumVelocity, g.backgroundDeceleration,
      g.backgroundSpringFrequency, g.backgroundMinimumReleaseVelocity, g.backgroundVelocityFilterSeconds,
      g.backgroundReleaseSampleAgeSeconds));
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F);
  backgroundMotion->Reset(backgroundPixelOffset * scale, 0.0, BackgroundMaximumOffset() * scale);
}

// Feeds one step of a direct drag into the controller and shows the offset it answers with,
// overshoot included. A refused step, which includes a delta or time that is not finite, also ends
// the scroll and settles the list. True means that the delta was accepted and the list moved; at
// the elastic limit it can be accepted without moving.
bool OxuMockWorkspaceView::ApplyBackgroundScrollDelta(float deltaMetres, double now) {
  const bool allowed = initialized && calibrated && !settingsOpen && !picker.OpenTransaction() && !IsAnimating() &&
                       !IsDragging() && dragTrackingAvailable && std::isfinite(deltaMetres) && std::isfinite(now);
  if (!allowed) {
    CancelBackgroundScroll("delta-refused", true);
    return false;
  }
  // The hand takes over from a paging animation; left running, the two would write the offset in
  // turn.
  backgroundButtonAnimating = false;
  returnHighlightApp.reset();
  EnsureBackgroundMotion();
  if (!backgroundMotion) return false;
  const bool accepted = backgroundMotion->ApplyDelta(geometry.backgroundScrollSensitivity * deltaMetres, now);
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F);
  const bool moved =
      SetBackgroundDisplayOffset(static_cast<float>(backgroundMotion->OffsetMetres() / scale), true, true, false);
  return accepted && moved;
}

// Hands the scroll over to inertia. Nothing moves here: the later calls of
// AdvanceBackgroundScrollMotion carry the list on. Without a controller there is nothing to
// release, and the cancel path is taken.
void OxuMockWorkspaceView::ReleaseBackgroundScroll(double now) {
  const bool allowed = calibrated && !settingsOpen && !picker.OpenTransaction() && !IsAnimating() && !IsDragging() &&
                       dragTrackingAvailable;
  if (!allowed || !backgroundMotion) {
    CancelBackgroundScroll("release-refused", true);
    return;
  }
  backgroundMotion->Release(now);
}

bool OxuMockWorkspaceView::AdvanceBackgroundScrollMotion(float deltaSeconds) {
  if (!backgroundMotion || !backgroundRoot) return false;
  // The conditions are tested on every step, so opening settings, starting a drag or losing
  // tracking in mid-flight ends the inertia. Repeating the cancel in later frames is harmless, as
  // an unchanged offset causes no redraw.
  if (!calibrated || settingsOpen || picker.OpenTransaction() || IsAnimating() || IsDragging() || !dragTrackingAvailable) {
    CancelBackgroundScroll("advance-refused", true);
    return false;
  }
  if (!backgroundMotion->Advance(deltaSeconds)) return false;
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F);
  return SetBackgroundDisplayOffset(static_cast<float>(backgroundMotion->OffsetMetres() / scale), true, true, false);
}

// Unlike a release, a brake may come before the first drag, so the controller is created if need
// be. The offset shown is not touched here.
void OxuMockWorkspaceView::BrakeBackgroundScroll(double now) {
  if (!initialized || !backgroundRoot) return;
  backgroundButtonAnimating = false;
  EnsureBackgroundMotion();
  backgroundMotion->Brake(now);
}

void OxuMockWorkspaceView::CancelBackgroundScroll(std::string_view /*reason*/, bool settleImmediately) {
  // Cleared before the test for a controller, because a paging animation can be running when none
  // has been created yet.
  backgroundButtonAnimating = false;
  if (!backgroundMotion || !backgroundRoot) return;
  backgroundMotion->Cancel(settleImmediately);
  const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F);
  // No scroll event is emitted for a cancel. With immediate settling the offset is forced into the
  // normal range; otherwise an overshoot may stay visible for the controller to bring back.
  SetBackgroundDisplayOffset(static_cast<float>(backgroundMotion->OffsetMetres() / scale), false, !settleImmediately,
                             false);
}

// Moves the list straight by a distance in metres, with neither overshoot nor inertia: 0.02 m at
// scale 0.001 and sensitivity 1 gives 20 pixels. It tests no state itself, so whether scrolling is
// allowed must be settled by the caller.
bool OxuMockWorkspaceView::ApplyBackgroundListDelta(float deltaMetres) {
  returnHighlightApp.reset();
  backgroundButtonAnimating = false;
  const float scale = backgroundRoot ? std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 1e-6F) : 0.001F;
  return SetBackgroundPixelOffset(backgroundPixelOffset + deltaMetres / scale * geometry.backgroundScrollSensitivity, true);
}

float OxuMockWorkspaceView::BackgroundMotionVelocityMetresPerSecond() const {
  return backgroundMotion ? static_cast<float>(backgroundMotion->VelocityMetresPerSecond()) : 0.0F;
}

std::string OxuMockWorkspaceView::BackgroundMotionPhase() const {
  return backgroundMotion ? std::string(backgroundMotion->Phase()) : std::string("idle");
}

bool OxuMockWorkspaceView::BackgroundMotionActive() const { return backgroundMotion && backgroundMotion->IsMoving(); }

bool OxuMockWorkspaceView::BackgroundEdgeScrolling() const {
  // The dwell time never drops below 0.35 seconds: a configured 0.2 still waits 0.35, while 0.5 is
  // used as it is. Direction 0 means that no edge is being held.
  return edgeDirection != 0.0F &&
         edgeObservedAt - edgeEnteredAt >= std::max<double>(geometry.backgroundEdgeDwellSeconds, 0.35);
}

// Scrolls without animation so that the entry is in view, and marks it for highlighting. An
// unknown id changes nothing, not even a running scroll.
void OxuMockWorkspaceView::LocateBackgroundEntry(std::string_view appId) {
  const auto found = std::find(backgroundOrder.begin(), backgroundOrder.end(), appId);
  if (found == backgroundOrder.end()) return;
  CancelBackgroundScroll("locate-existing-entry", true);
  const auto index = static_cast<std::int32_t>(found - backgroundOrder.begin());
  // Aims at the middle row by starting the view one entry earlier. In a list of eight, index 4
  // gives row 3 and lands in the middle; index 7 is limited to row 5 and lands at the bottom;
  // index 0 stays at the top.
  const std::int32_t row =
      index == 0 ? 0 : std::min(index - 1, std::max(0, static_cast<std::int32_t>(backgroundOrder.size()) - 3));
  backgroundOffset = row;
  backgroundButtonAnimating = false;
  backgroundPixelOffset = geometry.backgroundRowSpacing * static_cast<float>(row);
  if (backgroundMotion && backgroundRoot) {
    const double scale = std::max(OxuSurfaceGeometry::AbsoluteScale(*backgroundRoot).y, 0.000001F);
    // The offset was written directly, so the controller has to be told, or its next step would
    // pull the list back to the old place.
    backgroundMotion->Reset(backgroundPixelOffset * scale, 0.0, BackgroundMaximumOffset() * scale);
  }
  returnHighlightApp = std::string(appId);
  // Redraws even if the offset is the same as before. CommitBackgroundOrder relies on this to show
  // its new order.
  UpdateBackground();
}

// ---- Order ----------------------------------------------------------------------------------------

void OxuMockWorkspaceView::ConfigureBackgroundOrderPersistence(std::string_view preferenceKey) {
  // The key is fixed before initialization. An empty key turns both loading and saving off.
  if (initialized) {
    throw engine::InvalidOperationException("Configure background order persistence before initializing the view.");
  }
  backgroundOrderPreferenceKey = std::string(preferenceKey);
}

void OxuMockWorkspaceView::LoadBackgroundOrder() {
  // The order of the app definitions is put in place first, so each way out below, failures
  // included, leaves a complete list.
  backgroundOrder.clear();
  for (const App& app : apps) backgroundOrder.push_back(app.id);
  if (backgroundOrderPreferenceKey.empty() || !engine::PlayerPrefs::HasKey(backgroundOrderPreferenceKey)) return;
  const std::string stored = engine::PlayerPrefs::GetString(backgroundOrderPreferenceKey);
  try {
    const auto saved = SavedBackgroundOrder::Read(stored);
    // The order is applied with persist off, as it has just been read from the store. A missing
    // list, another schema version or an id that is refused leads to the failure text, and the
    // default order stays.
    if (saved.schemaVersion == 1 && saved.appIds && TryConfigureBackgroundOrder(*saved.appIds, false)) return;
    backgroundOrderLoadFailure = "Invalid saved background order; current application definitions restored.";
  } catch (const std::exception& error) {
    backgroundOrderLoadFailure = std::string(engine::ErrorTypeName(error)) + ": invalid saved background order.";
  }
}

// Takes a full or partial order, all or nothing: an empty, unknown or repeated id refuses the
// whole list before anything has changed. An order equal to the current one returns true without a
// new revision or a save.
bool OxuMockWorkspaceView::TryConfigureBackgroundOrder(const std::vector<std::string>& appIds, bool persist) {
  if (settingsOpen || IsDragging() || layoutAnimating) return false;
  std::vector<std::string> next;
  for (const std::string& id : appIds) {
    if (id.empty() || FindApp(id) == nullptr || std::find(next.begin(), next.end(), id) != next.end()) return false;
    next.push_back(id);
  }
  // Apps that the list leaves out follow in definition order: with apps A, B, C, D, the request C,
  // A becomes C, A, B, D. An app added since the order was stored therefore still gets a row.
  for (const App& app : apps) {
    if (std::find(next.begin(), next.end(), app.id) == next.end()) next.push_back(app.id);
  }
  if (next == backgroundOrder) return true;
  CancelBackgroundScroll("background-order-changed", true);
  backgroundOrder = std::move(next);
  ++backgroundOrderRevision;
  ++scrollGeometryEpoch;
  backgroundPixelOffset = Mathf::Clamp(backgroundPixelOffset, 0.0F, BackgroundMaximumOffset());
  backgroundOffset = static_cast<std::int32_t>(std::floor(backgroundPixelOffset / std::max(geometry.backgroundRowSpacing, 1.0F)));
  backgroundButtonAnimating = false;
  // A cached gap names a neighbour in the old order and must not survive the change.
  ClearDropCache();
  StopEdgeScroll();
  // While the stored order is being loaded the root may not exist yet; BuildBackground then draws
  // the result.
  if (backgroundRoot) UpdateBackground();
  if (persist) SaveBackgroundOrder();
  return true;
}

// Demo orders are not written. The record keeps its default schema version of 1, the one
// LoadBackgroundOrder accepts. The counter rises only after both the write and the flush went
// through, and a success clears an earlier failure.
void OxuMockWorkspaceView::SaveBackgroundOrder() {
  if (demo.Active() || backgroundOrderPreferenceKey.empty()) return;
  SavedBackgroundOrder saved;
  saved.appIds = backgroundOrder;
  // A failing store keeps the order in memory; the failure is kept for the report.
  try {
    engine::PlayerPrefs::SetString(backgroundOrderPreferenceKey, saved.Write());
    engine::PlayerPrefs::Save();
    backgroundOrderSaveFailure.reset();
  } catch (const std::exception& error) {
    backgroundOrderSaveFailure = "PREFERENCE_WRITE_FAILED:" + std::string(engine::ErrorTypeName(error));
    return;
  }
  ++backgroundOrderSaveCount;
}

// Completes a drop into a gap. The drag, the cached gap and the gap's presence in the viewport are
// checked before the order is touched; a failed check cancels the drag and returns false. The
// target key must start with one of the two gap prefixes. True also covers a drop that changes
// nothing, which lastBackgroundCommitChanged tells apart.
bool OxuMockWorkspaceView::CommitBackgroundOrder(const std::string& sourceKey, const std::string& targetKey) {
  lastBackgroundCommitChanged = false;
  if (!IsDragging() || dragSource != sourceKey || !dragTrackingAvailable || !Keys::StartsWith(sourceKey, Keys::AppPrefix)) {
    CancelDrag("排序来源已失效 · 顺序保留");
    return false;
  }
  const std::string appId = Keys::AppIdOf(sourceKey);
  const bool before = Keys::StartsWith(targetKey, kBeforePrefix);
  const std::string anchor = targetKey.substr(before ? kBeforePrefix.size() : kAfterPrefix.size());
  const auto known = [&](const std::string& id) {
    return std::find(backgroundOrder.begin(), backgroundOrder.end(), id) != backgroundOrder.end();
  };
  if (!known(appId) || !known(anchor) || cachedDropSource != sourceKey || cachedDropKey != targetKey) {
    CancelDrag("排序落点已改变 · 顺序保留");
    return false;
  }
  // Rebuilding from an empty set shows which gaps exist now. The gap cached during the drag may
  // have scrolled out since, and then the drop is refused.
  ClearTargets();
  BuildBackgroundInsertionTargets();
  const auto insertions = Targets();
  if (std::none_of(insertions.begin(), insertions.end(), [&](const DropTargetRegion& t) { return t.key == targetKey; })) {
    CancelDrag("排序锚点已离开视口 · 顺序保留");
    return false;
  }
  std::vector<std::string> next = backgroundOrder;
  if (anchor != appId) {
    // The dragged id is removed before the anchor is looked up, since removal shifts the later
    // entries. With A, B, C, D, dropping A after C gives B, C, D and then B, C, A, D. An app
    // anchored to itself stays where it is.
    next.erase(std::find(next.begin(), next.end(), appId));
    auto at = std::find(next.begin(), next.end(), anchor);
    if (!before) ++at;
    next.insert(at, appId);
  }
  // Dropping B before C in A, B, C rebuilds the same order. The drag then ends as a success, with
  // no new revision and no save.
  if (next == backgroundOrder) {
    ClearDrag(false);
    UpdateStatus("放回原间隙 · 顺序未变", kModeText);
    Emit("background-order-unchanged:" + appId);
    return true;
  }
  backgroundOrder = std::move(next);
  ++backgroundOrderRevision;
  ++scrollGeometryEpoch;
  lastBackgroundCommitChanged = true;
  SaveBackgroundOrder();
  ClearDrag(false);
  // Follows the swap of the order, because it looks up the new row, scrolls to it and redraws the
  // cards.
  LocateBackgroundEntry(appId);
  const App* app = FindApp(appId);
  UpdateStatus("已调整 " + (app ? app->name : appId) + " 的后台顺序", kModeText);
  Emit("background-order:" + appId + ":" + targetKey);
  return true;
}

}  // namespace oxu
