#include "platform/isdk/poke/poke_interactable.h"

#include <algorithm>

namespace oxu::isdk {

std::vector<PokeInteractable*>& PokeInteractable::registry() noexcept {
  static std::vector<PokeInteractable*> enabled;
  return enabled;
}

void PokeInteractable::OnEnable() {
  auto& list = registry();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void PokeInteractable::Unregister() noexcept { std::erase(registry(), this); }

}  // namespace oxu::isdk
