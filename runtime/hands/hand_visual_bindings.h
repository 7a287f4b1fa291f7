#pragma once
// The view's touch list as the hand display limiter is given it: one binding per key in list
// order, a later entry of a key taking an earlier one's place only when its object is active and
// the earlier one's is not. Rebuilt in place, so that the keys keep their storage from one
// rebinding to the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/hands/hand_surface_binding.h"
#include "view/surfaces/interaction_surface_info.h"

namespace oxu {

class OxuHandVisualBindings {
 public:
  void Build(const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& infos);
  // No touch list at all: no bindings.
  void Clear() noexcept;
  [[nodiscard]] const std::vector<OxuHandSurfaceBinding>& Bindings() const noexcept { return bindings_; }
  // Advances whenever a build or a clear leaves bindings that differ from the ones before it (key,
  // rectangle, region or flag at any place, or their number), so a holder compares stamps instead
  // of keeping a copy.
  [[nodiscard]] std::uint64_t Revision() const noexcept { return revision_; }

 private:
  std::vector<OxuHandSurfaceBinding> bindings_;
  // By position in the touch list: the binding each entry went to last time (see Build).
  std::vector<std::size_t> places_;
  // By binding: the touch list entry that holds it in the current build, and whether the binding
  // was found holding that entry's key already.
  struct Winner {
    std::size_t entry = 0;
    bool sameKey = false;
  };
  std::vector<Winner> winners_;
  std::uint64_t revision_ = 0;
};

}  // namespace oxu
