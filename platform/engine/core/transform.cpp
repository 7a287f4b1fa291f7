#include "platform/engine/core/transform.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace oxu::engine {
namespace {

float SafeRatio(float value, float divisor, float fallback) { return divisor != 0.0F ? value / divisor : fallback; }

}  // namespace

void Transform::TouchSubtree() noexcept {
  stale_ = true;
  hasWorldMatrix_ = hasInverseWorldMatrix_ = hasWorldRotation_ = hasWorldPosition_ = hasWorldForward_ = false;
  for (Transform* child : children_) child->Touch();
}

std::uint64_t Transform::ComposeChainRevision() const noexcept {
  std::uint64_t revision = 0;
  for (const Transform* node = this; node != nullptr; node = node->parent_) {
    revision = std::max(revision, node->changeRevision_);
  }
  chainRevision_ = revision;
  chainRevisionAt_ = geometryRevision_;
  return revision;
}

const Matrix4x4& Transform::ComposeWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  worldMatrix_ = parent_ != nullptr ? parent_->WorldMatrix() * local : local;
  hasWorldMatrix_ = true;
  stale_ = false;
  return worldMatrix_;
}

const Matrix4x4& Transform::ComposeInverseWorldMatrix() const {
  inverseWorldMatrix_ = WorldMatrix().inverse();
  hasInverseWorldMatrix_ = true;
  return inverseWorldMatrix_;
}

const Quaternion& Transform::ComposeWorldRotation() const {
  worldRotation_ = parent_ != nullptr ? parent_->WorldRotation() * localRotation_ : localRotation_;
  hasWorldRotation_ = true;
  stale_ = false;
  return worldRotation_;
}

const Vector3& Transform::ComposeWorldPosition() const {
  worldPosition_ = parent_ != nullptr ? parent_->WorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
  hasWorldPosition_ = true;
  // Held now, so the next change of this transform or an ancestor has to clear it.
  stale_ = false;
  return worldPosition_;
}

const Vector3& Transform::ComposeWorldForward() const {
  worldForward_ = WorldRotation() * Vector3::forward;
  hasWorldForward_ = true;
  return worldForward_;
}

void Transform::set_position(const Vector3& value) {
  set_localPosition(parent_ != nullptr ? parent_->InverseTransformPoint(value) : value);
}

void Transform::set_rotation(const Quaternion& value) {
  set_localRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->WorldRotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
  // Read many times a frame for the same still transforms: kept until any geometry changes.
  if (lossyScaleRevision_ == geometryRevision_) return lossyScale_;
  // The diagonal of the world rotation's inverse applied to the world matrix: exactly the
  // product of the scales for aligned hierarchies, the engine's approximation otherwise.
  const Matrix4x4& world = WorldMatrix();
  const Quaternion& turn = WorldRotation();
  const auto column = [&](int i) {
    const Vector4 c = world.GetColumn(i);
    return Vector3(c.x, c.y, c.z);
  };
  lossyScale_ = {Vector3::Dot(turn * Vector3::right, column(0)), Vector3::Dot(turn * Vector3::up, column(1)),
                 Vector3::Dot(turn * Vector3::forward, column(2))};
  lossyScaleRevision_ = geometryRevision_;
  return lossyScale_;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  // Both local values as set_position and set_rotation find them (this transform's own change
  // does not move its parent), then one change for the two.
  if (parent_ == nullptr) {
    SetLocalPositionAndRotation(position, rotation);
    return;
  }
  SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                              Quaternion::Inverse(parent_->WorldRotation()) * rotation);
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) noexcept {
  if (SameBits(localPosition_, position) && SameBits(localRotation_, rotation)) return;
  localPosition_ = position;
  localRotation_ = rotation;
  Changed();
}


Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return Quaternion::Inverse(WorldRotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const { return WorldMatrix().MultiplyVector(vector); }

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  return InverseWorldMatrix().MultiplyVector(vector);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    set_localRotation(localRotation_ * turn);
  } else {
    const Quaternion world = rotation();
    set_rotation(turn * world);
  }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 direction = worldPosition - position();
  if (direction.sqrMagnitude() == 0.0F) return;
  set_rotation(Quaternion::LookRotation(direction, worldUp));
}

Ref<Transform> Transform::parent() const { return parent_ != nullptr ? parent_->transform() : Ref<Transform>{}; }

Ref<Transform> Transform::root() const {
  const Transform* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return RefTo(const_cast<Transform*>(node));
}

bool Transform::IsDescendantOf(const Transform* ancestor) const noexcept {
  for (const Transform* node = this; node != nullptr; node = node->parent_) {
    if (node == ancestor) return true;
  }
  return false;
}

bool Transform::IsChildOf(const Ref<Transform>& parent) const {
  const Transform* ancestor = parent.get();
  return ancestor != nullptr && IsDescendantOf(ancestor);
}

void Transform::Link(Transform* parent) {
  parent_ = parent;
  if (parent != nullptr) parent->children_.push_back(this);
  GameObject::NoteHierarchyChange();
  Changed();
}

void Transform::Unlink() noexcept {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = nullptr;
  GameObject::NoteHierarchyChange();
  Changed();
}

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
  Transform* target = parent.get();
  if (target == parent_) return;
  if (target != nullptr && target->IsDescendantOf(this)) {
    throw ArgumentException("Cannot make '" + name() + "' a child of itself or of its own descendant");
  }
  if (target != nullptr && target->owner_ != nullptr && target->owner_->destroying_) {
    throw ObjectDisposedException("GAME_OBJECT_DESTROYED");
  }
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  Unlink();
  Link(target);
  if (worldPositionStays) {
    set_position(worldPosition);
    set_rotation(worldRotation);
    if (target != nullptr) {
      const Vector3 parentScale = target->lossyScale();
      set_localScale({SafeRatio(worldScale.x, parentScale.x, localScale_.x),
                      SafeRatio(worldScale.y, parentScale.y, localScale_.y),
                      SafeRatio(worldScale.z, parentScale.z, localScale_.z)});
    } else {
      set_localScale(worldScale);
    }
  }
  if (owner_ != nullptr) owner_->world_->RefreshActivity(*owner_);
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw ArgumentOutOfRangeException("Transform child out of bounds");
  return RefTo(children_[static_cast<std::size_t>(index)]);
}

int Transform::GetSiblingIndex() const noexcept {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  const int place = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + place, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

Ref<Transform> Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty() && node != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : node->children_) {
      if (child->owner_ != nullptr && child->owner_->name() == part) {
        next = child;
        break;
      }
    }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node == this ? Ref<Transform>{} : RefTo(const_cast<Transform*>(node));
}

void Transform::DetachChildren() {
  const auto children = children_;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

}  // namespace oxu::engine
