#pragma once
// Small rules the runtime's placement steps share: angle wrapping, transform poses and the change
// keys of observation rows.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"

namespace oxu::runtime_math {

// t = a − floor(a / 360)·360 clamped to 0..360, then t − 360 above 180.
[[nodiscard]] inline float WrapDegrees(float degrees) {
  float t = degrees - std::floor(degrees / 360.0F) * 360.0F;
  t = std::clamp(t, 0.0F, 360.0F);
  return t > 180.0F ? t - 360.0F : t;
}

// The world pose of a transform; the identity pose without one.
[[nodiscard]] inline engine::Pose PoseOf(const engine::Ref<engine::Transform>& transform) {
  if (!transform) return engine::Pose::identity;
  return {transform->position(), transform->rotation()};
}

// The parts joined with "|" into `key`, whose storage is reused from frame to frame.
inline void ChangeKey(std::string& key, std::initializer_list<std::string_view> parts) {
  key.clear();
  bool first = true;
  for (const auto part : parts) {
    if (!first) key.push_back('|');
    first = false;
    key.append(part);
  }
}

// `to` holds `from`; an engaged text is assigned over, so its storage is reused from frame to frame.
inline void AssignText(std::optional<std::string>& to, std::string_view from) {
  if (to) {
    to->assign(from);
  } else {
    to.emplace(from);
  }
}

// `to` holds `from` or nothing, as above.
inline void AssignTextOrNone(std::optional<std::string>& to, const std::optional<std::string_view>& from) {
  if (from) {
    AssignText(to, *from);
  } else {
    to.reset();
  }
}

// The angle between two head rotations in degrees: 2·acos(min(|q·r|, 1)), 0 when nearly equal.
[[nodiscard]] inline double HeadTurnDegrees(const engine::Quaternion& a, const engine::Quaternion& b) {
  const double dot = std::min(std::fabs(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                        static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w),
                              1.0);
  if (dot > 0.999999) return 0.0;
  return 2.0 * std::acos(dot) * 57.29578;
}

[[nodiscard]] inline std::string_view BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace oxu::runtime_math
