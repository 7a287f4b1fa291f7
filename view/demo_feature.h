#pragma once
// Demo mode as the rest of the view sees it: the demo document shown on a page panel replaces the
// panel's own text frame for scrolling. Demo content is not built yet, so no panel shows one.
#include <optional>

#include "platform/engine/core/ref.h"
#include "view/surface.h"

namespace oxu {

class OxuDemoFeature {
 public:
  struct Document {
    engine::Ref<engine::RectTransform> viewport;
    float contentHeight = 0.0F;  // local units
  };
  // The active demo document of a page panel; none outside demo mode.
  [[nodiscard]] std::optional<Document> ActiveDocument(const SurfacePtr& /*panel*/) const { return std::nullopt; }
};

}  // namespace oxu
