/*
 * Builds and tears down the per-hand pointer parts and ties them to the component's life.
 * Configure finds the two hands in the rig and has BuildSide create each one's objects, whose
 * callbacks then feed the update clock and the pinch edges. SetContext keeps a stamp that is
 * recorded with each native edge, and interrupts both hands when it changes. Enabling and
 * disabling only subscribe and show or hide the parts; ClearOwned destroys them, both before a new
 * configuration and at the end.
 */
#include "gestures/ray_pointer/workspace_ray_input.h"

#include <cmath>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/services/guid.h"
#include "platform/engine/ui/shader.h"
#include "platform/isdk/hands/hand_data_source.h"

namespace oxu {

namespace {

using engine::GameObject;
using engine::Ref;

// The object is parented while inactive. BuildSide passes a parent that is itself inactive, so
// components added to the child wait for that root to be activated.
Ref<GameObject> Child(const Ref<engine::Transform>& parent, std::string name) {
  auto object = GameObject::Create(std::move(name));
  object->SetActive(false);
  object->transform()->SetParent(parent, false);
  object->SetActive(true);
  return object;
}

}  // namespace

OxuWorkspaceRayInput::OxuWorkspaceRayInput() = default;
OxuWorkspaceRayInput::~OxuWorkspaceRayInput() = default;

bool OxuWorkspaceRayInput::Finite(const engine::Vector3& value) {
  return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

double OxuWorkspaceRayInput::Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// Null both for an index outside 0 and 1 and for a side not built, so callers need a single check.
OxuWorkspaceRayInput::Side* OxuWorkspaceRayInput::SideAt(int index) const {
  if (index < 0 || index > 1) return nullptr;
  return sides_[static_cast<std::size_t>(index)].get();
}

engine::Ref<isdk::HandPointerPose> OxuWorkspaceRayInput::PointerPose(int index) const {
  const Side* side = SideAt(index);
  return side != nullptr ? side->pointer : nullptr;
}
engine::Ref<engine::LineRenderer> OxuWorkspaceRayInput::Line(int index) const {
  const Side* side = SideAt(index);
  return side != nullptr ? side->line : nullptr;
}
engine::Ref<engine::LineRenderer> OxuWorkspaceRayInput::Reticle(int index) const {
  const Side* side = SideAt(index);
  return side != nullptr ? side->reticle : nullptr;
}

// ---- Set-up ----------------------------------------------------------------------------------

void OxuWorkspaceRayInput::Configure(const OxuRayHandRig* hands) {
  // Only a complete set-up with the same rig is kept. After an incomplete one, calling again with
  // that rig tears down and retries; a null rig always tears down.
  if (hands != nullptr && hands == hands_ && evidence_.configured) return;
  ClearOwned();
  hands_ = hands;
  // A new tag for each configuration keeps the filters from matching targets tagged under an
  // earlier one.
  registryTag_ = "OxuRayQuery:" + engine::Guid::NewGuid().ToString(engine::GuidFormat::Digits);
  const auto rig = hands != nullptr ? hands->VisualRig() : nullptr;
  if (!rig) {
    evidence_.Note("configure:no-raw-hand-rig");
    return;
  }
  // Inactive objects are searched too, so hands that are switched off at this moment are still
  // found.
  for (const auto& source : rig->GetComponentsInChildren<isdk::HandDataSource>(true)) {
    const auto parent = source->transform()->parent();
    if (!parent) continue;
    const auto hand = parent->gameObject()->GetComponent<isdk::Hand>();
    if (!hand) continue;
    const std::string name = parent->gameObject()->name();
    const int index = name == "LeftHand" ? 0 : name == "RightHand" ? 1 : -1;
    // The first source found for a hand wins; later ones under the same name are skipped.
    if (index < 0 || SideAt(index) != nullptr) continue;
    BuildSide(index, hand, hands->GetRawTracking(index));
  }
  // One hand alone does not count as configured, yet its side stays built.
  evidence_.configured = SideAt(0) != nullptr && SideAt(1) != nullptr;
  evidence_.Note(evidence_.configured ? "configured:ISDK205-raw-hands" : "configure:raw-hand-mapping-incomplete");
}

void OxuWorkspaceRayInput::BuildSide(int index, const Ref<isdk::Hand>& hand, const Ref<xr::TrackedHand>& raw) {
  auto side = std::make_unique<Side>();
  side->index = index;
  side->hand = isdk::HandAccess(hand);
  side->core = raw;
  auto root = GameObject::Create(index == 0 ? "WorkspaceLeftSdkRayQuery" : "WorkspaceRightSdkRayQuery");
  // Stays inactive until the end of the method, so that no component starts running before it is
  // configured.
  root->SetActive(false);
  root->transform()->SetParent(transform(), false);
  side->root = root;
  side->pointer = root->AddComponent<isdk::HandPointerPose>();
  side->pointer->Configure(hand, engine::Pose::identity);
  side->selector = root->AddComponent<isdk::IndexPinchSelector>();
  side->selector->Configure(hand);
  side->filter = root->AddComponent<isdk::TagSetFilter>();
  // Ends in the side index, e.g. "<registryTag_>:0" for the left hand, so a target can be opened
  // to one hand and closed to the other.
  side->filter->set_requireTags({registryTag_ + ":" + std::to_string(index)});
  side->stableOrigin = Child(root->transform(), "StableSystemPointerQueryOrigin")->transform();
  side->ray = root->AddComponent<isdk::RayInteractor>();
  // Points into the Side itself, which therefore has to stay at one heap address while the
  // interactor uses it.
  side->ray->set_selector(&side->hover);
  side->ray->set_rayOrigin(side->stableOrigin);
  side->ray->set_equalDistanceThreshold(FiniteQueryEqualDistanceMetres);
  // The interactor asks this component's Active(), which holds only while the driven side's gate
  // is open.
  side->ray->set_activeState(this);
  side->ray->set_interactableFilters({side->filter.get()});
  side->ray->set_isRootDriver(false);
  side->ray->set_maxRayLength(MaximumRayLengthMetres);

  auto line = Child(root->transform(), "StableRayMiddleSegment")->AddComponent<engine::LineRenderer>();
  line->set_useWorldSpace(true);
  line->set_positionCount(12);
  line->set_widthMultiplier(0.0009F);
  // The width tapers to 0 at both ends and is full from 18% to 82% of the line.
  line->set_widthCurve({{0.0F, 0.0F}, {0.18F, 1.0F}, {0.82F, 1.0F}, {1.0F, 0.0F}});
  engine::ColorGradient gradient;
  gradient.SetKeys({{engine::Color::white, 0.0F}, {engine::Color::white, 1.0F}},
                   {{0.0F, 0.0F}, {1.0F, 0.2F}, {1.0F, 0.8F}, {0.0F, 1.0F}});
  line->set_colorGradient(gradient);
  line->set_numCapVertices(2);
  line->set_enabled(false);
  // Both hands share one material. If the shader is not found it stays null, and the next side
  // built tries again.
  if (!lineMaterial_) {
    if (auto shader = engine::Shader::Find(FeedbackShader)) {
      lineMaterial_ = engine::Material::Create(shader);
      lineMaterial_->set_name("WorkspaceSdkRayFeedbackOwned");
    }
  }
  line->set_sharedMaterial(lineMaterial_);
  side->line = line;

  auto reticle = Child(root->transform(), "FiniteSdkHitReticle")->AddComponent<engine::LineRenderer>();
  // Points are local, so the ring can be moved by its transform without laying them out again.
  reticle->set_useWorldSpace(false);
  reticle->set_loop(true);
  reticle->set_positionCount(32);
  reticle->set_widthMultiplier(0.0008F);
  reticle->set_enabled(false);
  reticle->set_sharedMaterial(lineMaterial_);
  side->reticle = reticle;

  Side& built = *side;
  // Moving the pointer does not move the Side, so `built` stays valid. It is stored before
  // Subscribe and activation, so that callbacks find the side in place.
  sides_[static_cast<std::size_t>(index)] = std::move(side);
  Subscribe(built);
  root->SetActive(true);
}

// The flag makes repeated calls harmless, as both BuildSide and OnEnable subscribe. The callbacks
// hold a reference to the side, so Unsubscribe must run before it is freed.
void OxuWorkspaceRayInput::Subscribe(Side& side) {
  if (side.subscribed) return;
  side.onUpdated = side.hand.SubscribeUpdated([this, &side] { RecordUpdate(side); });
  if (side.selector) {
    side.onSelected = side.selector->WhenSelected().Subscribe([this, &side] { RecordNativeEdge(side, true); });
    side.onUnselected = side.selector->WhenUnselected().Subscribe([this, &side] { RecordNativeEdge(side, false); });
  }
  side.subscribed = true;
}

void OxuWorkspaceRayInput::Unsubscribe(Side& side) {
  if (!side.subscribed) return;
  side.hand.UnsubscribeUpdated(side.onUpdated);
  if (side.selector) {
    side.selector->WhenSelected().Unsubscribe(side.onSelected);
    side.selector->WhenUnselected().Unsubscribe(side.onUnselected);
  }
  side.onUpdated = side.onSelected = side.onUnselected = 0;
  side.subscribed = false;
}

void OxuWorkspaceRayInput::RecordUpdate(Side& side) {
  side.observedFrame = engine::Time::frameCount();
  side.observedVersion = side.hand.CurrentDataVersion();
  side.updateClock.Observe(side.observedFrame, side.observedVersion, Now());
  // The diagnostics hold a copy of the clock's state, so it is renewed on each update.
  evidence_.Updates(side.index) = side.updateClock.Current();
}

// Unreliable edges are recorded and counted too; the last argument carries the reliability judged
// at this moment.
void OxuWorkspaceRayInput::RecordNativeEdge(Side& side, bool selected) {
  side.edges.RecordNative(selected, engine::Time::frameCount(), side.hand.CurrentDataVersion(), Now(), contextStamp_,
                          SourceReliable(side));
  engine::SaturatingIncrement(selected ? evidence_.nativeSelects : evidence_.nativeUnselects);
}

// Both the raw tracked hand and the SDK hand must agree. Thumb and index confidence are asked for
// separately because those two fingers make the pinch.
bool OxuWorkspaceRayInput::SourceReliable(const Side& side) const {
  if (!side.hand.Exists()) return false;
  const xr::TrackedHand* raw = side.core.get();
  if (raw == nullptr || !raw->isTracked() || !raw->isDataValid() || !raw->isDataHighConfidence() ||
      raw->isSystemGestureInProgress() || !raw->isPointerPoseValid()) {
    return false;
  }
  return side.hand.IsConnected() && side.hand.IsTrackedDataValid() && side.hand.IsHighConfidence() &&
         side.hand.IsPointerPoseValid() && side.hand.GetFingerIsHighConfidence(xr::HandFinger::Thumb) &&
         side.hand.GetFingerIsHighConfidence(xr::HandFinger::Index);
}

// Also runs on a partly built or already cleared component, as empty slots are skipped. Callbacks
// are removed before the objects and the Side they refer to go away.
void OxuWorkspaceRayInput::ClearOwned() {
  for (auto& slot : sides_) {
    if (!slot) continue;
    Unsubscribe(*slot);
    if (slot->root) {
      slot->root->SetActive(false);
      engine::Object::Destroy(slot->root);
    }
    slot.reset();
  }
  for (auto& [key, entry] : surfaces_) DestroyEntry(*entry);
  surfaces_.clear();
  // Its values are plain pointers to entries that surfaces_ owned, so the two maps must be emptied
  // together.
  byInteractable_.clear();
  DestroyParked();
  lineMaterial_.reset();
  evidence_.configured = false;
  evidence_.finiteSurfaces = 0;
}

// ---- Context ---------------------------------------------------------------------------------

void OxuWorkspaceRayInput::RebuildContextStamp() {
  contextStamp_ = std::to_string(revision_) + ":" + std::to_string(epoch_) + ":" + context_;
}

void OxuWorkspaceRayInput::SetContext(std::uint64_t revision, std::uint64_t epoch, std::string_view context) {
  // Has to be worked out before the fields are overwritten.
  const bool changed = revision != revision_ || epoch != epoch_ || context != context_;
  revision_ = revision;
  epoch_ = epoch;
  if (context != context_) context_.assign(context);
  if (!changed) return;
  // The stamp is rebuilt before the interruption, so whatever reads it from then on sees the new
  // context. Revision 4, epoch 2 and context "list" give "4:2:list".
  RebuildContextStamp();
  Interrupt("input-context-changed");
}

void OxuWorkspaceRayInput::SetCapturedScrollPointer(int side, std::string_view viewportKey, bool captured) {
  Side* target = SideAt(side);
  if (target == nullptr) return;
  // A viewport that is not allowed clears the flag even when `captured` is true.
  target->capturedScrollPointer = captured && ResponsiveScrollViewportAllowed(viewportKey);
}

bool OxuWorkspaceRayInput::ResponsiveScrollViewportAllowed(std::string_view key) {
  // "content:a" is allowed, while "content" and "background:list2" are not.
  return key == "background:list" || key.starts_with("content:");
}

void OxuWorkspaceRayInput::Interrupt(std::string_view reason) {
  InterruptHand(0, reason);
  InterruptHand(1, reason);
}

// Sums the sides' own counters afresh instead of adding to the totals, so calling it repeatedly
// counts nothing twice.
void OxuWorkspaceRayInput::RecomputeSelectionSums() {
  int interrupted = 0;
  int resumed = 0;
  for (const auto& side : sides_) {
    if (!side) continue;
    interrupted += side->edges.InterruptedSelections();
    resumed += side->edges.ResumedSelections();
  }
  evidence_.interruptedSelections = interrupted;
  evidence_.resumedSelections = resumed;
}

// ---- State -----------------------------------------------------------------------------------

bool OxuWorkspaceRayInput::ActiveAndReadyDriver() const { return isActiveAndEnabled() && lifecycleReady_ && rootDriver_; }

bool OxuWorkspaceRayInput::Active() const {
  if (!isActiveAndEnabled() || !lifecycleReady_) return false;
  // drivingSide_ starts at -1, for which SideAt gives null, so nothing is active until a side is
  // being driven.
  const Side* side = SideAt(drivingSide_);
  return side != nullptr && side->gate;
}

const OxuWorkspaceRayInput::Evidence& OxuWorkspaceRayInput::Report() {
  evidence_.pointerFilter = pointerStability_;
  return evidence_;
}

// Being const, it puts the options into the copy, where Report writes them into the live record.
OxuWorkspaceRayInput::Evidence OxuWorkspaceRayInput::EvidenceSnapshot() const {
  Evidence copy = evidence_.Snapshot();
  copy.pointerFilter = pointerStability_;
  return copy;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void OxuWorkspaceRayInput::Start() { StartCoroutine(AwaitSdkStart()); }

// Waits one frame after Start before the component counts as ready. OnDisable does not take the
// readiness back.
engine::Routine OxuWorkspaceRayInput::AwaitSdkStart() {
  co_yield nullptr;
  lifecycleReady_ = true;
}

void OxuWorkspaceRayInput::OnEnable() {
  for (auto& side : sides_) {
    if (!side) continue;
    // Subscribed before the root is activated, so that no edge raised on activation is missed.
    Subscribe(*side);
    // Forgets the update seen before the pause, so it cannot pass for a current one.
    side->observedFrame = -1;
    side->observedVersion = -1;
    if (side->root) side->root->SetActive(true);
  }
  // OnDisable hid the targets' objects; applying each entry again settles its state from the
  // present rectangles.
  for (auto& [key, entry] : surfaces_) (void)ApplyEntry(*entry);
}

void OxuWorkspaceRayInput::OnDisable() {
  // Comes first, while the sides are still subscribed and their objects active.
  Interrupt("component-disabled");
  for (auto& side : sides_) {
    if (!side) continue;
    Unsubscribe(*side);
    if (side->root) side->root->SetActive(false);
  }
  for (auto& [key, entry] : surfaces_) {
    if (entry->root) entry->root->SetActive(false);
  }
}

// Sides that OnDisable has already unsubscribed are passed over by their flag.
void OxuWorkspaceRayInput::OnDestroy() { ClearOwned(); }

}  // namespace oxu
