#pragma once
// The closest point of triangle abc to p and its barycentric weights: the region test of Ericson,
// Real-Time Collision Detection (5.1.5). The visible surface's answers are made of its arithmetic,
// so anything that checks them to the bit uses it too.
#include "platform/engine/math/vector3.h"

namespace oxu::pet {

inline engine::Vector3 ClosestPointOnTriangle(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b,
                                              const engine::Vector3& c, engine::Vector3& bary) {
  using engine::Vector3;
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0.0F && d2 <= 0.0F) {
    bary = {1, 0, 0};
    return a;
  }
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0.0F && d4 <= d3) {
    bary = {0, 1, 0};
    return b;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0F && d1 >= 0.0F && d3 <= 0.0F) {
    const float v = d1 / (d1 - d3);
    bary = {1 - v, v, 0};
    return a + ab * v;
  }
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0.0F && d5 <= d6) {
    bary = {0, 0, 1};
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0F && d2 >= 0.0F && d6 <= 0.0F) {
    const float w = d2 / (d2 - d6);
    bary = {1 - w, 0, w};
    return a + ac * w;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0F && (d4 - d3) >= 0.0F && (d5 - d6) >= 0.0F) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    bary = {0, 1 - w, w};
    return b + (c - b) * w;
  }
  const float denominator = 1.0F / (va + vb + vc);
  const float v = vb * denominator, w = vc * denominator;
  bary = {1 - v - w, v, w};
  return a + ab * v + ac * w;
}

}  // namespace oxu::pet
