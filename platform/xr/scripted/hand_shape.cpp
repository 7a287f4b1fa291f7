#include "platform/xr/scripted/hand_shape.h"

namespace oxu::xr {

namespace {
struct NamedShape {
  std::string_view name;
  HandShape shape;
};

// Thumb, index, middle, ring, little.
constexpr NamedShape kShapes[] = {
    {"open", {{0.0F, 0.02F, 0.02F, 0.03F, 0.04F}, false}},
    {"fist", {{1.0F, 1.0F, 1.0F, 1.0F, 1.0F}, false}},
    {"point", {{1.0F, 0.0F, 1.0F, 1.0F, 1.0F}, false}},
    {"pinch", {{0.5F, 0.5F, 0.25F, 0.3F, 0.35F}, true}},
    {"relaxed", {{0.35F, 0.4F, 0.45F, 0.5F, 0.55F}, false}},
};
}  // namespace

std::optional<HandShape> HandShape::Named(std::string_view name) {
  for (const auto& entry : kShapes) {
    if (entry.name == name) return entry.shape;
  }
  return std::nullopt;
}

std::string HandShape::KnownNames() {
  std::string names;
  for (const auto& entry : kShapes) {
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  return names;
}

}  // namespace oxu::xr
