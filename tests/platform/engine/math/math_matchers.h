#pragma once
// Tolerance checks for math values in tests.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine::testing {

MATCHER_P2(NearVector, expected, tolerance, "within " + ::testing::PrintToString(tolerance) + " of " +
                                                ::testing::PrintToString(expected)) {
  return std::fabs(arg.x - expected.x) <= tolerance && std::fabs(arg.y - expected.y) <= tolerance &&
         std::fabs(arg.z - expected.z) <= tolerance;
}

// Same rotation (q and -q alike), within tolerance degrees.
MATCHER_P2(SameRotation, expected, toleranceDegrees, "the rotation " + ::testing::PrintToString(expected)) {
  const auto dot4 = [](const Quaternion& p, const Quaternion& q) {
    return static_cast<double>(p.x) * q.x + static_cast<double>(p.y) * q.y + static_cast<double>(p.z) * q.z +
           static_cast<double>(p.w) * q.w;
  };
  const double dot = std::fabs(dot4(arg, expected)) / std::sqrt(dot4(arg, arg) * dot4(expected, expected));
  const double degrees = 2.0 * std::acos(std::fmin(dot, 1.0)) * 180.0 / 3.14159265358979323846;
  *result_listener << "off by " << degrees << " degrees";
  return degrees <= toleranceDegrees;
}

}  // namespace oxu::engine::testing
