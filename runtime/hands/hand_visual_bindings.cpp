#include "runtime/hands/hand_visual_bindings.h"

#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

// First every key's winning entry is chosen, then each binding is written once from its winner,
// so that a place taken and then given to a later entry of its key is compared with what it held
// before this build, not with the entry it held for a moment.
//
// The look-up for an earlier binding of the same key is skipped while the list repeats the last
// one: as long as every entry so far was skipped or placed as last time, the bindings before the
// current place hold last time's keys, so an entry whose key still matches its old place finds
// what the look-up found then. The first entry that differs ends the shortcut for the rest.
void OxuHandVisualBindings::Build(const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& infos) {
  constexpr std::size_t Skipped = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t Unplaced = Skipped - 1;
  std::size_t count = 0;
  places_.resize(infos.size(), Unplaced);
  winners_.resize(infos.size());
  bool asLastTime = true;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const auto& info = infos[i];
    std::size_t& place = places_[i];
    if (!info || info->key.empty() || !info->surface) {
      asLastTime = asLastTime && place == Skipped;
      place = Skipped;
      continue;
    }
    // Nothing is written before the end, so bindings_ holds last time's keys here.
    std::size_t kept = count;
    const bool repeated =
        asLastTime && place <= count && place < bindings_.size() && bindings_[place].key == info->key;
    if (repeated) {
      kept = place;
    } else {
      asLastTime = false;
      for (std::size_t q = 0; q < count; ++q) {
        if (infos[winners_[q].entry]->key == info->key) {
          kept = q;
          break;
        }
      }
    }
    place = kept;
    if (kept == count) {
      winners_[count++] = {i, repeated};
    } else if (!infos[winners_[kept].entry]->surface->gameObject()->activeInHierarchy() &&
               info->surface->gameObject()->activeInHierarchy()) {
      // A later entry of a key replaces the kept one only when its object is active and the kept
      // one's is not. The key stays, so whether the binding holds it already stays too.
      winners_[kept].entry = i;
    }
  }
  bool changed = count != bindings_.size();
  if (bindings_.size() < count) bindings_.resize(count);
  for (std::size_t p = 0; p < count; ++p) {
    const InteractionSurfaceInfo& info = *infos[winners_[p].entry];
    OxuHandSurfaceBinding& binding = bindings_[p];
    // Written only where it differs: an unchanged key keeps its storage, an unchanged handle its count.
    if (!winners_[p].sameKey && binding.key != info.key) {
      binding.key.assign(info.key);
      changed = true;
    }
    if (!(binding.surface == info.surface)) {
      binding.surface = info.surface;
      changed = true;
    }
    if (!(binding.region == info.region)) {
      binding.region = info.region;
      changed = true;
    }
    if (!binding.active) {
      binding.active = true;
      changed = true;
    }
  }
  bindings_.resize(count);
  if (changed) ++revision_;
}

void OxuHandVisualBindings::Clear() noexcept {
  if (bindings_.empty()) return;
  bindings_.clear();
  ++revision_;
}

}  // namespace oxu
