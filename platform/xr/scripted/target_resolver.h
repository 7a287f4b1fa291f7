#pragma once
// TargetResolver: finds scene points that session keyframes name instead of a position
// ("button:recenter"). The app supplies resolvers (the workspace view knows where its buttons
// are); the player asks each in turn and refuses a key that none knows.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math/vector3.h"

namespace oxu::xr {

struct TargetPoint {
  engine::Vector3 position;  // world space
  // Unit normal out of the target's surface towards the user; a depth presses against it.
  engine::Vector3 normal{0.0F, 0.0F, -1.0F};
};

class TargetResolver {
 public:
  virtual ~TargetResolver() = default;
  // The target's current point, or nullopt when this resolver does not know the key.
  [[nodiscard]] virtual std::optional<TargetPoint> Resolve(std::string_view key) const = 0;
};

// Targets at fixed points, for tests and for scenes without a view.
class FixedTargetResolver final : public TargetResolver {
 public:
  void Set(std::string key, const TargetPoint& point) { points_[std::move(key)] = point; }
  [[nodiscard]] std::optional<TargetPoint> Resolve(std::string_view key) const override;

 private:
  std::map<std::string, TargetPoint, std::less<>> points_;
};

}  // namespace oxu::xr
