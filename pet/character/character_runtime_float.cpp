// The character runtime's own float: a root between the anchor and the model that carries the
// float pose. The hosted pet leaves it disabled and floats through its rig instead.
#include <cmath>

#include "pet/character/character_runtime.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet {

// On success the envelope holds the bounds to store. Disabled settings that pass Validate succeed
// without the scale and area tests and keep the asset's plain motion bounds.
bool OxuCharacterRuntime::ValidateFloatSetup(const CharacterFloatSettings* settings, engine::Bounds& envelope,
                                             std::string& reason) const {
  envelope = asset_ ? asset_->approvedMotionBounds : engine::Bounds{};
  if (settings == nullptr) {
    reason = "FLOAT_SETTINGS_INVALID";
    return false;
  }
  if (!settings->Validate(reason)) return false;
  reason.clear();
  if (!settings->enabled) return true;
  const engine::Vector3 scale = transform()->lossyScale();
  for (const float axis : {scale.x, scale.y, scale.z}) {
    // A scale of 1.0005 passes and 1.002 is refused. The finite test is needed because a NaN would
    // make the tolerance comparison false and slip through.
    if (!std::isfinite(axis) || std::fabs(axis - 1.0F) > 0.001F) {
      reason = "FLOAT_REQUIRES_METRE_SCALE_ANCHOR";
      return false;
    }
  }
  // Widened before the area test, so the whole float travel has to fit and not just the model's
  // own motion.
  envelope = ConservativeFloatEnvelope(envelope, settings);
  if (!Contains(petArea_, envelope)) {
    reason = "FLOAT_MOTION_BOUNDS_EXCEED_PET_AREA";
    return false;
  }
  return true;
}

// Needs asset_ to be set, since its motion bounds are read whether or not the float is enabled.
void OxuCharacterRuntime::CreateFloatRoot() {
  floatRoot_ = engine::GameObject::Create("OxuFloatRoot");
  floatRoot_->transform()->SetParent(transform(), false);
  floatRoot_->transform()->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
  floatRoot_->transform()->set_localScale(engine::Vector3::one);
  floatMotion_ = std::make_unique<CharacterFloatMotion>(floatSettings_);
  floatEnvelope_ = floatSettings_.enabled ? ConservativeFloatEnvelope(asset_->approvedMotionBounds, &floatSettings_)
                                          : asset_->approvedMotionBounds;
  ApplyFloatPose();
}

void OxuCharacterRuntime::TickFloat(float elapsedRealSeconds) {
  // While paused or unfocused the motion time stands still, yet the pose is still written, so the
  // root holds its place and continues from there.
  if (!applicationPaused_ && applicationFocused_ && floatMotion_) floatMotion_->Advance(elapsedRealSeconds);
  ApplyFloatPose();
}

void OxuCharacterRuntime::ApplyFloatPose() {
  if (!floatRoot_) return;
  const CharacterFloatSample sample = FloatSample();
  const auto root = floatRoot_->transform();
  // The pose is written as absolute local values, so repeated calls do not add up and x and z stay
  // at zero.
  root->set_localPosition(engine::Vector3(0, static_cast<float>(sample.YMetres), 0));
  root->set_localRotation(engine::Quaternion::AngleAxis(static_cast<float>(sample.RollDegrees), engine::Vector3::forward));
  root->set_localScale(engine::Vector3::one);
  floatDiagnostic_ = FloatEnabled() ? "FLOAT_ACTIVE_CANDIDATE" : "FLOAT_DISABLED";
}

void OxuCharacterRuntime::DestroyFloatRoot() {
  if (floatRoot_) {
    floatRoot_->SetActive(false);
    engine::Object::Destroy(floatRoot_);
  }
  // With the reference cleared, ApplyFloatPose returns early until CreateFloatRoot runs again.
  floatRoot_ = {};
  floatMotion_.reset();
  floatDiagnostic_ = "FLOAT_DISABLED";
}

engine::Ref<engine::Transform> OxuCharacterRuntime::FloatRoot() const {
  return floatRoot_ ? floatRoot_->transform() : engine::Ref<engine::Transform>{};
}

bool OxuCharacterRuntime::ConfigureFloat(const CharacterFloatSettings* settings, std::string& reason) {
  if (!asset_) {
    reason = "FLOAT_ASSET_REQUIRED";
    return false;
  }
  engine::Bounds envelope;
  // Validation fills a local envelope, so refused settings leave the running float unchanged.
  if (!ValidateFloatSetup(settings, envelope, reason)) return false;
  // Read before the motion object is replaced; seeking the new one to this time lets the float
  // carry on instead of starting over.
  const double kept = FloatAuthoredTime();
  floatSettings_ = settings->Copy();
  floatMotion_ = std::make_unique<CharacterFloatMotion>(floatSettings_);
  floatMotion_->SeekAuthoredSeconds(kept);
  floatEnvelope_ = envelope;
  ApplyFloatPose();
  return true;
}

}  // namespace oxu::pet
