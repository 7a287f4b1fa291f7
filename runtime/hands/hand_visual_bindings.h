#pragma once
// The view's touch list as the hand display limiter is given it: one binding per key in list
// order, a later entry of a key taking an earlier one's place only when its object is active and
// the earlier one's is not. Rebuilt in place, so that the keys keep their storage from one
// rebinding to the next.
#include <cstddef>
#include <memory>
#include <vector>

#include "view/hands/hand_surface_binding.h"
#include "view/surfaces/interaction_surface_info.h"

namespace oxu {

class OxuHandVisualBindings {
 public:
  void Build(const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& infos);
  // No touch list at all: no bindings.
  void Clear() noexcept { bindings_.clear(); }
  [[nodiscard]] const std::vector<OxuHandSurfaceBinding>& Bindings() const noexcept { return bindings_; }

 private:
  std::vector<OxuHandSurfaceBinding> bindings_;
  // By position in the touch list: the binding each entry went to last time (see Build).
  std::vector<std::size_t> places_;
};

}  // namespace oxu
