#pragma once
// JSON shapes of the engine's value types, as the engine's serialiser writes them: vectors as
// {"x","y"[,"z"]}, quaternions as {"x","y","z","w"}, colours as {"r","g","b","a"}.
#include <tuple>

#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::json {

template <>
struct RecordFields<engine::Vector2> {
  static constexpr auto Get() {
    return std::make_tuple(Field("x", &engine::Vector2::x), Field("y", &engine::Vector2::y));
  }
};

template <>
struct RecordFields<engine::Vector3> {
  static constexpr auto Get() {
    return std::make_tuple(Field("x", &engine::Vector3::x), Field("y", &engine::Vector3::y),
                           Field("z", &engine::Vector3::z));
  }
};

template <>
struct RecordFields<engine::Quaternion> {
  static constexpr auto Get() {
    return std::make_tuple(Field("x", &engine::Quaternion::x), Field("y", &engine::Quaternion::y),
                           Field("z", &engine::Quaternion::z), Field("w", &engine::Quaternion::w));
  }
};

template <>
struct RecordFields<engine::Color> {
  static constexpr auto Get() {
    return std::make_tuple(Field("r", &engine::Color::r), Field("g", &engine::Color::g),
                           Field("b", &engine::Color::b), Field("a", &engine::Color::a));
  }
};

}  // namespace oxu::json
