#pragma once
// Axis-aligned 2D rectangle (x, y = its minimum corner). Containment is half-open: the minimum
// edges are inside, the maximum edges are not.
#include <iosfwd>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height) : x_(x), y_(y), width_(width), height_(height) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x_(position.x), y_(position.y), width_(size.x), height_(size.y) {}

  static const Rect zero;
  [[nodiscard]] static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  [[nodiscard]] float x() const { return x_; }
  [[nodiscard]] float y() const { return y_; }
  [[nodiscard]] float width() const { return width_; }
  [[nodiscard]] float height() const { return height_; }
  void set_x(float value) { x_ = value; }
  void set_y(float value) { y_ = value; }
  void set_width(float value) { width_ = value; }
  void set_height(float value) { height_ = value; }

  [[nodiscard]] Vector2 position() const { return {x_, y_}; }
  [[nodiscard]] Vector2 size() const { return {width_, height_}; }
  [[nodiscard]] Vector2 center() const { return {x_ + width_ / 2.0F, y_ + height_ / 2.0F}; }
  [[nodiscard]] Vector2 min() const { return {xMin(), yMin()}; }
  [[nodiscard]] Vector2 max() const { return {xMax(), yMax()}; }
  void set_position(const Vector2& value) { x_ = value.x; y_ = value.y; }
  void set_size(const Vector2& value) { width_ = value.x; height_ = value.y; }
  // Moves the rectangle so that its centre lands on value; the size is kept.
  void set_center(const Vector2& value) { x_ = value.x - width_ / 2.0F; y_ = value.y - height_ / 2.0F; }

  [[nodiscard]] float xMin() const { return x_; }
  [[nodiscard]] float yMin() const { return y_; }
  [[nodiscard]] float xMax() const { return width_ + x_; }
  [[nodiscard]] float yMax() const { return height_ + y_; }
  // Setting one edge keeps the opposite edge where it was.
  void set_xMin(float value) { const float oldMax = xMax(); x_ = value; width_ = oldMax - x_; }
  void set_yMin(float value) { const float oldMax = yMax(); y_ = value; height_ = oldMax - y_; }
  void set_xMax(float value) { width_ = value - x_; }
  void set_yMax(float value) { height_ = value - y_; }
  void Set(float x, float y, float width, float height) { *this = Rect(x, y, width, height); }

  // Half-open: xMin <= p.x < xMax and yMin <= p.y < yMax. With allowInverse a negative width or
  // height also counts, covering (xMax, xMin] (and likewise for y).
  [[nodiscard]] bool Contains(const Vector2& point) const;
  [[nodiscard]] bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }
  [[nodiscard]] bool Contains(const Vector3& point, bool allowInverse) const;
  // True when the interiors intersect; rectangles that only share an edge do not overlap.
  [[nodiscard]] bool Overlaps(const Rect& other) const;
  [[nodiscard]] bool Overlaps(const Rect& other, bool allowInverse) const;

  // (0,0) at the minimum corner, (1,1) at the maximum; PointToNormalized clamps to 0..1.
  [[nodiscard]] static Vector2 NormalizedToPoint(const Rect& rectangle, const Vector2& normalizedRectCoordinates);
  [[nodiscard]] static Vector2 PointToNormalized(const Rect& rectangle, const Vector2& point);

  [[nodiscard]] std::string ToString() const;  // "(x:1.00, y:2.00, width:3.00, height:4.00)"

  // Exact comparison of the four values.
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x_ == b.x_ && a.y_ == b.y_ && a.width_ == b.width_ && a.height_ == b.height_;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

 private:
  [[nodiscard]] Rect OrderMinMax() const;

  float x_ = 0.0F;
  float y_ = 0.0F;
  float width_ = 0.0F;
  float height_ = 0.0F;
};

inline constexpr Rect Rect::zero{0.0F, 0.0F, 0.0F, 0.0F};

std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace oxu::engine
