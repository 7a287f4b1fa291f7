/*
 * Places the pet inside a reserved slot, keeps three touch zones attached to its body and turns
 * fingertip positions into touch input for the actor. Bind must succeed first: it scales the model
 * to the slot, creates the actor and measures where each zone sits relative to a bone.
 * ConsumeFrame then tests both hands against the zones and passes one touch frame to the actor.
 * LateUpdate moves the floating actor, places the zones again and checks the bounds; its result
 * decides whether later contact tests may succeed.
 */
#include "pet/rig/pet_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pet/asset/model_path.h"
#include "pet/touch/contact/touch_contact_projector.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::pet {
namespace {

using engine::Bounds;
using engine::Quaternion;
using engine::Vector3;

[[noreturn]] void Refuse(const std::string& code) { throw engine::InvalidOperationException(code); }

constexpr float kProbeRadius = 0.003F;
constexpr float kSeedReach = 0.0009F;  // squared: a seed's vertex lies within 0.03 m
constexpr char kHeadBone[] = "OxuRoot/Skeleton/全ての親/センター/グルーブ/腰/上半身/上半身3/上半身2/首/頭";
constexpr char kUpperBodyBone[] = "OxuRoot/Skeleton/全ての親/センター/グルーブ/腰/上半身";

// The seed is a point in the model root's space that picks the nearest mesh vertex. The box is the
// zone's size before worldScale_ is applied.
struct ZoneRow {
  Vector3 seed;
  Vector3 box;
  const char* name;
};
// The order must follow the PetZone values, which IndexOf lowers by one (Belly, 3, is row 2), and
// the order of bones_ in BindGeometry.
constexpr ZoneRow kRows[3] = {
    {Vector3(0, 0.89529395F, 0.01947215F), Vector3(0.1F, 0.028F, 0.056F), "Head"},
    {Vector3(0.14102717F, 0.6640137F, 0.18632542F), Vector3(0.044F, 0.04F, 0.026F), "Cheek"},
    {Vector3(0, 0.42039168F, 0.14314024F), Vector3(0.068F, 0.056F, 0.026F), "Belly"},
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// None would wrap round to a huge index, so callers must rule it out first.
std::size_t IndexOf(PetZone zone) { return static_cast<std::size_t>(static_cast<int>(zone) - 1); }

// Whether neither the transform nor any of its ancestors changed after `revision`.
bool ChainStill(const engine::Transform* node, std::uint64_t revision) {
  for (; node != nullptr; node = node->ParentRaw()) {
    if (node->ChangeRevision() > revision) return false;
  }
  return true;
}

}  // namespace

Vector3 OxuPetRig::ZoneBoxSize(PetZone zone) {
  return zone == PetZone::None ? Vector3::zero : kRows[IndexOf(zone)].box;
}

engine::Ref<engine::Transform> OxuPetRig::Anchor(PetZone zone) const {
  return zone == PetZone::None ? engine::Ref<engine::Transform>{} : anchors_[IndexOf(zone)];
}

void OxuPetRig::Bind(const std::shared_ptr<const OxuCharacterAsset>& approved,
                     std::shared_ptr<const OxuExpressionLibrary> library, const engine::Ref<engine::Transform>& slot,
                     float worldWidth, float worldHeight) {
  // A rig binds once. The negated comparisons also refuse a NaN size.
  if (actor_ || !approved || !library || !slot || !(worldWidth > 0.0F) || !(worldHeight > 0.0F)) {
    Refuse("PET_HOST_BIND_INVALID");
  }
  std::string reason;
  if (!approved->ValidateDefinition(reason)) Refuse(reason);
  reservation_ = slot;
  reservationWidth_ = worldWidth;
  reservationHeight_ = worldHeight;
  config_ = approved->RuntimeCopy();

  const CharacterFloatSettings preset = CharacterFloatSettings::ScreenshotPreset(ReferenceHeight);
  const Bounds floated = ConservativeFloatEnvelope(config_->approvedMotionBounds, &preset);
  // Adds 0.01 of room on each side of the space that the motions and the float may take up.
  const Bounds envelope(floated.center(), floated.size() + Vector3(0.02F, 0.02F, 0.02F));
  sourceEnvelope_ = envelope;
  // The tighter of width and height decides, less four percent. An envelope 0.5 wide and 1.0 high
  // in a 0.3 by 0.4 reservation gives 0.96 * min(0.6, 0.4) = 0.384. Depth plays no part.
  worldScale_ = 0.96F * std::min(worldWidth / envelope.size().x, worldHeight / envelope.size().y);
  if (!(worldScale_ >= 0.05F && worldScale_ <= 1.0F)) Refuse("PET_RESERVATION_SCALE_OUTSIDE_SUPPORTED_RANGE");

  const auto rig = transform();
  rig->SetParent(slot, false);
  const Vector3 lossy = slot->lossyScale();
  // The slot's x scale stands for all three axes from here on, so they must agree.
  if (!(lossy.x > 0.0F) || std::fabs(lossy.x - lossy.y) > 1e-5F || std::fabs(lossy.x - lossy.z) > 1e-5F) {
    Refuse("PET_RESERVATION_REQUIRES_UNIFORM_SCALE");
  }
  const float scaled = worldScale_ / lossy.x;
  const Quaternion turn = Quaternion::AngleAxis(180.0F, Vector3::up);
  rig->set_localRotation(turn);
  // Moves the turned and scaled envelope centre onto the slot's origin.
  rig->set_localPosition(-(turn * envelope.center()) * scaled);
  // Gives the rig a world scale of 1 while BindGeometry measures. The final scale follows below,
  // and the offsets are multiplied by worldScale_ to match it.
  rig->set_localScale(Vector3::one * (1.0F / lossy.x));

  auto actorObject = engine::GameObject::Create("Oxu runtime actor");
  actorObject->transform()->SetParent(rig, false);
  actorObject->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
  actorObject->transform()->set_localScale(Vector3::one);
  actor_ = actorObject->AddComponent<OxuCharacterRuntime>();
  if (!actor_->InitializeForHost(config_, envelope, worldScale_)) Refuse(actor_->Diagnostic());

  face_ = actorObject->AddComponent<OxuExpressionPlayer>();
  const auto actor = actor_;
  face_->Bind(actor_, [actor] { return actor ? actor->HostBodyPlayer() : nullptr; }, std::move(library), config_, envelope);

  floating_ = std::make_unique<CharacterFloatMotion>(preset);
  // The resting position that LateUpdate adds the float to, so the movement does not build up from
  // frame to frame.
  actorBase_ = actorObject->transform()->localPosition();
  renderers_ = actor_->VisualRoot()->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
  // Kept in the slot's own units, hence the division; ActivityBoundsMetres multiplies by the
  // slot's scale again.
  reservationBounds_ = Bounds(Vector3::zero, Vector3(worldWidth / lossy.x, worldHeight / lossy.x,
                                                     envelope.size().z * worldScale_ / lossy.x));
  outerGuard_ = std::make_unique<OxuCharacterBoundsGuard>(slot, actor_->VisualRoot(), renderers_, *config_);
  BindGeometry();
  rig->set_localScale(Vector3::one * scaled);
  for (auto& offset : offsets_) offset = offset * worldScale_;
  refreshed_ = false;  // the offsets changed
  RefreshGeometry();
  // Starts from the time since startup in microseconds, at least 1: a bind at 2.5 seconds starts
  // at 2500000. ConsumeFrame counts up from there.
  sequence_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1000000.0));
  diagnostic_ = "PET_RUNTIME_READY_OFFLINE";
}

