/*
 * Builds the pet's model graph, poses it each late frame and takes it down again. Initialize
 * checks the asset first, then creates the float root, the model and the players bound to it;
 * visual_ being set marks the graph as built. Update advances touch and dialogue, and LateUpdate
 * turns their state into a motion, an expression and a mouth value before the bounds test decides
 * visibility. OnDisable either keeps the graph for a host or disposes it, while asset_ stays so
 * that OnEnable can build again.
 */
#include "pet/character/character_runtime.h"

#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu::pet {
namespace {

bool Inside(const engine::Bounds& box, const engine::Vector3& p) {
  const engine::Vector3 lo = box.min();
  const engine::Vector3 hi = box.max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Besides NaN and infinity this refuses a box that is flat or inverted on one axis, as each size
// must exceed zero.
bool FiniteArea(const engine::Bounds& area) {
  const engine::Vector3 c = area.center();
  const engine::Vector3 s = area.size();
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(s.x) && std::isfinite(s.y) &&
         std::isfinite(s.z) && s.x > 0.0F && s.y > 0.0F && s.z > 0.0F;
}

void PinIdentity(const engine::Ref<engine::Transform>& transform) {
  transform->set_localPosition(engine::Vector3::zero);
  transform->set_localRotation(engine::Quaternion::identity);
  transform->set_localScale(engine::Vector3::one);
}

}  // namespace

OxuCharacterRuntime::~OxuCharacterRuntime() = default;

bool OxuCharacterRuntime::Contains(const engine::Bounds& outer, const engine::Bounds& inner) {
  // Two opposite corners are enough because both boxes are axis-aligned. The comparisons are
  // inclusive, so an inner box that touches a face of the outer one still counts as contained.
  return Inside(outer, inner.min()) && Inside(outer, inner.max());
}

bool OxuCharacterRuntime::Initialize(std::shared_ptr<OxuCharacterAsset> definition) {
  // OnEnable and Start both call this with the stored asset; once one has succeeded, the other
  // ends here.
  if (visual_) return false;
  // Stored before the checks, so after a refusal Start or a later OnEnable tries the same asset
  // again.
  asset_ = std::move(definition);
  if (!asset_) {
    diagnostic_ = "ASSET_NOT_DELIVERED";
    return false;
  }
  std::string reason;
  if (!asset_->ValidateDefinition(reason)) {
    diagnostic_ = reason;
    return false;
  }
  engine::Bounds envelope;
  if (!ValidateFloatSetup(&floatSettings_, envelope, reason)) {
    diagnostic_ = reason;
    return false;
  }
  if (!Contains(petArea_, asset_->approvedMotionBounds)) {
    diagnostic_ = "ASSET_MOTION_BOUNDS_EXCEED_PET_AREA";
    return false;
  }
  // Dispose leaves the reply player alone, so a rebuilt model goes on with the same component.
  if (!reply_) {
    reply_ = gameObject()->GetComponent<OxuReplyAudioPlayer>();
    if (!reply_) reply_ = gameObject()->AddComponent<OxuReplyAudioPlayer>();
  }
  try {
    CreateFloatRoot();
    visual_ = engine::Object::Instantiate(asset_->modelPrefab, floatRoot_->transform());
    visual_->set_name("OxuRoot");
    PinIdentity(visual_->transform());
    boundsAnimator_ = visual_->GetComponent<engine::Animator>();
    if (!boundsAnimator_) throw engine::ArgumentException("Generic Animator must be on imported root");
    face_ = std::make_unique<OxuFaceChannels>(visual_->transform(), *asset_);
    body_ = std::make_unique<OxuBodyMotionPlayer>(boundsAnimator_, asset_);
    renderers_ = visual_->GetComponentsInChildren<engine::Renderer>(true);
    boundsGuard_ = std::make_unique<OxuCharacterBoundsGuard>(transform(), visual_->transform(), renderers_, *asset_);
    EnsureDialogueBindings();
    ConfigureTouchDurations();
    // With the cache empty, the next ApplyPresentation sends both motion and expression to the new
    // players, even if the ids equal those shown before.
    ResetPresentationCache();
    diagnostic_ = "READY_UNACCEPTED_ASSET";
    return true;
  } catch (const std::exception& error) {
    diagnostic_ = std::string("IMPORT_BINDING_FAILED: ") + error.what();
    // Parts built before the throw are released here; Dispose checks each one, so it copes with a
    // half-built graph.
    Dispose();
    return false;
  }
}

bool OxuCharacterRuntime::InitializeForHost(std::shared_ptr<OxuCharacterAsset> definition,
                                            const engine::Bounds& finiteLocalArea, float spatialScale) {
  // Repeats some of Initialize's checks on the new area, because petArea_ and the touch thresholds
  // below are overwritten before Initialize runs.
  if (visual_ || !FiniteArea(finiteLocalArea)) return false;
  if (!std::isfinite(spatialScale) || spatialScale < 0.05F || spatialScale > 1.0F) return false;
  std::string reason;
  if (!definition || !definition->ValidateDefinition(reason)) return false;
  if (!Contains(finiteLocalArea, definition->approvedMotionBounds)) return false;
  petArea_ = finiteLocalArea;
  touchSettings_ = touchSettings_.Copy();
  // The distance and both speeds scale together: at a scale of 0.5 a stroke needs half the
  // distance, within a speed range whose two limits are halved.
  touchSettings_.strokeDistanceMetres *= spatialScale;
  touchSettings_.strokeMinimumSpeed *= spatialScale;
  touchSettings_.strokeMaximumSpeed *= spatialScale;
  // Becomes true only when the model was built; OnDisable then keeps the graph instead of
  // disposing it.
  preserveHostGraph_ = Initialize(std::move(definition));
  return preserveHostGraph_;
}

engine::Ref<engine::Transform> OxuCharacterRuntime::VisualRoot() const {
  return visual_ ? visual_->transform() : engine::Ref<engine::Transform>{};
}

std::string OxuCharacterRuntime::AssetVersion() const {
  return asset_ && asset_->assetVersion ? *asset_->assetVersion : std::string("unassigned");
}

bool OxuCharacterRuntime::PlayMotion(std::string_view id) {
  return body_ ? body_->Play(id, kMotionCrossFadeSeconds, false) : false;
}

bool OxuCharacterRuntime::SetExpression(std::string_view id) { return face_ ? face_->SetExpression(id) : false; }

void OxuCharacterRuntime::Blink() {
  if (face_) face_->TriggerBlink();
}

float OxuCharacterRuntime::Mouth() const {
  // A bound realtime source takes precedence even while silent; the reply's mouth is read only
  // when none is bound.
  if (realtimeMouth_ != nullptr) return realtimeMouth_->Mouth();
  return reply_ ? reply_->Mouth() : 0.0F;
}

bool OxuCharacterRuntime::BindRealtimeMouth(OxuMouthSource* player) {
  // A second source is refused rather than swapped in, so the first has to be unbound before
  // another can bind.
  if (player == nullptr || realtimeMouth_ != nullptr || !isActiveAndEnabled() || !CanBeginDialogueRecording()) return false;
  if (reply_) reply_->CancelReply(reply_->Current());
  realtimeMouth_ = player;
  // The callback captures this and the source pointer is not owned, so the binding must end before
  // either object goes away.
  realtimeMouthListen_ = player->ListenMouth([this](float mouth) { OnMouthChanged(mouth); });
  if (face_) face_->CloseMouth();
  return true;
}

void OxuCharacterRuntime::UnbindRealtimeMouth() {
  if (realtimeMouth_ != nullptr) {
    OxuMouthSource* player = realtimeMouth_;
    // Cleared before the calls below, so that a callback re-entering this method finds nothing
    // bound and does not unbind twice.
    realtimeMouth_ = nullptr;
    player->StopListening(realtimeMouthListen_);
    player->Unbind();
  }
  realtimeMouthListen_ = 0;
  if (face_) face_->CloseMouth();
}

bool OxuCharacterRuntime::IsHostMouthBoundTo(const OxuMouthSource* player) const noexcept {
  return player != nullptr && player == realtimeMouth_;
}

void OxuCharacterRuntime::OnMouthChanged(float mouth) {
  // Only an exact zero acts at once; other values reach the face when LateUpdate reads Mouth().
  if (mouth == 0.0F && face_) face_->CloseMouth();
}

std::string OxuCharacterRuntime::BoundsDiagnostic() const {
  return boundsGuard_ ? boundsGuard_->Diagnostic() : std::string("BOUNDS_UNBOUND");
}
int OxuCharacterRuntime::BoundsExactBakesLastFrame() const { return boundsGuard_ ? boundsGuard_->LastExactBakes() : 0; }
int OxuCharacterRuntime::BoundsBroadAcceptedLastFrame() const {
  return boundsGuard_ ? boundsGuard_->LastBroadAccepted() : 0;
}
int OxuCharacterRuntime::BoundsVerticesCheckedLastFrame() const {
  return boundsGuard_ ? boundsGuard_->LastExactVertexChecks() : 0;
}
std::int64_t OxuCharacterRuntime::BoundsExactBakeCount() const { return boundsGuard_ ? boundsGuard_->ExactBakeCount() : 0; }
double OxuCharacterRuntime::BoundsCheckMicroseconds() const {
  return boundsGuard_ ? boundsGuard_->LastEvaluationMicroseconds() : 0.0;
}

void OxuCharacterRuntime::ResetPresentationCache() {
  presentedBody_.reset();
  presentedExpression_.reset();
  presentedTouch_ = {};
  hasPresented_ = false;
}

void OxuCharacterRuntime::ApplyPresentation() {
  // The turn-based reply and the realtime voice both speak through the same presentation.
  const bool speaking = (reply_ && reply_->Phase() == ReplyPhase::Playing) || (realtimeMouth_ != nullptr && realtimeMouth_->Speaking());
  const CharacterTouchReaction reaction = TouchReaction();
  const CharacterPresentationSelection selection =
      CharacterPresentation::Resolve(asset_.get(), PresentationPhase(), speaking, reaction);
  const CharacterTouchToken token = TouchToken();
  // The token tells a fresh touch from one still running. If tap A is followed by tap B with the
  // same motion id, B's new token restarts the motion, while further frames of B compare equal and
  // let it play on.
  const bool newTouch = reaction != CharacterTouchReaction::None && !(token == presentedTouch_);
  if (!hasPresented_ || presentedBody_ != selection.BodyMotionId || (selection.UsesTouchBody && newTouch)) {
    body_->Play(selection.BodyMotionId, selection.CrossFadeSeconds, selection.UsesTouchBody && newTouch);
    presentedBody_ = selection.BodyMotionId;
  }
  if (!hasPresented_ || presentedExpression_ != selection.ExpressionId) {
    face_->SetExpression(selection.ExpressionId ? std::string_view(*selection.ExpressionId) : std::string_view());
    presentedExpression_ = selection.ExpressionId;
  }
  hasPresented_ = true;
  presentedTouch_ = token;
}

void OxuCharacterRuntime::Update() {
  if (touch_) touch_->Tick(engine::Time::realtimeSinceStartupAsDouble());
  // A true result means the audio bound to the dialogue has to stop, and it does so before
  // listeners hear of the change.
  if (dialogue_ && dialogue_->Tick(engine::Time::unscaledDeltaTime())) {
    StopBoundAudio();
    Publish();
  }
}

void OxuCharacterRuntime::LateUpdate() {
  if (!visual_ || !face_ || !body_) return;
  // The animator sits on this same object, so an offset it left on the root is undone before
  // posing and measuring; the float movement is applied separately by TickFloat.
  PinIdentity(visual_->transform());
  ApplyPresentation();
  const float dt = engine::Time::unscaledDeltaTime();
  body_->Tick(dt);
  face_->Evaluate(Mouth(), dt);
  TickFloat(dt);
  // Runs after body, face and float so that it measures the pose drawn this frame. Without a guard
  // the model counts as not fitting and stays hidden.
  const bool fits = boundsGuard_ && boundsGuard_->Fits(petArea_);
  if (boundsAnimator_) {
    // Hidden renderers could let the animator cull itself and freeze the pose outside the area, so
    // it is forced to keep animating. The old mode is saved only on the first frame outside: if
    // frames 1 and 2 are outside and 3 is inside, frame 1 saves, 2 changes nothing and 3 restores.
    // Saving again in frame 2 would lose the original mode.
    if (!fits && !ownsBoundsCulling_) {
      previousBoundsCulling_ = boundsAnimator_->cullingMode();
      boundsAnimator_->set_cullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
      ownsBoundsCulling_ = true;
    } else if (fits && ownsBoundsCulling_) {
      boundsAnimator_->set_cullingMode(previousBoundsCulling_);
      ownsBoundsCulling_ = false;
    }
  }
  // Written every frame to every live renderer, inactive children included, so an enabled flag set
  // elsewhere lasts only until the next pass.
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->set_enabled(fits);
  }
  diagnostic_ = fits ? "READY_UNACCEPTED_ASSET" : "PET_AREA_BOUNDS_VIOLATION";
}

