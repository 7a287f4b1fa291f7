#pragma once
// RectTransform: the rectangle layout of a UI object. It rides on the object's Transform (which
// keeps position, rotation, scale and the hierarchy) and adds anchors, pivot, anchored position and
// size delta, with the rect computed from the parent's rect. Computed rects are kept until the
// geometry revision advances (any pose, parent, layout or component change), so a scene that stands
// still reads them without walking up the parents.
//
// The anchored position is derived from the Transform's local position, so code that moves the
// Transform directly and code that sets anchoredPosition agree. When a rect's size, anchors or pivot
// change, the children keep their anchored positions, as in the engine.
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

class RectTransform final : public Cloneable<RectTransform, Component> {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // The object's rect transform, added when it has none yet. Throws ArgumentNullException for a
  // missing object.
  static Ref<RectTransform> Of(const Ref<GameObject>& object);
  // A new object with a rect transform; under parent (local pose kept) when one is given.
  static Ref<RectTransform> Create(std::string name, const Ref<Transform>& parent = nullptr);

  [[nodiscard]] Vector2 anchorMin() const noexcept { return anchorMin_; }
  void set_anchorMin(const Vector2& value);
  [[nodiscard]] Vector2 anchorMax() const noexcept { return anchorMax_; }
  void set_anchorMax(const Vector2& value);
  [[nodiscard]] Vector2 pivot() const noexcept { return pivot_; }
  void set_pivot(const Vector2& value);
  [[nodiscard]] Vector2 sizeDelta() const noexcept { return sizeDelta_; }
  void set_sizeDelta(const Vector2& value);

  // Position of the pivot relative to the anchors' reference point (the anchors blended by the
  // pivot), in the parent's units.
  [[nodiscard]] Vector2 anchoredPosition() const;
  void set_anchoredPosition(const Vector2& value);
  [[nodiscard]] Vector3 anchoredPosition3D() const;
  void set_anchoredPosition3D(const Vector3& value);
  // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
  [[nodiscard]] Vector2 offsetMin() const;
  void set_offsetMin(const Vector2& value);
  [[nodiscard]] Vector2 offsetMax() const;
  void set_offsetMax(const Vector2& value);

  // The rectangle in this object's local units, relative to its pivot.
  [[nodiscard]] Rect rect() const;
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Corners in the engine's order: bottom-left, top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
  [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;
  void GetLocalCorners(std::array<Vector3, 4>& corners) const { corners = GetLocalCorners(); }
  void GetWorldCorners(std::array<Vector3, 4>& corners) const { corners = GetWorldCorners(); }

  // The rect of the parent object (zero at the origin when the parent has no rect transform or
  // there is no parent).
  [[nodiscard]] Rect parentRect() const;
  [[nodiscard]] Ref<RectTransform> parentRectTransform() const;

  // The Transform's operations most UI code uses, forwarded.
  [[nodiscard]] Vector3 localPosition() const { return transform()->localPosition(); }
  void set_localPosition(const Vector3& value) { transform()->set_localPosition(value); }
  [[nodiscard]] Quaternion localRotation() const { return transform()->localRotation(); }
  void set_localRotation(const Quaternion& value) { transform()->set_localRotation(value); }
  [[nodiscard]] Vector3 localScale() const { return transform()->localScale(); }
  void set_localScale(const Vector3& value) { transform()->set_localScale(value); }
  [[nodiscard]] Vector3 position() const { return transform()->position(); }
  void set_position(const Vector3& value) { transform()->set_position(value); }
  [[nodiscard]] Quaternion rotation() const { return transform()->rotation(); }
  void set_rotation(const Quaternion& value) { transform()->set_rotation(value); }
  [[nodiscard]] Vector3 lossyScale() const { return transform()->lossyScale(); }
  [[nodiscard]] Vector3 TransformPoint(const Vector3& point) const { return transform()->TransformPoint(point); }
  [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& point) const {
    return transform()->InverseTransformPoint(point);
  }
  void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true) {
    transform()->SetParent(parent, worldPositionStays);
  }
  void SetParent(const Ref<RectTransform>& parent, bool worldPositionStays = true) {
    SetParent(parent ? parent->transform() : Ref<Transform>{}, worldPositionStays);
  }

 private:
  // Runs a change of this rect's layout inputs while this rect and every rect below it keep their
  // anchored positions.
  template <typename Change>
  void ChangeLayout(Change&& change);
  [[nodiscard]] Vector2 AnchorReference() const;
  // The parent's rect transform, looked up again only when the parent or its components change.
  [[nodiscard]] const Ref<RectTransform>& ParentRectTransformKept() const;

  // The parent's rect and this rect as last computed, with the geometry revision they hold for.
  // A copy starts without them.
  struct KeptLayout {
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    KeptLayout() = default;
    KeptLayout(const KeptLayout& /*other*/) noexcept {}
    KeptLayout& operator=(const KeptLayout& /*other*/) noexcept {
      revision = kNone;
      return *this;
    }
    ~KeptLayout() = default;
    std::uint64_t revision = kNone;
    Rect parentRect;
    Rect rect;
  };
  [[nodiscard]] const KeptLayout& Layout() const;

  Vector2 anchorMin_{0.5F, 0.5F};
  Vector2 anchorMax_{0.5F, 0.5F};
  Vector2 pivot_{0.5F, 0.5F};
  Vector2 sizeDelta_{100.0F, 100.0F};
  // The parent's rectangle transform as last looked up, with the parent and the revision of its
  // components it was looked up in.
  mutable Ref<Transform> lookedUpParent_;
  mutable std::uint64_t lookedUpRevision_ = 0;
  mutable Ref<RectTransform> parentRectTransform_;
  mutable KeptLayout layout_;
};

}  // namespace oxu::engine
