#include "platform/engine/ui/rect_transform.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"

namespace oxu::engine {
namespace {

RectTransform* RectOf(const Transform& node) {
  auto rect = node.gameObjectRaw().GetComponent<RectTransform>();
  return rect.get();
}

// This rect and the rects below it through an unbroken chain of rect transforms, parents first.
// The rectangles of a subtree with their anchored positions: a few inline, so resizing a panel
// with a handful of labels every frame does not allocate; larger subtrees spill to the heap.
class KeptRects {
 public:
  void Add(RectTransform& rect) {
    if (count_ < kInline) {
      inline_[count_] = {&rect, rect.anchoredPosition()};
    } else {
      spill_.push_back({&rect, rect.anchoredPosition()});
    }
    ++count_;
  }
  void Restore() const {
    for (std::size_t i = 0; i < count_; ++i) {
      const Entry& entry = i < kInline ? inline_[i] : spill_[i - kInline];
      entry.rect->set_anchoredPosition(entry.position);
    }
  }

 private:
  struct Entry {
    RectTransform* rect = nullptr;
    Vector2 position;
  };
  static constexpr std::size_t kInline = 16;
  std::array<Entry, kInline> inline_{};
  std::vector<Entry> spill_;
  std::size_t count_ = 0;
};

void CollectRects(RectTransform& from, KeptRects& into) {
  into.Add(from);
  const Transform& node = *from.transform();
  for (int i = 0; i < node.childCount(); ++i) {
    if (RectTransform* child = RectOf(node.ChildAt(i))) CollectRects(*child, into);
  }
}

}  // namespace

Ref<RectTransform> RectTransform::Of(const Ref<GameObject>& object) {
  if (!object) throw ArgumentNullException("gameObject");
  if (auto existing = object->GetComponent<RectTransform>()) return existing;
  return object->AddComponent<RectTransform>();
}

Ref<RectTransform> RectTransform::Create(std::string name, const Ref<Transform>& parent) {
  auto object = GameObject::Create(std::move(name));
  auto rect = object->AddComponent<RectTransform>();
  if (parent) object->transform()->SetParent(parent, false);
  return rect;
}

Ref<RectTransform> RectTransform::parentRectTransform() const { return ParentRectTransformKept(); }

const Ref<RectTransform>& RectTransform::ParentRectTransformKept() const {
  Transform* parent = transform()->ParentRaw();
  if (parent == nullptr) return detail::kMissingRef<RectTransform>;
  const GameObject& owner = parent->gameObjectRaw();
  if (lookedUpParent_.get() != parent || lookedUpRevision_ != owner.componentsRevision()) {
    lookedUpParent_ = parent->transform();
    lookedUpRevision_ = owner.componentsRevision();
    parentRectTransform_ = owner.GetComponent<RectTransform>();
  }
  return parentRectTransform_;
}

const RectTransform::KeptLayout& RectTransform::Layout() const {
  const std::uint64_t revision = Transform::GeometryRevision();
  if (layout_.revision != revision) {
    const RectTransform* parent = ParentRectTransformKept().get();
    layout_.parentRect = parent != nullptr ? parent->rect() : Rect::zero;
    const Vector2 size = Vector2::Scale(layout_.parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    layout_.rect = {-Vector2::Scale(pivot_, size), size};
    layout_.revision = revision;
  }
  return layout_;
}

Rect RectTransform::parentRect() const { return Layout().parentRect; }

Vector2 RectTransform::AnchorReference() const {
  const Rect parent = parentRect();
  const Vector2 lower = parent.min() + Vector2::Scale(anchorMin_, parent.size());
  const Vector2 upper = parent.min() + Vector2::Scale(anchorMax_, parent.size());
  return lower + Vector2::Scale(upper - lower, pivot_);
}

Rect RectTransform::rect() const { return Layout().rect; }

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = transform()->localPosition();
  return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::set_anchoredPosition(const Vector2& value) {
  const Vector2 position = AnchorReference() + value;
  const Vector3 local = transform()->localPosition();
  transform()->set_localPosition(Vector3(position.x, position.y, local.z));
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Vector2 planar = anchoredPosition();
  return {planar.x, planar.y, transform()->localPosition().z};
}

void RectTransform::set_anchoredPosition3D(const Vector3& value) {
  const Vector2 position = AnchorReference() + Vector2(value.x, value.y);
  transform()->set_localPosition(Vector3(position.x, position.y, value.z));
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::set_offsetMin(const Vector2& value) {
  const Vector2 offset = value - offsetMin();
  const Vector2 position = anchoredPosition();
  set_sizeDelta(sizeDelta_ - offset);
  set_anchoredPosition(position + Vector2::Scale(offset, Vector2::one - pivot_));
}

void RectTransform::set_offsetMax(const Vector2& value) {
  const Vector2 offset = value - offsetMax();
  const Vector2 position = anchoredPosition();
  set_sizeDelta(sizeDelta_ + offset);
  set_anchoredPosition(position + Vector2::Scale(offset, pivot_));
}

template <typename Change>
void RectTransform::ChangeLayout(Change&& change) {
  KeptRects kept;
  CollectRects(*this, kept);
  change();
  Transform::NoteGeometryChange();  // the rects below read this one's new rect while restoring
  kept.Restore();
  transform()->NoteChange();
}

void RectTransform::set_anchorMin(const Vector2& value) {
  ChangeLayout([&] { anchorMin_ = value; });
}

void RectTransform::set_anchorMax(const Vector2& value) {
  ChangeLayout([&] { anchorMax_ = value; });
}

void RectTransform::set_pivot(const Vector2& value) {
  ChangeLayout([&] { pivot_ = value; });
}

void RectTransform::set_sizeDelta(const Vector2& value) {
  if (value.Equals(sizeDelta_)) return;
  ChangeLayout([&] { sizeDelta_ = value; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 delta = sizeDelta_;
  delta[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
  set_sizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0.0F), Vector3(r.xMin(), r.yMax(), 0.0F), Vector3(r.xMax(), r.yMax(), 0.0F),
          Vector3(r.xMax(), r.yMin(), 0.0F)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  for (Vector3& corner : corners) corner = toWorld.MultiplyPoint3x4(corner);
  return corners;
}

}  // namespace oxu::engine
