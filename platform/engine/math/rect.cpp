#include "platform/engine/math/rect.h"

#include <iomanip>
#include <ostream>
#include <sstream>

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
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << "(x:" << x_ << ", y:" << y_ << ", width:" << width_
      << ", height:" << height_ << ')';
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << r.ToString(); }

}  // namespace oxu::engine