// Finds the vertex nearest each seed in the unposed mesh, then takes the same vertex from the
// baked current pose and stores its place relative to the bone. The seeds describe the unposed
// model, so searching the posed vertices could pick another spot. Requires the rig at world scale
// 1, as Bind leaves it.
void OxuPetRig::BindGeometry() {
  const auto root = actor_->VisualRoot();
  const auto meshObject = root->Find("OxuMesh");
  const auto skin = meshObject ? meshObject->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()
                               : engine::Ref<engine::SkinnedMeshRenderer>{};
  const auto head = FindBelowModelRoot(root, kHeadBone);
  const auto upper = FindBelowModelRoot(root, kUpperBodyBone);
  // Head and Cheek both follow the head. PlacementCurrent saves work because equal bones are
  // neighbours here.
  bones_ = {head, head, upper};
  if (!skin || !skin->sharedMesh() || !skin->sharedMesh()->isReadable() || !head || !upper) {
    Refuse("PET_ACTUAL_MODEL_GEOMETRY_MISSING");
  }
  const auto skinTransform = skin->transform();
  std::vector<Vector3> reference = skin->sharedMesh()->vertices();
  for (auto& point : reference) point = root->InverseTransformPoint(skinTransform->TransformPoint(point));
  // The current pose, baked without the renderer's scale; the temporary mesh goes with this scope.
  const auto baked = engine::Mesh::Create("Oxu rig bind bake");
  skin->BakeMesh(*baked, false);
  const std::vector<Vector3>& posed = baked->vertices();
  for (std::size_t i = 0; i < 3; ++i) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t v = 0; v < reference.size(); ++v) {
      const float d = (reference[v] - kRows[i].seed).sqrMagnitude();
      // A seed with no vertex in reach refuses the bind. On equal distance the later vertex wins.
      if (d <= kSeedReach && d <= bestDistance) {
        bestDistance = d;
        best = static_cast<int>(v);
      }
    }
    if (best < 0 || static_cast<std::size_t>(best) >= posed.size()) Refuse("PET_REFERENCE_VERTEX_NOT_FOUND");
    auto anchor = engine::GameObject::Create(std::string("Oxu finite ") + kRows[i].name + " metric contact");
    anchor->transform()->SetParent(actor_->transform(), false);
    // Cancels the actor's final scale, so the anchor itself ends up with world scale 1.
    anchor->transform()->set_localScale(Vector3::one * (1.0F / worldScale_));
    anchors_[i] = anchor->transform();
    // The bake left the scale out, so position and rotation are applied by hand; TransformPoint
    // would add the transform's scale.
    const Vector3 p = skinTransform->position() + skinTransform->rotation() * posed[static_cast<std::size_t>(best)];
    const Quaternion inverse = Quaternion::Inverse(bones_[i]->rotation());
    offsets_[i] = inverse * (p - bones_[i]->position());
    // Remembers the root's orientation relative to the bone, so the box lines up with the model at
    // bind time and turns with the bone afterwards.
    rotations_[i] = inverse * root->rotation();
  }
  RefreshGeometry();
}