void OxuCharacterRuntime::Dispose() {
  // The body player and the guard work on the model, so they go before it is destroyed. Repeated
  // calls are harmless to the parts handled here, as each is checked or already empty.
  if (body_) body_->Dispose();
  body_.reset();
  if (boundsGuard_) boundsGuard_->Dispose();
  boundsGuard_.reset();
  // Needs boundsAnimator_, so it comes before that reference is cleared.
  if (ownsBoundsCulling_ && boundsAnimator_) boundsAnimator_->set_cullingMode(previousBoundsCulling_);
  ownsBoundsCulling_ = false;
  boundsAnimator_ = {};
  face_.reset();
  renderers_.clear();
  if (visual_) {
    // Deactivated first so that the model stops showing at once, whenever the engine carries out
    // the destruction.
    visual_->SetActive(false);
    engine::Object::Destroy(visual_);
  }
  visual_ = {};
  DestroyFloatRoot();
}

void OxuCharacterRuntime::Awake() { EnsureDialogueBindings(); }

void OxuCharacterRuntime::OnEnable() {
  EnsureDialogueBindings();
  // After a hosted disable the model still exists, so this changes nothing and "HOST_DISABLED"
  // stays until the next LateUpdate.
  if (asset_) Initialize(asset_);
}

void OxuCharacterRuntime::Start() {
  if (asset_) Initialize(asset_);
}

