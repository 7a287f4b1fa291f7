/*
 * Keeps two registries in step with the view: touch surfaces, whose records are overwritten in
 * place, and ray surfaces, whose records are left alone while a caller holds them. A ray query
 * refreshes first: with unchanged revisions it returns at once, otherwise the rows are refilled or
 * their geometry renewed, compared with the memo of the last change and written to the list under
 * the current revision. Contact feedback works on the same memo, because showing a marker moves
 * the activation revision that the refresh relies on. An in-use flag keeps nested refreshes off
 * the shared rows.
 */
#include "view/surfaces/surface_registry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "view/picker/safari_picker_snapshot.h"
#include "view/scroll/scroll_viewports.h"
#include "view/surfaces/surface_geometry.h"

namespace oxu {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using Keys = InteractionKeys;

// Each app card's row gets this same logical key, while a page's row gets one built from the
// page's identity.
constexpr std::string_view kBackgroundList = "background:list";
constexpr std::string_view kContentPrefix = "content:";
constexpr std::string_view kControlPrefix = "control:";
constexpr std::string_view kSettingsIdentityPrefix = "settings:";
// What a picker still shown while it slides away after closing is named.
constexpr std::string_view kClosingPicker = "picker:closing";

// A column may differ by a length below 1e-5: one element off by 2e-5 gives a squared length of
// 4e-10 and counts as a change, one off by 5e-6 gives 2.5e-11 and does not.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
  for (int column = 0; column < 4; ++column) {
    const engine::Vector4 difference = a.GetColumn(column) - b.GetColumn(column);
    // Written so that NaN counts as a change.
    if (!(difference.sqrMagnitude() < 1e-10F)) return false;
  }
  return true;
}

// The fields change detection compares, for a fresh row against a memo or two memos.
template <typename A, typename B>
bool SameGeometryFields(const A& a, const B& b) {
  // The scroll axis and the logical scroll key are left out: a change in them alone updates the
  // published records but does not raise the revision.
  return a.key == b.key && a.identity == b.identity && a.surface == b.surface && a.region == b.region &&
         a.active == b.active && a.grabbable == b.grabbable && a.clickable == b.clickable && a.slider == b.slider &&
         a.layer == b.layer && a.priority == b.priority;
}

// Has to copy each field that SameGeometryFields compares, plus the matrix. A field compared but
// not copied here could read as changed on every rebuild.
void AssignState(RayGeometryState& state, const RaySurfaceInfo& info, const Matrix4x4& localMatrix) {
  state.key = info.key;
  state.identity = info.identity;
  state.surface = info.surface;
  state.region = info.region;
  state.localMatrix = localMatrix;
  state.active = info.active;
  state.grabbable = info.grabbable;
  state.clickable = info.clickable;
  state.slider = info.slider;
  state.layer = info.layer;
  state.priority = info.priority;
}

// Compared bit by bit, so a NaN equals itself and 0.0 differs from -0.0. With == a record holding
// a NaN would never match and would be written again at every rebuild.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Whether a published record reads exactly as a fresh row stamped with revision would.
bool SameRecord(const RaySurfaceInfo& published, const RaySurfaceInfo& row, std::uint64_t revision) {
  const Rect& p = published.region;
  const Rect& r = row.region;
  const Vector3& pa = published.scrollAxisWorld;
  const Vector3& ra = row.scrollAxisWorld;
  // Covers every field of RaySurfaceInfo; a field added there but not here would let the list keep
  // an outdated value.
  return published.revision == revision && published.key == row.key && published.identity == row.identity &&
         published.sourceKey == row.sourceKey && published.scrollLogical == row.scrollLogical &&
         published.surface == row.surface && SameBits(p.x(), r.x()) && SameBits(p.y(), r.y()) &&
         SameBits(p.width(), r.width()) && SameBits(p.height(), r.height()) && published.active == row.active &&
         published.blocksRay == row.blocksRay && published.frontOnly == row.frontOnly &&
         published.grabbable == row.grabbable && published.clickable == row.clickable &&
         published.slider == row.slider && published.layer == row.layer && published.priority == row.priority &&
         SameBits(pa.x, ra.x) && SameBits(pa.y, ra.y) && SameBits(pa.z, ra.z);
}

bool SamePose(const Vector3& position, const Quaternion& rotation, const Vector3& expectedPosition,
              const Quaternion& expectedRotation) {
  if ((position - expectedPosition).magnitude() > 1e-6F) return false;
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped.
  const float dot = std::fabs(Quaternion::Dot(rotation, expectedRotation));
  if (dot > 0.999999F) return true;
  return 2.0F * std::acos(std::min(dot, 1.0F)) * engine::Mathf::Rad2Deg < 0.001F;
}

// The contact markers are feedback sprites of their own: no ray surface is one of them or lies
// below one, so their activity never changes what the ray surfaces are made of. A toggle that is
// the only activation change since a clean refresh keeps that refresh current, so the markers a
// hand sets and clears every frame cost no refill.
void SetMarkerActive(OxuRayRefreshRows& memo, engine::GameObject& marker, bool value) {
  if (marker.activeSelf() == value) return;
  const std::uint64_t before = marker.ActivationRevision();
  // Both answers are taken before the toggle, because afterwards the activation revision may have
  // moved and nothing would compare equal.
  const bool current = !memo.inUse && !memo.dirty && memo.activationRevision == before;
  const bool shaped = !memo.inUse && memo.shape.known && memo.shape.activationRevision == before;
  marker.SetActive(value);
  // Only a step of exactly one is put down to the marker. After a larger step the memo keeps its
  // old revision, and the next refresh looks at the scene again.
  if (marker.ActivationRevision() != before + 1) return;
  if (current) memo.activationRevision = before + 1;
  if (shaped) memo.shape.activationRevision = before + 1;
}

using RayShape = OxuRayRefreshRows::Shape;

