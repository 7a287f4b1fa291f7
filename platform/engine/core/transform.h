#pragma once
// Transform: position, rotation and scale of an object relative to its parent, and the
// hierarchy itself (parent, children in sibling order). World values are composed through the
// parent chain and kept until this transform or one of its ancestors changes (a local change or a
// reparenting marks the whole subtree), so reads are always current and cost one composition per
// change. Main thread only, as the engine's objects are.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() = default;

  [[nodiscard]] Vector3 localPosition() const noexcept { return localPosition_; }
  // A write of the value already held (bit for bit) is no change: nothing is marked, so the pose
  // a tracking source rewrites each frame for a hand held still keeps its readers' memos.
  void set_localPosition(const Vector3& value) noexcept {
    if (SameBits(localPosition_, value)) return;
    localPosition_ = value;
    Changed();
  }
  [[nodiscard]] Quaternion localRotation() const noexcept { return localRotation_; }
  void set_localRotation(const Quaternion& value) noexcept {
    if (SameBits(localRotation_, value)) return;
    localRotation_ = value;
    Changed();
  }
  [[nodiscard]] Vector3 localScale() const noexcept { return localScale_; }
  void set_localScale(const Vector3& value) noexcept {
    if (SameBits(localScale_, value)) return;
    localScale_ = value;
    Changed();
  }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& euler) { set_localRotation(Quaternion::Euler(euler)); }

  [[nodiscard]] Vector3 position() const { return hasWorldPosition_ ? worldPosition_ : ComposeWorldPosition(); }
  void set_position(const Vector3& value);
  [[nodiscard]] Quaternion rotation() const { return WorldRotation(); }
  void set_rotation(const Quaternion& value);
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& euler) { set_rotation(Quaternion::Euler(euler)); }
  // World scale as far as a scale vector can express it (exact without rotated non-uniform scale).
  [[nodiscard]] Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) noexcept;

  [[nodiscard]] Vector3 forward() const { return hasWorldForward_ ? worldForward_ : ComposeWorldForward(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right; }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up; }
  void set_forward(const Vector3& value) { set_rotation(Quaternion::LookRotation(value)); }
  void set_right(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::right, value)); }
  void set_up(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::up, value)); }

  [[nodiscard]] Matrix4x4 localToWorldMatrix() const { return WorldMatrix(); }
  [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return InverseWorldMatrix(); }
  [[nodiscard]] Vector3 TransformPoint(const Vector3& point) const { return WorldMatrix().MultiplyPoint3x4(point); }
  [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& point) const {
    return InverseWorldMatrix().MultiplyPoint3x4(point);
  }
  // Directions are rotated only; vectors are rotated and scaled.
  [[nodiscard]] Vector3 TransformDirection(const Vector3& direction) const { return WorldRotation() * direction; }
  [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& direction) const;
  [[nodiscard]] Vector3 TransformVector(const Vector3& vector) const;
  [[nodiscard]] Vector3 InverseTransformVector(const Vector3& vector) const;

  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);

  // Hierarchy.
  [[nodiscard]] Ref<Transform> parent() const;
  void set_parent(const Ref<Transform>& parent) { SetParent(parent, true); }
  // Moves this object under parent (null: a root), last among its siblings. With
  // worldPositionStays the world pose is kept and the local pose recomputed; otherwise the local
  // pose is kept. Activity changes run the lifecycle. Parenting under itself or a descendant
  // throws ArgumentException.
  void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
  [[nodiscard]] Ref<Transform> root() const;
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  // Throws ArgumentOutOfRangeException outside 0..childCount-1.
  [[nodiscard]] Ref<Transform> GetChild(int index) const;
  [[nodiscard]] int GetSiblingIndex() const noexcept;
  // Out-of-range indices clamp to the first or last place; roots keep their place.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A child by name, or a path of names below this transform ("Panel/Label"); inactive children
  // included. Null when any step is missing.
  [[nodiscard]] Ref<Transform> Find(std::string_view path) const;
  // Whether this transform is parent or one of its descendants (or parent itself).
  [[nodiscard]] bool IsChildOf(const Ref<Transform>& parent) const;
  void DetachChildren();

  // Advances on every change of any transform's local pose or parent and of any rect transform's
  // layout, so a reader of derived geometry can skip recomputing it while the scene stands still.
  // Writing a local pose bit-equal to the one held is not a change.
  [[nodiscard]] static std::uint64_t GeometryRevision() noexcept { return geometryRevision_; }
  static void NoteGeometryChange() noexcept { ++geometryRevision_; }
  // The geometry revision at this transform's own last change: its local pose or parent, or (noted
  // by their owners) its object's rectangle layout or components. A change of an ancestor does not
  // advance it, so geometry derived from a chain of transforms is current while the largest of
  // their revisions (ChainRevision) has not advanced.
  [[nodiscard]] std::uint64_t ChangeRevision() const noexcept { return changeRevision_; }
  void NoteChange() noexcept { changeRevision_ = ++geometryRevision_; }
  // The largest change revision from this transform up to its root. Every change of a revision or
  // a parent advances the geometry revision, so the walk's answer is kept while that stands.
  [[nodiscard]] std::uint64_t ChainRevision() const noexcept {
    return chainRevisionAt_ == geometryRevision_ ? chainRevision_ : ComposeChainRevision();
  }

  // Raw hierarchy access for the engine's own traversals.
  [[nodiscard]] Transform* ParentRaw() const noexcept { return parent_; }
  [[nodiscard]] Transform& ChildAt(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] GameObject& gameObjectRaw() const noexcept { return *owner_; }

 private:
  friend class World;
  friend class GameObject;

  template <class T>
  [[nodiscard]] static bool SameBits(const T& a, const T& b) noexcept {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  [[nodiscard]] bool IsDescendantOf(const Transform* ancestor) const noexcept;
  void Link(Transform* parent);
  void Unlink() noexcept;

  // Marks the world values of this transform and its subtree stale. A transform holds a world
  // value only while its parent holds one, so a stale transform's subtree is stale already.
  void Touch() noexcept {
    ++geometryRevision_;
    if (!stale_) TouchSubtree();
  }
  void TouchSubtree() noexcept;
  // An own change: the subtree is touched and this transform's change revision advanced.
  void Changed() noexcept {
    Touch();
    changeRevision_ = geometryRevision_;
  }
  // The kept world values, composed first when stale; the kept case inlines.
  [[nodiscard]] const Matrix4x4& WorldMatrix() const { return hasWorldMatrix_ ? worldMatrix_ : ComposeWorldMatrix(); }
  [[nodiscard]] const Matrix4x4& InverseWorldMatrix() const {
    return hasInverseWorldMatrix_ ? inverseWorldMatrix_ : ComposeInverseWorldMatrix();
  }
  [[nodiscard]] const Quaternion& WorldRotation() const {
    return hasWorldRotation_ ? worldRotation_ : ComposeWorldRotation();
  }
  const Matrix4x4& ComposeWorldMatrix() const;
  const Matrix4x4& ComposeInverseWorldMatrix() const;
  const Quaternion& ComposeWorldRotation() const;
  std::uint64_t ComposeChainRevision() const noexcept;
  // Surfaces read their plane's origin and normal many times a frame.
  const Vector3& ComposeWorldPosition() const;
  const Vector3& ComposeWorldForward() const;

  inline static std::uint64_t geometryRevision_ = 0;

  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  std::uint64_t changeRevision_ = 0;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  GameObject* owner_ = nullptr;

  // The world values last composed; each valid only with its flag, all stale together.
  mutable Matrix4x4 worldMatrix_;
  mutable Matrix4x4 inverseWorldMatrix_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldPosition_;
  mutable Vector3 worldForward_;
  mutable bool stale_ = true;
  mutable bool hasWorldMatrix_ = false;
  mutable bool hasInverseWorldMatrix_ = false;
  mutable bool hasWorldRotation_ = false;
  mutable bool hasWorldPosition_ = false;
  mutable bool hasWorldForward_ = false;
  // The lossy scale as last computed, with the geometry revision it holds for.
  mutable Vector3 lossyScale_;
  mutable std::uint64_t lossyScaleRevision_ = ~std::uint64_t{0};
  // The chain revision as last walked, with the geometry revision it holds for.
  mutable std::uint64_t chainRevision_ = 0;
  mutable std::uint64_t chainRevisionAt_ = ~std::uint64_t{0};
};

}  // namespace oxu::engine
