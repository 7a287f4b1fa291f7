#include "platform/engine/math/ray.h"

#include <ostream>

namespace oxu::engine {

std::string Ray::ToString() const { return "Origin: " + origin_.ToString() + ", Dir: " + direction_.ToString(); }

std::ostream& operator<<(std::ostream& out, const Ray& ray) {
  return out << "Origin: " << ray.origin() << ", Dir: " << ray.direction();
}

}  // namespace oxu::engine