bool OxuPetRig::PlacementCurrent() const {
  // Anchors first: their chains are short and pass through the actor, which the float moves.
  const engine::Transform* previousBone = nullptr;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!ChainStill(anchors_[i].get(), placedRevision_)) return false;
    const engine::Transform* bone = bones_[i].get();
    // Skips the head chain the second time, as it was checked for the previous zone.
    if (bone != previousBone && !ChainStill(bone, placedRevision_)) return false;
    previousBone = bone;
  }
  return true;
}

void OxuPetRig::RefreshGeometry() {
  // Nothing in the scene moved since the anchors were last placed (the second probe of a frame):
  // placing them again would give the same poses.
  if (refreshed_ && refreshedRevision_ == engine::Transform::GeometryRevision()) return;
  // Something else moved (a hand), but neither a bone nor an anchor nor any of their ancestors:
  // a placement reads nothing else, so it would write the poses the anchors hold.
  if (refreshed_ && PlacementCurrent()) {
    refreshedRevision_ = engine::Transform::GeometryRevision();
    return;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (!anchors_[i] || !bones_[i]) continue;
    const Quaternion rotation = bones_[i]->rotation();
    anchors_[i]->SetPositionAndRotation(bones_[i]->position() + rotation * offsets_[i], rotation * rotations_[i]);
  }
  refreshed_ = true;
  // Read after the anchors are written, so their own movement is not taken for a change on the
  // next call.
  refreshedRevision_ = engine::Transform::GeometryRevision();
  placedRevision_ = refreshedRevision_;
}