// Addresses, counters and flags stand for the state behind them, so comparing them is cheap. Any
// further state that FillRaySurfaces starts to read has to be added to the shape, or its rows
// could be kept after that state has changed.
RayShape::Flags ShapeFlags(const OxuMockWorkspaceView& view) {
  RayShape::Flags flags;
  flags.calibrated = view.calibrated;
  flags.calibrationPreparing = view.calibrationPreparing;
  flags.initialCalibrationCompleted = view.initialCalibrationCompleted;
  flags.notificationRecoveryPending = view.notificationRecoveryPending;
  flags.settingsOpen = view.settingsOpen;
  flags.layoutAnimating = view.layoutAnimating;
  flags.safariAnimating = view.safariAnimating;
  flags.demoActive = view.demo.Active();
  flags.pickerOpen = view.picker.Snapshot() != nullptr;
  flags.demoGeneration = view.demo.TransitionGeneration();
  flags.appsRevision = view.appsRevision;
  flags.upper = view.upper.get();
  flags.lower = view.lower.get();
  flags.backgroundRoot = view.backgroundRoot.get();
  return flags;
}

// One shared empty string lets the two helpers below return a reference even when there is no page
// or no picker.
const std::string& NoText() {
  static const std::string none;
  return none;
}
const std::string& IdentityOf(const OxuMockWorkspaceView::InstancePtr& page) { return page ? page->identity : NoText(); }
const std::string& TransactionOf(const OxuMockWorkspaceView& view) {
  const SafariPickerSnapshot* snapshot = view.picker.Snapshot();
  return snapshot != nullptr ? snapshot->transactionId : NoText();
}

const engine::Transform* ParentOf(const engine::RectTransform* rect) {
  return rect != nullptr ? rect->transform()->ParentRaw() : nullptr;
}

// Every surface the fill reads in the view's present mode, in the fill's order, each with whether
// its parent is read as well. The mode follows from the flags, which are compared first, so a
// capture and a later comparison visit alike. Stops at the first surface each refuses.
template <typename Each>
bool EachShapeSurface(const OxuMockWorkspaceView& view, Each&& each) {
  const auto all = [&](const std::vector<SurfacePtr>& list, bool parent) {
    for (const SurfacePtr& surface : list) {
      if (!each(surface, parent)) return false;
    }
    return true;
  };
  // These branches follow the early returns of FillRaySurfaces. A surface that the fill reads but
  // this walk leaves out could change without the rows being refilled.
  if (view.calibrated && view.calibrationPreparing) return true;
  if (!view.calibrated) return all(view.buttonSurfaces, false);
  if (view.settingsOpen) {
    return each(view.settingsPanel, false) && all(view.surfaceInfoSources, false) && all(view.buttonSurfaces, false);
  }
  // Only buttons are visited with their parent: in this mode the fill takes a button's identity
  // from the page panel it hangs on, so moving it to another parent must count as a change.
  return each(view.emptyPanel, false) && each(view.calibrationPanel, false) && each(view.statePanel, false) &&
         each(view.upperPanel, false) && each(view.lowerPanel, false) && all(view.sourceSurfaces, false) &&
         all(view.buttonSurfaces, true) && each(view.safariPickerPanel, false) && each(view.safariPreview, false) &&
         all(view.safariTabCards, false) && each(view.safariClose, false);
}

std::array<std::size_t, 4> ShapeListSizes(const OxuMockWorkspaceView& view) {
  return {view.sourceSurfaces.size(), view.buttonSurfaces.size(), view.surfaceInfoSources.size(),
          view.safariTabCards.size()};
}

void CaptureShape(const OxuMockWorkspaceView& view, RayShape& shape) {
  shape.flags = ShapeFlags(view);
  shape.upperIdentity.assign(IdentityOf(view.upper));
  shape.lowerIdentity.assign(IdentityOf(view.lower));
  shape.pickerTransaction.assign(TransactionOf(view));
  shape.listSizes = ShapeListSizes(view);
  // The first walk only counts, so that resize can keep the existing items and the storage of
  // their key strings; the second walk fills them.
  std::size_t count = 0;
  EachShapeSurface(view, [&](const SurfacePtr&, bool) { return ++count, true; });
  shape.items.resize(count);
  std::size_t at = 0;
  EachShapeSurface(view, [&](const SurfacePtr& surface, bool parent) {
    RayShape::Item& item = shape.items[at++];
    item.surface = surface.get();
    item.rect = surface ? surface->rect.get() : nullptr;
    item.parent = parent ? ParentOf(item.rect) : nullptr;
    if (surface) {
      item.key.assign(surface->key);
    } else {
      item.key.clear();
    }
    return true;
  });
}

