#pragma once
// One ray surface. Every refresh makes new records, so a list obtained earlier stays as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

class RaySurfaceInfo {
 public:
  RaySurfaceInfo() = default;
  RaySurfaceInfo(const RaySurfaceInfo&) = default;
  RaySurfaceInfo& operator=(const RaySurfaceInfo&) = default;
  virtual ~RaySurfaceInfo() = default;

  // Back to a default record field by field, so a record rebuilt in place keeps its texts' storage.
  void Clear() {
    for (std::string* text : {&key, &identity, &sourceKey, &scrollLogical}) text->clear();
    surface = nullptr;
    region = engine::Rect();
    active = grabbable = clickable = slider = false;
    blocksRay = frontOnly = true;
    layer = priority = 0;
    revision = 0;
    scrollAxisWorld = engine::Vector3();
  }

  std::string key;
  std::string identity;      // what a ray result on this surface is stamped with
  std::string sourceKey;     // grabbable and clickable sources only; else empty
  std::string scrollLogical; // "content:" + identity, "picker:" + transaction or "background:list"
  engine::Ref<engine::RectTransform> surface;
  engine::Rect region;
  bool active = false;
  bool blocksRay = true;
  bool frontOnly = true;
  bool grabbable = false;
  bool clickable = false;
  bool slider = false;
  std::int32_t layer = 0;     // 0 workspace, 5..7 Safari picker, 10 settings
  std::int32_t priority = 0;  // tie-breaker among surfaces hit together
  std::uint64_t revision = 0;
  engine::Vector3 scrollAxisWorld;  // world direction of positive scroll; zero without a frame
};

using RaySurfaceInfoPtr = std::shared_ptr<const RaySurfaceInfo>;

}  // namespace oxu