// Relies on the bounds result of the last LateUpdate. One missing or disabled renderer is enough
// for false, so after a bounds violation contact stays off until the renderers are enabled again.
bool OxuPetRig::ContactReady() const {
  // Asked before every visible-surface query: the handles are read once each, never copied.
  const OxuCharacterRuntime* actor = actor_.get();
  if (!finalBoundsFit_ || actor == nullptr || !actor->HasVisualRoot()) return false;
  if (!isActiveAndEnabled() || !actor->isActiveAndEnabled() || !gameObject()->activeInHierarchy()) return false;
  if (renderers_.empty()) return false;
  return std::all_of(renderers_.begin(), renderers_.end(), [](const auto& r) {
    const engine::Renderer* renderer = r.get();
    return renderer != nullptr && renderer->enabled();
  });
}

OxuPetRig::Hit OxuPetRig::TryHit(const Vector3& worldPoint) {
  RefreshGeometry();
  if (!ContactReady()) return {};
  // The first box that contains the point wins, so where boxes overlap, Head goes before Cheek and
  // Cheek before Belly.
  for (std::size_t i = 0; i < 3; ++i) {
    Vector3 surface;
    const Bounds box(Vector3::zero, kRows[i].box * worldScale_);
    if (OxuTouchContactProjector::TryBox(anchors_[i], box, worldPoint, kProbeRadius, surface)) return {true, kZones[i]};
  }
  return {};
}

PetZone OxuPetRig::ZoneAt(const Vector3& worldPoint) { return TryHit(worldPoint).zone; }

// Builds one hand's sample and follows its stroke relative to the head reference. The stroke point
// moves by the finger's path relative to the head, but by no more than the finger really moved, so
// a head passing a still finger does not count as stroking.
CharacterTouchSample OxuPetRig::Sample(const PetProbe& probe, int hand, bool available, PetZone& zone) {
  const auto h = static_cast<std::size_t>(hand);
  const Hit hit = TryHit(probe.WorldPoint);
  zone = hit.zone;
  const Vector3 r = probe.WorldPoint - sampledHeadReference_;
  if (!hit.hit || !available || !probe.Reliable || !probe.Ownership) {
    // Losing contact, tracking or ownership ends the stroke, and the next contact starts a new one
    // at the finger's position.
    strokeObserved_[h] = false;
  } else if (!strokeObserved_[h]) {
    strokeObserved_[h] = true;
    strokePoints_[h] = r;
  } else {
    const Vector3 d = r - previousRelativeFinger_[h];
    const Vector3 w = probe.WorldPoint - previousFinger_[h];
    const float length = d.magnitude();
    // If the relative step is 0.03 and the finger moved 0.01 the same way, a third of the step is
    // added. A still finger or one moving against the step adds nothing.
    if (length > 0.0F && Vector3::Dot(w, d) > 0.0F) strokePoints_[h] = strokePoints_[h] + d * std::min(1.0F, w.magnitude() / length);
  }
  // Stored without contact as well, so the first step of a stroke spans a single frame.
  previousFinger_[h] = probe.WorldPoint;
  previousRelativeFinger_[h] = r;
  CharacterTouchSample sample;
  sample.Reliable = probe.Reliable;
  sample.OwnershipGranted = probe.Ownership;
  sample.HeadContact = hit.hit && hit.zone == PetZone::Head;
  sample.BodyContact = hit.hit && (hit.zone == PetZone::Cheek || hit.zone == PetZone::Belly);
  sample.SurfacePoint = {strokePoints_[h].x, strokePoints_[h].y, strokePoints_[h].z};
  return sample;
}

