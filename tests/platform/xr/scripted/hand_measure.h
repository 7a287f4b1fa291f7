#pragma once
// Measures a skeleton the way the hand sampler reads it: finger chains from the layout's joint
// table, extension ratios, the palm, thumb spread, thumb wrap distance and inward travel.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/math/vector3.h"
#include "platform/xr/scripted/synthetic_hand.h"

namespace oxu::xr::testing {

struct HandMeasure {
  std::array<float, 5> extension{};
  engine::Vector3 palm;
  std::array<engine::Vector3, 5> tips{};
  float thumbIndexSpread = 0;
  float wrapDistance = 0;
  float inwardTravel = 0;
};

inline constexpr int kXrTable[5][4] = {{2, 3, 4, 5}, {7, 8, 9, 10}, {12, 13, 14, 15}, {17, 18, 19, 20}, {22, 23, 24, 25}};
inline constexpr int kLegacyTable[5][4] = {{3, 4, 5, 19}, {6, 7, 8, 20}, {9, 10, 11, 21}, {12, 13, 14, 22}, {16, 17, 18, 23}};

inline float SegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 ab = b - a;
  const float lengthSquared = ab.sqrMagnitude();
  if (lengthSquared <= 1e-8F) return engine::Vector3::Distance(p, a);
  const float t = std::clamp(engine::Vector3::Dot(p - a, ab) / lengthSquared, 0.0F, 1.0F);
  return engine::Vector3::Distance(p, a + ab * t);
}

inline HandMeasure Measure(const SyntheticHandFrame& frame, bool openXr) {
  HandMeasure m;
  std::array<std::array<engine::Vector3, 4>, 5> joints{};
  for (int f = 0; f < 5; ++f) {
    for (int j = 0; j < 4; ++j) {
      const int id = openXr ? kXrTable[f][j] : kLegacyTable[f][j];
      joints[f][j] = openXr ? frame.openXrJoints[id].position : frame.legacyBones[id].position;
    }
    const auto& c = joints[f];
    const float chain = engine::Vector3::Distance(c[0], c[1]) + engine::Vector3::Distance(c[1], c[2]) +
                        engine::Vector3::Distance(c[2], c[3]);
    m.extension[f] = engine::Vector3::Distance(c[0], c[3]) / chain;
    m.tips[f] = c[3];
  }
  const engine::Vector3 wrist = openXr ? frame.openXrJoints[1].position : frame.legacyBones[0].position;
  m.palm = openXr ? frame.openXrJoints[0].position : wrist + (joints[2][0] - wrist) * 0.65F;
  m.thumbIndexSpread = engine::Vector3::Distance(m.tips[0], m.tips[1]);
  const auto& t = joints[0];
  const auto& i = joints[1];
  const auto& mid = joints[2];
  m.wrapDistance = std::min(SegmentDistance(t[3], i[0], i[1]), SegmentDistance(t[3], i[1], i[2]));
  const engine::Vector3 knuckleCentre = (i[0] + mid[0]) * 0.5F;
  const engine::Vector3 n = (knuckleCentre - m.palm).normalized();
  engine::Vector3 axis = mid[0] - i[0];
  axis = axis - n * engine::Vector3::Dot(axis, n);
  m.inwardTravel = engine::Vector3::Dot(t[3] - t[1], axis.normalized());
  return m;
}

}  // namespace oxu::xr::testing
