#pragma once
// Where a hand's rays meet a captured scroll target's select surface (its unbounded plane while
// scrolling is allowed on it), in world and in the target's local metres.
#include <cstdint>
#include <string>

#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

struct RayScrollProjection {
  bool valid = false;
  bool withinFinite = false;
  bool rawProjectionValid = false;
  bool activeCapturePointer = false;
  std::string sourceKey;
  std::string sourceIdentity;
  std::string sourceContext;
  std::string reason = "captured-scroll-source-not-current";
  std::uint64_t generation = 0;
  engine::Vector3 worldPoint;
  engine::Vector3 worldNormal;
  engine::Vector3 localPointMetres;
  engine::Vector3 rawWorldPoint;
  engine::Vector3 rawLocalPointMetres;
  engine::Ray actualPointerRay;
  engine::Ray rawPointerRay;
  engine::Vector3 actualPointerOrigin;
  engine::Vector3 actualPointerDirection;
  engine::Vector3 rawPointerOrigin;
  engine::Vector3 rawPointerDirection;
  std::int32_t frame = 0;
  std::int32_t dataVersion = 0;
};

}  // namespace oxu
