#include "platform/engine/math/rect.h"

#include <ostream>

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {

bool Rect::Contains(const Vector2& point) const {
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

namespace {
// Half-open along one axis; a negative extent keeps its own minimum edge (x/y) inclusive, so an
// inverted rectangle covers (max, min].
bool WithinSpan(float value, float start, float extent) {
  if (extent < 0.0F) return value <= start && value > start + extent;
  return value >= start && value < start + extent;
}
}  // namespace

bool Rect::Contains(const Vector3& point, bool allowInverse) const {
  if (!allowInverse) return Contains(point);
  return WithinSpan(point.x, x_, width_) && WithinSpan(point.y, y_, height_);
}

bool Rect::Overlaps(const Rect& other) const {
  return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  if (!allowInverse) return Overlaps(other);
  return OrderMinMax().Overlaps(other.OrderMinMax());
}

Rect Rect::OrderMinMax() const {
  Rect r = *this;
  if (r.xMin() > r.xMax()) {
    const float temp = r.xMin();
    r.set_xMin(r.xMax());
    r.set_xMax(temp);
  }
  if (r.yMin() > r.yMax()) {
    const float temp = r.yMin();
    r.set_yMin(r.yMax());
    r.set_yMax(temp);
  }
  return r;
}

Vector2 Rect::NormalizedToPoint(const Rect& rectangle, const Vector2& normalizedRectCoordinates) {
  return {Mathf::Lerp(rectangle.xMin(), rectangle.xMax(), normalizedRectCoordinates.x),
          Mathf::Lerp(rectangle.yMin(), rectangle.yMax(), normalizedRectCoordinates.y)};
}

Vector2 Rect::PointToNormalized(const Rect& rectangle, const Vector2& point) {
  return {Mathf::InverseLerp(rectangle.xMin(), rectangle.xMax(), point.x),
          Mathf::InverseLerp(rectangle.yMin(), rectangle.yMax(), point.y)};
}

std::string Rect::ToString() const {
  using detail::FormatFixed;
  return "(x:" + FormatFixed(x_, 2) + ", y:" + FormatFixed(y_, 2) + ", width:" + FormatFixed(width_, 2) +
         ", height:" + FormatFixed(height_, 2) + ")";
}

std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << r.ToString(); }

}  // namespace oxu::engine
