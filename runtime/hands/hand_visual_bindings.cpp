#include "runtime/hands/hand_visual_bindings.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

// The look-up for an earlier binding of the same key is skipped while the list repeats the last
// one: as long as every entry so far was skipped or placed as last time, the bindings before the
// current place hold last time's keys, so an entry whose key still matches its old place finds
// what the look-up found then. The first entry that differs ends the shortcut for the rest.
void OxuHandVisualBindings::Build(const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& infos) {
  constexpr std::size_t Skipped = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t Unplaced = Skipped - 1;
  std::size_t count = 0;
  places_.resize(infos.size(), Unplaced);
  bool asLastTime = true;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const auto& info = infos[i];
    std::size_t& place = places_[i];
    if (!info || info->key.empty() || !info->surface) {
      asLastTime = asLastTime && place == Skipped;
      place = Skipped;
      continue;
    }
    const auto end = bindings_.begin() + static_cast<std::ptrdiff_t>(count);
    auto kept = end;
    const bool repeated =
        asLastTime && place <= count && place < bindings_.size() && bindings_[place].key == info->key;
    if (repeated) {
      kept = bindings_.begin() + static_cast<std::ptrdiff_t>(place);
    } else {
      asLastTime = false;
      kept = std::find_if(bindings_.begin(), end,
                          [&](const OxuHandSurfaceBinding& binding) { return binding.key == info->key; });
    }
    if (kept == end) {
      if (count == bindings_.size()) bindings_.emplace_back();
      kept = bindings_.begin() + static_cast<std::ptrdiff_t>(count++);
    } else if (kept->surface->gameObject()->activeInHierarchy() ||
               !info->surface->gameObject()->activeInHierarchy()) {
      // A later entry of a key replaces the kept one only when its object is active and the kept one's is not.
      place = static_cast<std::size_t>(kept - bindings_.begin());
      continue;
    }
    place = static_cast<std::size_t>(kept - bindings_.begin());
    if (!repeated) kept->key.assign(info->key);  // a repeated entry's place holds its key already
    kept->surface = info->surface;
    kept->region = info->region;
    kept->active = true;
  }
  bindings_.resize(count);
}

}  // namespace oxu
