#pragma once
// Session targets on the pet: "pet:head", "pet:cheek" and "pet:belly" name the outer face of that
// contact zone's box (the top of the head, the front of cheek and belly), with its normal; and
// "pet:head-left" / "pet:head-right" two points on top of the head 0.35 of its width either side,
// for strokes. The pet is looked up each time, so targets follow its float.
#include "platform/xr/scripted/target_resolver.h"

namespace oxu {

class PetZoneResolver final : public xr::TargetResolver {
 public:
  [[nodiscard]] std::optional<xr::TargetPoint> Resolve(std::string_view key) const override;
};

}  // namespace oxu
