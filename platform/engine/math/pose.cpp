#include "platform/engine/math/pose.h"

#include <ostream>

namespace oxu::engine {

std::string Pose::ToString() const { return "(" + position.ToString() + ", " + rotation.ToString() + ")"; }

std::ostream& operator<<(std::ostream& out, const Pose& pose) {
  return out << '(' << pose.position << ", " << pose.rotation << ')';
}

}  // namespace oxu::engine
