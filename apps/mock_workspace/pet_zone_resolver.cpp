/*
 * Turns a "pet:" key into a point on the surface of one of the pet's contact zones and the
 * direction facing out of it. An unknown key, or a pet or anchor that is not there, gives nothing.
 */
#include "apps/mock_workspace/pet_zone_resolver.h"

#include "pet/rig/pet_rig.h"
#include "platform/engine/core/object.h"

namespace oxu {

std::optional<xr::TargetPoint> PetZoneResolver::Resolve(std::string_view key) const {
  if (!key.starts_with("pet:")) return std::nullopt;
  const std::string_view name = key.substr(4);
  float sideways = 0.0F;
  pet::PetZone zone = pet::PetZone::None;
  if (name == "head" || name == "head-left" || name == "head-right") {
    zone = pet::PetZone::Head;
    sideways = name == "head-left" ? -0.35F : name == "head-right" ? 0.35F : 0.0F;
  } else if (name == "cheek") {
    zone = pet::PetZone::Cheek;
  } else if (name == "belly") {
    zone = pet::PetZone::Belly;
  } else {
    return std::nullopt;
  }
  const auto rig = engine::Object::FindObjectOfType<pet::OxuPetRig>();
  const auto anchor = rig ? rig->Anchor(zone) : engine::Ref<engine::Transform>{};
  if (!anchor) return std::nullopt;
  const engine::Vector3 box = pet::OxuPetRig::ZoneBoxSize(zone) * rig->WorldScale();
  // The head is touched from above, cheek and belly from the front (the pet faces the user).
  const engine::Vector3 normal = zone == pet::PetZone::Head ? anchor->up() : anchor->forward();
  const float half = zone == pet::PetZone::Head ? box.y / 2 : box.z / 2;
  // Half the box along the normal leads from the anchor to the face, and sideways is a share of
  // the box's width. On a head box 0.2 wide, "pet:head-right" lands 0.07 along the anchor's right.
  return xr::TargetPoint{anchor->position() + normal * half + anchor->right() * (sideways * box.x), normal};
}

}  // namespace oxu
