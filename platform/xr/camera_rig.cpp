#include "platform/xr/camera_rig.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/xr/rig_camera.h"

namespace oxu::xr {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

Ref<Transform> FindOrCreateChild(const Ref<Transform>& parent, const std::string& name, const Vector3& localPosition) {
  if (auto found = parent->Find(name)) return found;
  auto child = GameObject::Create(name);
  child->transform()->SetParent(parent, false);
  child->transform()->set_localPosition(localPosition);
  return child->transform();
}

void EnsureCamera(const Ref<Transform>& anchor, bool enabled) {
  if (anchor->GetComponent<RigCamera>()) return;
  auto camera = anchor->gameObject()->AddComponent<RigCamera>();
  camera->set_enabled(enabled);
}

}  // namespace

Ref<CameraRig> CameraRig::Create(std::string name) {
  auto object = GameObject::Create(std::move(name));
  auto rig = object->AddComponent<CameraRig>();
  rig->EnsureAnchors();
  return rig;
}

void CameraRig::EnsureAnchors() {
  if (trackingSpace_ && centerEye_ && leftEye_ && rightEye_ && leftHand_ && rightHand_) return;
  trackingSpace_ = FindOrCreateChild(transform(), "TrackingSpace", Vector3::zero);
  centerEye_ = FindOrCreateChild(trackingSpace_, "CenterEyeAnchor", Vector3::zero);
  leftEye_ = FindOrCreateChild(centerEye_, "LeftEyeAnchor", Vector3(-kEyeSeparationMetres / 2.0F, 0.0F, 0.0F));
  rightEye_ = FindOrCreateChild(centerEye_, "RightEyeAnchor", Vector3(kEyeSeparationMetres / 2.0F, 0.0F, 0.0F));
  leftHand_ = FindOrCreateChild(trackingSpace_, "LeftHandAnchor", Vector3::zero);
  rightHand_ = FindOrCreateChild(trackingSpace_, "RightHandAnchor", Vector3::zero);
  // One camera renders the centre view; the per-eye cameras exist but stay off, as in a
  // single-pass set-up.
  EnsureCamera(centerEye_, true);
  EnsureCamera(leftEye_, false);
  EnsureCamera(rightEye_, false);
}

void CameraRig::UpdateAnchors(const HeadState& head, const HandState& left, const HandState& right) {
  EnsureAnchors();
  if (head.positionTracked) centerEye_->set_localPosition(head.pose.position);
  if (head.orientationTracked) centerEye_->set_localRotation(head.pose.rotation);
  if (left.tracked) leftHand_->SetLocalPositionAndRotation(left.root.position, left.root.rotation);
  if (right.tracked) rightHand_->SetLocalPositionAndRotation(right.root.position, right.root.rotation);
}

}  // namespace oxu::xr