void OxuCharacterRuntime::OnDisable() {
  // Comes while face_ still exists, since unbinding also closes the mouth.
  UnbindRealtimeMouth();
  ResetPresentationCache();
  InterruptDialogue(DialogueCancellation::Disabled);
  DropDialogueBindings();
  if (reply_) reply_->CancelReply(reply_->Current());
  business_.CancelRecording(business_.Current());
  // Matters for the hosted model, which outlives the disable and would otherwise keep its last
  // face.
  if (face_) face_->Reset();
  if (preserveHostGraph_) {
    diagnostic_ = "HOST_DISABLED";
  } else {
    Dispose();
    diagnostic_ = "DISABLED";
  }
}

void OxuCharacterRuntime::OnDestroy() {
  DropDialogueBindings();
  // Releases the hosted graph that OnDisable kept; after a stand-alone disable there is little
  // left to do.
  Dispose();
}

void OxuCharacterRuntime::OnApplicationPause(bool paused) {
  applicationPaused_ = paused;
  // Only entering the pause interrupts; resuming does not restart the dialogue.
  if (paused) InterruptDialogue(DialogueCancellation::Interrupted);
}

void OxuCharacterRuntime::OnApplicationFocus(bool focused) {
  applicationFocused_ = focused;
  if (!focused) InterruptDialogue(DialogueCancellation::Interrupted);
}

bool OxuCharacterRuntime::InteractiveNow() const {
  // Pause and focus are tracked apart because they can end in either order: if the pause ends
  // while focus is still lost, this stays false until focus returns.
  return isActiveAndEnabled() && !applicationPaused_ && applicationFocused_;
}

}  // namespace oxu::pet
