#pragma once
// Paths of objects inside the instantiated model. Bone paths are written from the model's own
// root ("OxuRoot/Skeleton/…") while the model root itself is the object they are looked up
// below, so a leading segment equal to the root's name is dropped; "." and "" name the root.
#include <string_view>

#include "platform/engine/core/transform.h"

namespace oxu::pet {

[[nodiscard]] engine::Ref<engine::Transform> FindBelowModelRoot(const engine::Ref<engine::Transform>& root, std::string_view path);

}  // namespace oxu::pet