bool OxuPetRig::ConsumeFrame(const PetProbe& left, const PetProbe& right, double now, bool available,
                             bool& leftConsumed, bool& rightConsumed) {
  leftConsumed = false;
  rightConsumed = false;
  if (!ContactReady()) {
    Interrupt();
    return false;
  }
  PetZone leftZone = PetZone::None;
  PetZone rightZone = PetZone::None;
  const CharacterTouchSample leftSample = Sample(left, 0, available, leftZone);
  const CharacterTouchSample rightSample = Sample(right, 1, available, rightZone);
  if (available) {
    // A hand is consumed when it touches a zone, whether or not the actor reacts to it.
    leftConsumed = left.Reliable && left.Ownership && leftZone != PetZone::None;
    rightConsumed = right.Reliable && right.Ownership && rightZone != PetZone::None;
  }
  const CharacterTouchFrame frame{sequence_++, now, available, leftSample, rightSample};
  if (!actor_->ConsumeTouchFrame(frame)) {
    Interrupt();
    leftConsumed = rightConsumed = false;
    return false;
  }
  // Goes on only for a body tap whose token has not been mapped yet, so a tap lasting several
  // frames gets its motion once.
  if (actor_->TouchReaction() != CharacterTouchReaction::BodyTap || (hasMapped_ && mappedToken_ == actor_->TouchToken())) {
    return true;
  }
  // The zone comes from the hand that owns the touch. If that hand is on the head or on no zone in
  // this frame, there is no motion to map and the tap is rejected below.
  const PetZone zone = actor_->TouchOwner() == CharacterTouchHand::Left ? leftZone : rightZone;
  const char* motion = zone == PetZone::Cheek   ? OxuCharacterAsset::kPokeCheekMotionId
                       : zone == PetZone::Belly ? OxuCharacterAsset::kPokeBellyMotionId
                                                : nullptr;
  if (motion != nullptr && actor_->TryMapHostBodyTap(actor_->TouchToken(), config_.get(), motion)) {
    frozenBodyMotion_ = motion;
    mappedToken_ = actor_->TouchToken();
    hasMapped_ = true;
    ++mappingCount_;
    return true;
  }
  // A rejected tap interrupts the touch and gives both hands back to the caller.
  Interrupt();
  leftConsumed = rightConsumed = false;
  diagnostic_ = "PET_NEW_BODY_MAPPING_REJECTED";
  return false;
}

void OxuPetRig::SetSampledHeadReference(const Vector3& position) {
  if (!Finite(position)) {
    // A position that is not finite ends the touch and leaves the previous reference in place.
    Interrupt();
    return;
  }
  sampledHeadReference_ = position;
}

void OxuPetRig::Interrupt() {
  // Makes the next contact start a new stroke. The actor is tested because OnDisable can come
  // before Bind.
  strokeObserved_ = {};
  if (actor_) actor_->InterruptTouch();
}

Bounds OxuPetRig::ActivityBoundsMetres() const {
  // The slot's scale is read on each call, so the result follows a slot resized after Bind.
  const float scale = reservation_ ? reservation_->lossyScale().x : 1.0F;
  return Bounds(reservationBounds_.center() * scale, reservationBounds_.size() * scale);
}

void OxuPetRig::LateUpdate() {
  if (!actor_ || !actor_->isActiveAndEnabled()) return;
  floating_->Advance(engine::Time::unscaledDeltaTime());
  const CharacterFloatSample s = floating_->Sample();
  const auto actorTransform = actor_->transform();
  actorTransform->set_localPosition(actorBase_ + Vector3::up * static_cast<float>(s.YMetres));
  actorTransform->set_localRotation(Quaternion::AngleAxis(static_cast<float>(s.RollDegrees), Vector3::forward));
  // The anchors follow the actor that has just moved, and the bounds are then judged on this
  // frame's final pose.
  RefreshGeometry();
  finalBoundsFit_ = outerGuard_->Fits(reservationBounds_);
  if (finalBoundsFit_) {
    diagnostic_ = "PET_RUNTIME_READY_OFFLINE";
    return;
  }
  Interrupt();
  // A pet that leaves its reservation is hidden rather than drawn outside it.
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->set_enabled(false);
  }
  diagnostic_ = "PET_RESERVATION_BOUNDS_VIOLATION:" + outerGuard_->Diagnostic();
}

void OxuPetRig::OnDisable() { Interrupt(); }

void OxuPetRig::OnDestroy() {
  if (outerGuard_) outerGuard_->Dispose();
  outerGuard_.reset();
  config_.reset();
}

}  // namespace oxu::pet