bool SameShape(const OxuMockWorkspaceView& view, const RayShape& shape) {
  // Compared before the walk for a reason beyond speed: with equal flags and list sizes the walk
  // visits exactly as many surfaces as were captured, which keeps the index into shape.items in
  // range.
  if (!(shape.flags == ShapeFlags(view)) || shape.listSizes != ShapeListSizes(view) ||
      shape.upperIdentity != IdentityOf(view.upper) || shape.lowerIdentity != IdentityOf(view.lower) ||
      shape.pickerTransaction != TransactionOf(view)) {
    return false;
  }
  std::size_t at = 0;
  return EachShapeSurface(view, [&](const SurfacePtr& surface, bool parent) {
    const RayShape::Item& item = shape.items[at++];
    if (item.surface != surface.get()) return false;
    // Null when captured and null now is a match, and there is no rectangle or key to compare.
    if (!surface) return true;
    const engine::RectTransform* rect = surface->rect.get();
    return item.rect == rect && (!parent || item.parent == ParentOf(rect)) && item.key == surface->key;
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared helpers

// ---------------------------------------------------------------------------------------------
// Touch registry

void OxuSurfaceRegistry::BuildSurfaceInfoCache() {
  // Both vectors are emptied and refilled together, because an index into one is used for the
  // other as well.
  view_.surfaceInfoSources.clear();
  view_.surfaceInfos.clear();
  for (const auto& source : view_.sourceSurfaces) AddSurfaceInfo(source);
  for (const auto& card : view_.safariTabCards) AddSurfaceInfo(card);
  AddSurfaceInfo(view_.safariPickerPanel);
  AddSurfaceInfo(view_.safariPreview);
  AddSurfaceInfo(view_.settingsPanel);
  for (const auto& slider : view_.settings.Sliders()) AddSurfaceInfo(slider->contact);
  AddSurfaceInfo(view_.statePanel);
  for (const auto& button : view_.buttonSurfaces) AddSurfaceInfo(button);
  // The new records still hold their defaults, so they are filled before anyone asks for them.
  RefreshSurfaceInfos();
}

void OxuSurfaceRegistry::AddSurfaceInfo(const SurfacePtr& source) {
  if (!source) return;
  for (const auto& known : view_.surfaceInfoSources) {
    // Compared by pointer, not by key: a surface reached through two lists is entered once at its
    // first place, while two surfaces with the same key both get an entry.
    if (known == source) return;
  }
  view_.surfaceInfoSources.push_back(source);
  view_.surfaceInfos.push_back(std::make_shared<InteractionSurfaceInfo>());
}

void OxuSurfaceRegistry::RefreshSurfaceInfos() {
  const std::size_t count = std::min(view_.surfaceInfoSources.size(), view_.surfaceInfos.size());
  if (view_.surfaceInfoRegions.size() != count) view_.surfaceInfoRegions.resize(count);
  const engine::Transform* listRoot = view_.backgroundRoot ? view_.backgroundRoot->transform().get() : nullptr;
  view_.surfaceInfoAnswers.Begin(view_);
  for (std::size_t i = 0; i < count; ++i) {
    const SurfacePtr& source = view_.surfaceInfoSources[i];
    InteractionSurfaceInfo& info = *view_.surfaceInfos[i];
    info.key = source->key;
    info.surface = source->rect;
    InteractionRegionMemo& memo = view_.surfaceInfoRegions[i];
    const engine::RectTransform* rect = source->rect.get();
    const engine::Transform* node = rect != nullptr ? rect->transform().get() : nullptr;
    const std::uint64_t chain = node != nullptr ? node->ChainRevision() : 0;
    // The region is worked out again only when the surface's transform, its chain revision or the
    // list root differs. A source without a transform is never marked known, so its region is
    // asked for on every pass.
    if (node == nullptr || !memo.known || memo.transform != node || memo.chain != chain || memo.listRoot != listRoot) {
      memo.region = VisibleRegion(source->rect);
      memo.transform = node;
      memo.chain = chain;
      memo.listRoot = listRoot;
      memo.known = node != nullptr;
    }
    info.region = memo.region;
    const OxuTouchAnswerMemo::Answer answer = view_.surfaceInfoAnswers.At(i, source, rect);
    info.grabbable = answer.grabbable;
    info.active = answer.active;
  }
}

const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& OxuSurfaceRegistry::InteractionSurfaces() {
  // The records returned are the view's own and the next refresh overwrites them; a caller that
  // compares values over time has to copy them.
  RefreshSurfaceInfos();
  return view_.surfaceInfos;
}

// ---------------------------------------------------------------------------------------------
// Contact feedback

void OxuSurfaceRegistry::SetContactFeedback(int side, std::string_view key, const Vector3& worldContact) {
  if ((side != 0 && side != 1) || !view_.initialized) return;
  SurfaceContactInfo contact;
  // Set every frame: the marker needs where the point lies, not a copy of the key.
  if (key.empty() || !Lookup().TryPlaceOnSurface(key, worldContact, contact) || !contact.containsXY ||
      !contact.active) {
    // A point beside the surface, or on an inactive one, clears this side, so the marker and
    // highlight of an earlier frame do not linger.
    ClearContactFeedback(side);
    return;
  }
  const auto index = static_cast<std::size_t>(side);
  view_.contactFeedbackKeys[index].assign(key);  // in place: the key is set again every frame
  const SurfacePtr& marker = view_.contactMarkers[index];
  if (marker && marker->rect) {
    SetMarkerActive(view_.rayRefreshRows, *marker->rect->gameObject(), true);
    if (auto canvas = marker->rect->gameObject()->GetComponent<engine::Canvas>()) {
      canvas->set_sortingOrder(view_.settingsOpen ? 12 : 4);
    }
    // 3 mm in front of the surface, turned with it.
    marker->rect->set_position(
        contact.surface->TransformPoint(Vector3(contact.localPosition.x, contact.localPosition.y, -3.0F)));
    marker->rect->set_rotation(contact.surface->rotation());
  }
  // Repaints from the keys of both sides, so the highlight that belongs to the other side
  // survives.
  ResetSurfaceColors();
}

// Leaves the colours alone, so that a caller hiding both sides repaints only once. The side
// indexes the arrays directly and must already be known to be 0 or 1.
void OxuSurfaceRegistry::HideFeedback(int side) {
  const auto index = static_cast<std::size_t>(side);
  view_.contactFeedbackKeys[index].clear();
  const SurfacePtr& marker = view_.contactMarkers[index];
  if (marker && marker->rect) SetMarkerActive(view_.rayRefreshRows, *marker->rect->gameObject(), false);
}

void OxuSurfaceRegistry::ClearContactFeedback(int side) {
  if (side != 0 && side != 1) return;
  HideFeedback(side);
  ResetSurfaceColors();
}

void OxuSurfaceRegistry::ClearContactFeedback() {
  HideFeedback(0);
  HideFeedback(1);
  ResetSurfaceColors();
}

void OxuSurfaceRegistry::ResetSurfaceColors() {
  // Every surface is painted several times a frame: its image handle is resolved once.
  const auto paint = [](const SurfacePtr& surface, const engine::Color& target, float t) {
    engine::Image* image = surface ? surface->image.get() : nullptr;
    if (image == nullptr) return;
    const engine::Color& base = surface->baseColor;
    // Blends from the base colour, not from the one shown now, so repeated painting does not
    // drift: base red 0.20 towards 0.10 at t 0.5 gives 0.15 each time. With t 0 the result is the
    // base colour, which is how reset works.
    image->set_color(engine::Color(base.r + (target.r - base.r) * t, base.g + (target.g - base.g) * t,
                                            base.b + (target.b - base.b) * t, base.a + (target.a - base.a) * t));
  };
  const auto reset = [&](const SurfacePtr& surface) { paint(surface, engine::Color(0, 0, 0, 0), 0.0F); };
  // Resets and standing highlights come first and contact highlights last. Since each paint starts
  // from the base colour, a later one replaces an earlier one instead of mixing with it.
  for (const auto& source : view_.sourceSurfaces) reset(source);
  for (const auto& card : view_.safariTabCards) {
    if (view_.picker.IsPreviewedTab(card->key)) {
      paint(card, engine::Color(0.10F, 0.42F, 0.46F, 0.99F), 0.65F);
    } else {
      reset(card);
    }
  }
  if (const auto& returning = view_.background.ReturnHighlightApp()) {
    const std::string returningKey = InteractionKeys::AppKey(*returning);
    for (const auto& card : view_.backgroundCards) {
      if (card->key == returningKey && IsShown(card)) {
        paint(card, engine::Color(0.12F, 0.52F, 0.45F, 0.95F), 0.65F);
      }
    }
  }
  for (const auto& button : view_.buttonSurfaces) reset(button);
  for (const std::string& key : view_.contactFeedbackKeys) {
    if (key.empty()) continue;
    for (const auto& source : view_.sourceSurfaces) {
      if (source->key == key) paint(source, engine::Color(0.10F, 0.42F, 0.46F, 0.96F), 0.5F);
    }
    for (const auto& button : view_.buttonSurfaces) {
      if (button->key == key) paint(button, engine::Color(0.12F, 0.48F, 0.43F, 0.96F), 0.5F);
    }
    for (const auto& card : view_.safariTabCards) {
      if (card->key == key) paint(card, engine::Color(0.12F, 0.48F, 0.43F, 0.99F), 0.6F);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Ray registry

bool OxuSurfaceRegistry::IsOnPanel(const SurfacePtr& button, const SurfacePtr& panel) const {
  if (!button || !panel || !button->rect || !panel->rect) return false;
  // Only a direct child of the panel counts, not a button nested deeper.
  return button->rect->transform()->parent() == panel->rect->transform();
}

// The count is not advanced here, so a row that AddRaySurface turns down is staged over by the
// next call. The vector never shrinks, which keeps the strings' storage. The returned reference
// holds only until the next call, which may grow the vector and move its rows.
RaySurfaceInfo& OxuRayRefreshRows::Begin() {
  if (count == items.size()) items.emplace_back();
  RaySurfaceInfo& row = items[count];
  row.Clear();
  return row;
}

void OxuSurfaceRegistry::AddRaySurface(RayRows& rows, const SurfacePtr& item, const RectRef& scrollFrame) const {
  // Works on the row that Begin has just staged, so Begin must come first and the key and logical
  // scroll key must be set before this call.
  RaySurfaceInfo& row = rows.items[rows.count];
  if (!IsShown(item) || row.key.empty()) return;
  row.surface = item->rect;
  const engine::Transform* frame = scrollFrame ? scrollFrame->transform().get() : nullptr;
  // A row whose logical key begins with the picker prefix scrolls along its frame's right
  // direction, any other framed row along its up direction.
  PlaceRayGeometry(rows, rows.count, frame, frame != nullptr && Keys::StartsWith(row.scrollLogical, Keys::PickerPrefix),
                   GeometryContext());
  ++rows.count;
}

OxuSurfaceRegistry::RayGeometryContext OxuSurfaceRegistry::GeometryContext() const {
  RayGeometryContext context;
  context.listRoot = view_.backgroundRoot ? view_.backgroundRoot->transform().get() : nullptr;
  context.view = view_.transform().get();
  // A folded wing's matrix depends on the view's fold parameters as well, so it is not kept.
  context.unfolded = !(view_.movementLayoutAmount > 0.0F);
  return context;
}

void OxuSurfaceRegistry::PlaceRayGeometry(RayRows& rows, std::size_t index, const engine::Transform* frame,
                                          bool pickerAxis, const RayGeometryContext& context) const {
  RaySurfaceInfo& row = rows.items[index];
  const RectRef& surface = row.surface;
  // The row's surface must be set and alive, as it is used without a test; AddRaySurface has
  // checked that it is shown before coming here.
  const engine::Transform* node = surface->transform().get();
  const engine::Transform* listRoot = context.listRoot;
  const engine::Transform* viewNode = context.view;
  const std::uint64_t surfaceChain = node->ChainRevision();
  const std::uint64_t frameChain = frame != nullptr ? frame->ChainRevision() : 0;
  if (rows.geometry.size() <= index) rows.geometry.resize(index + 1);
  RayRows::Geometry& geometry = rows.geometry[index];
  const bool unfolded = context.unfolded;
  // Entries are kept by row position. When a refill shifts the rows, the stored transform no
  // longer matches and the entry is computed anew, so a row does not take over its neighbour's
  // geometry.
  const bool current = geometry.reusable && unfolded && geometry.surface == node &&
                       geometry.surfaceChain == surfaceChain && geometry.frame == frame &&
                       geometry.frameChain == frameChain && geometry.listRoot == listRoot &&
                       geometry.view == viewNode && geometry.pickerAxis == pickerAxis;
  if (!current) {
    geometry.surface = node;
    geometry.surfaceChain = surfaceChain;
    geometry.frame = frame;
    geometry.frameChain = frameChain;
    geometry.listRoot = listRoot;
    geometry.view = viewNode;
    geometry.pickerAxis = pickerAxis;
    // An entry computed with a folded wing is not reused, not even by the first refresh after the
    // fold has ended.
    geometry.reusable = unfolded;
    geometry.region = VisibleRegion(surface);
    geometry.axis = frame == nullptr ? Vector3::zero : pickerAxis ? frame->right() : frame->up();
    geometry.matrix = SurfaceLocalMatrix(surface);
  }
  row.region = geometry.region;
  row.scrollAxisWorld = geometry.axis;
  if (rows.matrices.size() <= index) rows.matrices.resize(index + 1);
  rows.matrices[index] = geometry.matrix;
}

bool OxuSurfaceRegistry::RenewRayGeometry(RayRows& rows) const {
  // The page frames are checked before any row is touched. If one page now has another viewport,
  // the whole renewal is refused and the caller refills the rows.
  for (const RayRows::PageRow& page : rows.pages) {
    const RectRef frame = OxuScrollViewports(view_).ContentViewport(page.source);
    if ((frame ? frame->transform().get() : nullptr) != rows.geometry[page.row].frame) return false;
  }
  const RayGeometryContext context = GeometryContext();
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The stored frames can be used again: page frames were just checked, the background root is
    // part of the compared flags, and the picker panel's rectangle is among the compared items.
    PlaceRayGeometry(rows, i, rows.geometry[i].frame, rows.geometry[i].pickerAxis, context);
  }
  return true;
}

// Serves the two states in which the workspace buttons get no rows: uncalibrated with recovery
// allowed, and settings open with a recovery pending.
void OxuSurfaceRegistry::AddRecenterControls(RayRows& rows) const {
  for (const auto& button : view_.buttonSurfaces) {
    if (button->key != Keys::Recenter) continue;
    RaySurfaceInfo& row = rows.Begin();
    row.key.assign(Keys::Recenter);
    row.identity.assign(kControlPrefix).append(row.key);
    row.clickable = true;
    row.priority = 40;
    row.active = true;
    AddRaySurface(rows, button);
  }
}

void OxuSurfaceRegistry::FillRaySurfaces(RayRows& rows) const {
  // Leaves no rows at all, so during this preparation the published list becomes empty and rays
  // find nothing.
  if (view_.calibrated && view_.calibrationPreparing) return;
  if (!view_.calibrated) {
    if (RecoveryStateAllowed()) AddRecenterControls(rows);
    return;
  }
  if (view_.settingsOpen) {
    // Each block here stages a row, sets its texts and flags and then hands it to AddRaySurface,
    // which alone fills in the surface, region, scroll axis and matrix and decides whether the row
    // stays.
    RaySurfaceInfo& panel = rows.Begin();
    panel.key.assign(Keys::SurfaceSettings);
    panel.identity.assign("settings:modal");
    panel.layer = 10;
    panel.active = true;
    AddRaySurface(rows, view_.settingsPanel);
    for (const auto& source : view_.surfaceInfoSources) {
      const std::string& key = source->key;
      if (!Keys::StartsWith(key, Keys::SettingsSliderPrefix)) continue;
      RaySurfaceInfo& slider = rows.Begin();
      slider.key.assign(key);
      slider.identity.assign(kSettingsIdentityPrefix).append(key);
      slider.slider = true;
      slider.layer = 10;
      // The panel keeps priority 0, sliders get 30 and controls 40, which tells them apart when a
      // ray hits several on this layer.
      slider.priority = 30;
      slider.active = true;
      AddRaySurface(rows, source);
    }
    for (const auto& button : view_.buttonSurfaces) {
      const std::string& key = button->key;
      if (Keys::IsSettingsControlKey(key)) {
        RaySurfaceInfo& control = rows.Begin();
        control.key.assign(key);
        control.identity.assign(kSettingsIdentityPrefix).append(key);
        control.clickable = true;
        control.layer = 10;
        control.priority = 40;
        control.active = true;
        AddRaySurface(rows, button);
      }
    }
    if (view_.notificationRecoveryPending) AddRecenterControls(rows);
    // With settings open, neither the workspace sources nor the picker get rows.
    return;
  }

  // During an animation the sources and ordinary buttons stay listed but inactive:
  // TryGetRaySurface passes over them while their geometry is still tracked.
  const bool interactive = Interactive();
  RaySurfaceInfo& empty = rows.Begin();
  empty.key.assign(Keys::SurfaceEmptyWorkspace);
  empty.identity.assign("workspace:empty");
  empty.active = interactive;
  AddRaySurface(rows, view_.emptyPanel);
  RaySurfaceInfo& calibration = rows.Begin();
  calibration.key.assign(Keys::SurfaceCalibration);
  calibration.identity.assign("workspace:calibration");
  calibration.active = !view_.calibrated;
  AddRaySurface(rows, view_.calibrationPanel);
  RaySurfaceInfo& status = rows.Begin();
  status.key.assign(Keys::SurfaceStatus);
  status.identity.assign("workspace:status");
  status.active = true;
  AddRaySurface(rows, view_.statePanel);

  for (const auto& source : view_.sourceSurfaces) {
    const std::string& key = source->key;
    RaySurfaceInfo& row = rows.Begin();
    row.key.assign(key);
    view_.AssignSourceIdentity(row.identity, key);
    row.sourceKey.assign(key);
    const bool card = Keys::StartsWith(key, Keys::AppPrefix);
    const auto page = view_.InstanceForSource(key);
    RectRef scrollFrame;
    // A card scrolls with the list root and a page within its own viewport. A source that is
    // neither gets no frame and therefore a zero scroll axis.
    if (card) {
      row.scrollLogical.assign(kBackgroundList);
      scrollFrame = view_.backgroundRoot;
    } else if (page) {
      row.scrollLogical.assign(kContentPrefix).append(page->identity);
      scrollFrame = OxuScrollViewports(view_).ContentViewport(source);
    }
    row.grabbable = interactive && view_.CanGrab(key);
    // A source without a page is not clickable, and no source is while the demo is active.
    row.clickable = interactive && !view_.demo.Active() && page != nullptr;
    row.priority = 10;
    row.active = interactive;
    // The count moves only if the row is kept, so comparing it afterwards tells whether this index
    // now belongs to the page. Recording a dropped row would tie the page to whichever row takes
    // its place.
    const std::size_t at = rows.count;
    AddRaySurface(rows, source, scrollFrame);
    if (page && rows.count > at) rows.pages.push_back({at, source});
  }

  // The page panels' transforms, looked up once for every button below.
  const auto panelNode = [](const SurfacePtr& panel) -> const engine::Transform* {
    return panel && panel->rect ? panel->rect->transform().get() : nullptr;
  };
  const engine::Transform* upperNode = panelNode(view_.upperPanel);
  const engine::Transform* lowerNode = panelNode(view_.lowerPanel);
  for (const auto& button : view_.buttonSurfaces) {
    const std::string& key = button->key;
    // Settings controls get rows only in the settings branch above, and the picker's tabs and
    // close button are added further down with the picker's own layer.
    if (key.empty() || Keys::StartsWith(key, Keys::PickerPrefix) || Keys::IsSettingsControlKey(key)) continue;
    RaySurfaceInfo& row = rows.Begin();
    row.key.assign(key);
    const engine::Transform* parent = button->rect ? button->rect->transform()->ParentRaw() : nullptr;
    // A button on a page panel takes the identity assigned for that panel's key, so it follows the
    // panel's source; other buttons are named by their own key.
    if (parent != nullptr && parent == upperNode) {
      view_.AssignSourceIdentity(row.identity, view_.upperPanel->key);
    } else if (parent != nullptr && parent == lowerNode) {
      view_.AssignSourceIdentity(row.identity, view_.lowerPanel->key);
    } else {
      row.identity.assign(kControlPrefix).append(key);
    }
    // Recovery buttons stay usable while an animation holds back the others. The two disabled keys
    // below remain active like any button but cannot be clicked.
    const bool enabled = interactive || Keys::IsRecoveryKey(key);
    row.clickable = enabled && key != Keys::VoiceDisabled && key != Keys::KeyboardDisabled;
    row.priority = 40;
    row.active = enabled;
    AddRaySurface(rows, button);
  }

  if (!IsShown(view_.safariPickerPanel)) return;
  // The open picker's kept prefix; a picker still sliding away once closed is the closing one.
  const bool pickerOpen = view_.picker.IsOpen();
  const std::string_view picker = pickerOpen ? std::string_view(view_.picker.Prefix()) : kClosingPicker;
  // A picker sliding away keeps its rows active, so rays still meet it, but its tabs and close
  // button can no longer be clicked.
  const bool pickerInteractive = interactive && pickerOpen;
  RaySurfaceInfo& panel = rows.Begin();
  panel.key.assign(Keys::SurfaceSafariPicker);
  panel.identity.assign(picker);
  panel.layer = 5;
  panel.active = true;
  AddRaySurface(rows, view_.safariPickerPanel);
  RaySurfaceInfo& preview = rows.Begin();
  preview.key.assign(Keys::SurfaceSafariPreview);
  preview.identity.assign(picker).append(":preview");
  // The preview and the tabs share the picker's logical key and its panel as frame, so they scroll
  // as one.
  preview.scrollLogical.assign(picker);
  preview.layer = 6;
  preview.active = true;
  AddRaySurface(rows, view_.safariPreview, view_.safariPickerPanel->rect);
  for (const auto& card : view_.safariTabCards) {
    RaySurfaceInfo& tab = rows.Begin();
    tab.key.assign(card->key);
    // A tab is identified by its own key, which is also what TryGetRaySourceIdentity returns for a
    // known tab.
    tab.identity.assign(tab.key);
    tab.scrollLogical.assign(picker);
    tab.clickable = pickerInteractive;
    tab.layer = 7;
    tab.priority = 20;
    tab.active = true;
    AddRaySurface(rows, card, view_.safariPickerPanel->rect);
  }
  if (view_.safariClose) {
    RaySurfaceInfo& close = rows.Begin();
    close.key.assign(view_.safariClose->key);
    close.identity.assign(close.key);
    close.clickable = pickerInteractive;
    close.layer = 7;
    close.priority = 40;
    close.active = true;
    AddRaySurface(rows, view_.safariClose);
  }
}

void OxuSurfaceRegistry::RefreshRaySurfaces() {
  if (!view_.initialized || !view_.emptyPanel || !view_.settingsPanel) {
    // Holders keep their own copies of the list, so emptying it in place leaves theirs intact.
    view_.raySurfaces.clear();
    // The emptied list has no records whose texts could match the rows, so the shortcut that
    // rewrites only geometry must not be taken next time.
    view_.rayRefreshRows.listFromRows = false;
    return;
  }
  OxuRayRefreshRows& memo = view_.rayRefreshRows;
  const std::uint64_t activation = view_.gameObject()->ActivationRevision();
  const std::uint64_t viewChain = view_.transform()->ChainRevision();
  // While a refresh is running its rows may be half built, so a nested call does not rely on the
  // memo and goes on to rebuild.
  if (!memo.inUse && !memo.dirty && memo.activationRevision == activation && memo.viewChainRevision == viewChain) {
    return;
  }
  RebuildRaySurfaces(activation, viewChain);
}

void OxuSurfaceRegistry::RebuildRaySurfaces(std::uint64_t activation, std::uint64_t viewChain) {
  OxuRayRefreshRows& memo = view_.rayRefreshRows;
  if (!memo.inUse) {
    // Marked clean before the work starts, not after it: a change reported during the rebuild sets
    // the flag again and is picked up by the next refresh.
    memo.dirty = false;
    memo.activationRevision = activation;
    memo.viewChainRevision = viewChain;
  }
  // The rows and matrices are built into the view's buffers kept from the last refresh, so a
  // steady scene compares in place and allocates nothing. A refresh reached from inside another
  // (a handler of the drop cache) works on its own rows.
  OxuRayRefreshRows nested;
  OxuRayRefreshRows& rows = view_.rayRefreshRows.inUse ? nested : view_.rayRefreshRows;
  rows.inUse = true;
  // The destructor clears the flag on every way out, including the early return below and an
  // exception. A flag left set would send each later refresh to temporary rows.
  struct Release {
    OxuRayRefreshRows& rows;
    ~Release() { rows.inUse = false; }
  } release{rows};
  // The view's own rows are refilled only when something a fill reads besides the geometry
  // changed, or something was shown or hidden; otherwise their geometry is renewed in place.
  const bool own = &rows == &memo;
  // The order of the tests matters: RenewRayGeometry reuses stored frames and surfaces, which only
  // holds after SameShape has found them unchanged.
  const bool renewed = own && memo.shape.known && memo.shape.activationRevision == activation &&
                       SameShape(view_, memo.shape) && RenewRayGeometry(rows);
  if (!renewed) {
    if (own) {
      CaptureShape(view_, memo.shape);
      memo.shape.activationRevision = activation;
      memo.shape.known = true;
    }
    rows.count = 0;
    rows.pages.clear();
    FillRaySurfaces(rows);
  }
  const std::size_t count = rows.count;
  const std::vector<Matrix4x4>& matrices = rows.matrices;

  std::vector<RayGeometryState>& states = view_.rayGeometryStates;
  // Another number of rows is a change in itself. It also spares the loop below from reading past
  // the end of the memo.
  bool changed = count != states.size();
  for (std::size_t i = 0; !changed && i < count; ++i) {
    changed = !SameGeometryFields(rows.items[i], states[i]) || !SameMatrix(matrices[i], states[i].localMatrix);
  }
  // The memo moves only when a change is found, so small drifts add up against the same reference.
  // Steps of 4e-6 along one axis go unnoticed at 8e-6 and are caught at the third step, 1.2e-5.
  if (changed) {
    ++view_.raySurfaceRevision;
    states.resize(count);
    for (std::size_t i = 0; i < count; ++i) AssignState(states[i], rows.items[i], matrices[i]);
    // Called once the revision and the memo are up to date, because the handler may reach a
    // refresh of its own. The revision stamped on the records is read after this call for the same
    // reason.
    view_.drag.RaySurfacesChanged();
  }

  // A record a holder may have is never modified: the list is kept when every record already
  // reads as this refresh would stamp it. Otherwise each record that differs is replaced by a new
  // one, or rewritten in place when the list is its only holder, so nobody can tell.
  const std::uint64_t revision = view_.raySurfaceRevision;
  View::RayList& list = view_.raySurfaces;
  // Renewed rows differ from what they last wrote to the list only in their geometry.
  const bool sameTexts = renewed && memo.listFromRows;
  // A nested refresh leaves false here, as the list then holds texts from its temporary rows. The
  // outer refresh reads the flag after the handler has run and so rewrites whole records.
  memo.listFromRows = own;
  // A finished list holds no null entry, so the records can be read directly here. Null slots
  // appear only through the resize further down, and the loop after it fills them.
  bool current = list.size() == count;
  for (std::size_t i = 0; current && i < count; ++i) current = SameRecord(*list[i], rows.items[i], revision);
  if (current) return;
  list.resize(count);
  View::RayList& spares = view_.raySurfaceSpares;
  spares.resize(count);
  const auto rewrite = [&](RaySurfaceInfoPtr& owned, std::size_t i) {
    // Made below as a plain mutable record; only its constness on the list is added.
    auto& record = const_cast<RaySurfaceInfo&>(*owned);
    record = rows.items[i];
    record.revision = revision;
  };
  for (std::size_t i = 0; i < count; ++i) {
    RaySurfaceInfoPtr& record = list[i];
    if (record && SameRecord(*record, rows.items[i], revision)) continue;
    // A count of 1 means that the list is the only holder. A list handed out by RaySurfaces raises
    // the count of each of its records to at least 2, which leads to the spare below.
    if (record && record.use_count() == 1) {
      if (sameTexts) {
        auto& kept = const_cast<RaySurfaceInfo&>(*record);
        kept.region = rows.items[i].region;
        kept.scrollAxisWorld = rows.items[i].scrollAxisWorld;
        kept.revision = revision;
      } else {
        rewrite(record, i);
      }
      continue;
    }
    RaySurfaceInfoPtr& spare = spares[i];
    // Two records can take turns in a slot. If A is listed and still held while B waits unused, B
    // is rewritten and swapped in and A becomes the spare. Once its holder lets go, A can be
    // rewritten in turn without allocating.
    if (spare && spare.use_count() == 1) {
      rewrite(spare, i);
    } else {
      // Reached when the slot has no spare yet or the spare is still held too. Only this list's
      // reference to the old spare is dropped; its holder keeps the record unchanged.
      spare = std::make_shared<RaySurfaceInfo>(rows.items[i]);
      const_cast<RaySurfaceInfo&>(*spare).revision = revision;
    }
    // The held record waits as this slot's spare until its holder lets go of it.
    std::swap(record, spare);
  }
}

// Returns a copy of the list with shared records. These references are what the rebuild counts, so
// the records in a copy stay as they are for as long as the caller keeps it.
OxuSurfaceRegistry::View::RayList OxuSurfaceRegistry::RaySurfaces() {
  RefreshRaySurfaces();
  return view_.raySurfaces;
}

std::uint64_t OxuSurfaceRegistry::RaySurfaceRevision() {
  // Refreshed first, so the number belongs to the present scene. An equal number later on means
  // that no compared field or matrix has changed beyond the tolerance.
  RefreshRaySurfaces();
  return view_.raySurfaceRevision;
}

bool OxuSurfaceRegistry::TryGetRaySurface(std::string_view key, RaySurfaceInfoPtr& info) {
  info = nullptr;
  RefreshRaySurfaces();
  if (key.empty()) return false;
  for (const auto& candidate : view_.raySurfaces) {
    // The first active record with the key wins; an inactive one does not end the search.
    if (candidate->key == key && candidate->active) {
      info = candidate;
      return true;
    }
  }
  return false;
}

// Settles the identity by the kind of key, and only a key that no branch decides costs a ray
// refresh at the end. Identities have to be built the same way as in FillRaySurfaces, or a ray
// result would not match its source.
bool OxuSurfaceRegistry::TryGetRaySourceIdentity(std::string_view key, std::string& identity) {
  identity.clear();
  if (!view_.initialized || key.empty()) return false;
  if (Keys::StartsWith(key, Keys::AppPrefix)) {
    if (view_.FindApp(key.substr(Keys::AppPrefix.size())) == nullptr) return false;
    view_.AssignSourceIdentity(identity, key);
    return true;
  }
  if (Keys::IsSlotKey(key)) {
    // A slot without a page is not refused at once but goes on to the button and ray lookups
    // below.
    if (const auto page = view_.InstanceForSource(key)) {
      identity = page->identity;
      return true;
    }
  }
  if (Keys::StartsWith(key, Keys::SafariTabsPrefix)) {
    // What follows the prefix names the slot, so the key asks about the page in that slot. It must
    // be a Safari page, otherwise there is no identity.
    const std::string slot = "slot:" + std::string(key.substr(Keys::SafariTabsPrefix.size()));
    const auto page = view_.InstanceForSource(slot);
    if (!page || page->appId != "safari") return false;
    identity = page->identity;
    return true;
  }
  if (Keys::StartsWith(key, Keys::PickerPrefix)) {
    if (!view_.picker.IsOpen()) return false;
    const std::string& picker = view_.picker.Prefix();
    // Accepts the open picker's prefix alone or followed by ":close"; any other key has to be a
    // tab the picker knows. A key kept from a picker with another prefix therefore fails.
    const bool own = Keys::StartsWith(key, picker) && (key.size() == picker.size() || key.substr(picker.size()) == ":close");
    if (!own && !view_.picker.IsKnownTab(key)) return false;
    identity = std::string(key);
    return true;
  }
  if (view_.settingsOpen && (Keys::StartsWith(key, Keys::SettingsSliderPrefix) || Keys::IsSettingsControlKey(key))) {
    identity = std::string(kSettingsIdentityPrefix) + std::string(key);
    return true;
  }
  for (const auto& button : view_.buttonSurfaces) {
    if (button->key != key || !IsShown(button)) continue;
    std::shared_ptr<MockInstance> page;
    if (IsOnPanel(button, view_.upperPanel)) {
      page = view_.upper;
    } else if (IsOnPanel(button, view_.lowerPanel)) {
      page = view_.lower;
    } else {
      identity = std::string(kControlPrefix) + std::string(key);
      return true;
    }
    // A button on a panel without a page is refused instead of being given a control identity,
    // which would not be tied to any page.
    if (!page) return false;
    identity = page->identity;
    return true;
  }
  // Surfaces without a branch of their own, such as the status panel, take the identity that their
  // active ray row carries.
  RaySurfaceInfoPtr info;
  if (TryGetRaySurface(key, info) && !info->identity.empty()) {
    identity = info->identity;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Change detection

bool OxuSurfaceRegistry::SameRayGeometry(const RayGeometryState& a, const RayGeometryState& b) {
  return SameGeometryFields(a, b) && SameMatrix(a.localMatrix, b.localMatrix);
}

// Replaces the matrix of a folded wing by the one it would have unfolded, so that folding alone
// does not count as a change of the ray surfaces. On false the matrix is left as it was.
bool OxuSurfaceRegistry::TryFoldedWingPose(const engine::RectTransform& rect, Matrix4x4& matrix) const {
  if (!(view_.movementLayoutAmount > 0.0F)) return false;
  const bool pet = view_.petReservedRect.get() == &rect;
  const auto offset = view_.wingOffsets.find(&rect);
  if (!pet && offset == view_.wingOffsets.end()) return false;
  bool right = false;
  bool registered = false;
  for (const auto& wing : view_.rightWingRects) {
    if (wing.get() == &rect) right = registered = true;
  }
  for (const auto& wing : view_.leftWingRects) {
    if (wing.get() == &rect) registered = true;
  }
  // Having an offset is not enough: the rectangle must also be listed in one of the wings, unless
  // it is the pet's area.
  if (!registered && !pet) return false;
  if (pet && !registered) right = false;  // the pet's area belongs to the status wing
  const float width = view_.lower ? view_.geometry.dualWindowSize.x : view_.geometry.singleWindowSize.x;
  const Vector3 wingOffset = offset != view_.wingOffsets.end() ? offset->second : Vector3::zero;
  const Quaternion foldRotation = view_.MovementWingRotation(right);
  const Vector3 foldPosition = view_.MovementWingCenter(right, width) +
                               (pet ? view_.PetReservedOffset() : foldRotation * wingOffset);
  const engine::Transform& transform = *rect.transform();
  // Only a panel that already stands at its computed folded pose is replaced. One that is still on
  // its way there, or was moved otherwise, keeps its real matrix and is seen to move.
  if (!SamePose(transform.localPosition(), transform.localRotation(), foldPosition, foldRotation)) return false;
  const Quaternion normalRotation =
      Quaternion::Euler(0.0F, right ? view_.geometry.rightYawDegrees : view_.geometry.leftYawDegrees, 0.0F);
  const Vector3 normalPosition =
      view_.WingCenter(right, width) + (pet ? view_.PetReservedOffset() : normalRotation * wingOffset);
  // The scale comes from the live transform, so a change of size is still noticed while the wing
  // is folded.
  matrix = Matrix4x4::TRS(normalPosition, normalRotation, transform.localScale());
  return true;
}

Matrix4x4 OxuSurfaceRegistry::SurfaceLocalMatrix(const RectRef& surface) const {
  Matrix4x4 accumulated = Matrix4x4::identity;
  if (!surface) return accumulated;
  const engine::Transform* viewTransform = view_.transform().get();
  // Stops below the view's own transform, so moving the whole workspace leaves the result
  // unchanged. A missing surface gives the identity.
  for (const engine::Transform* node = surface->transform().get(); node != nullptr && node != viewTransform;
       node = node->ParentRaw()) {
    Matrix4x4 local = Matrix4x4::TRS(node->localPosition(), node->localRotation(), node->localScale());
    // Each ancestor is tested as well, so a button on a folded wing panel gets the unfolded pose
    // of its parent.
    if (const auto rect = node->gameObjectRaw().GetComponent<engine::RectTransform>()) {
      Matrix4x4 folded;
      if (TryFoldedWingPose(*rect, folded)) local = folded;
    }
    // The parent goes on the left, so a point passes through the child's matrix first. A child at
    // 5 under a parent at 10 with scale 2 ends up at 10 + 2 * 5 = 20.
    accumulated = local * accumulated;
  }
  return accumulated;
}

}  // namespace oxu
