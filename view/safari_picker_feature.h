#pragma once
// The Safari tab picker as the rest of the view sees it: whether a picker transaction is open,
// which tab keys it knows, which tab it previews, whether its panel hides a point and how its tab
// row scrolls. The picker itself is not built yet, so every query answers "none" and every
// delta is refused; the registry, the scroll viewports and the colours ask it instead of
// assuming the picker closed.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

class OxuSafariPickerFeature {
 public:
  // Id of the open transaction; none while no picker is shown.
  [[nodiscard]] std::optional<std::string> OpenTransaction() const { return std::nullopt; }
  // A "picker:" key of a tab that the open transaction shows.
  [[nodiscard]] bool IsKnownTab(std::string_view /*key*/) const { return false; }
  // Key of the tab card the picker previews (tinted in the registry's colours).
  [[nodiscard]] std::optional<std::string> PreviewedTabKey() const { return std::nullopt; }
  // The shown picker covers the point (so pages and cards behind it take no touch).
  [[nodiscard]] bool Occludes(const engine::Vector3& /*worldPoint*/) const { return false; }
  // The tab row as a scroll viewport for "picker:" + transaction keys.
  struct RowViewport {
    engine::Ref<engine::RectTransform> viewport;
    float contentExtent = 0.0F;  // local units
    float offset = 0.0F;         // local units
    std::string logicalKey;
  };
  [[nodiscard]] std::optional<RowViewport> TabRowViewport(std::string_view /*key*/) const { return std::nullopt; }
  // Browses the tab row by a scroll delta in metres; false when nothing moved.
  bool ApplyScrollDelta(std::string_view /*logicalKey*/, float /*deltaMetres*/) { return false; }
  // Stops any slide and hides the panel at once (the settings panel takes the space).
  void HideAtOnce() {}
};

}  // namespace oxu
