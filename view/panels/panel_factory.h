#pragma once
// The small factory every build step of the view uses: world-space panels, child rectangles,
// labels, buttons, icon shapes and page panels. Rectangles are (xMin, yMin, width, height) in the
// parent's canvas units about its centre. The factory keeps no state of its own: it writes into
// the view's shared fields (buttons into buttonSurfaces, page panels into sourceSurfaces), so the
// view can make one wherever it builds.
#include <optional>
#include <string>

#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuPanelFactory {
 public:
  using View = OxuMockWorkspaceView;
  using RectRef = View::RectRef;
  using TextRef = View::TextRef;
  using Color = engine::Color;

  static constexpr Color LabelColor{0.93F, 0.97F, 1.0F, 1.0F};
  static constexpr Color ButtonColor{0.14F, 0.20F, 0.25F, 0.95F};

  explicit OxuPanelFactory(View& view) noexcept : view_(view) {}

  // A child of the view with its own world-space canvas (sorting order 1) at scale 0.001, drawn
  // as a sliced rounded card in the colour. Its key is empty.
  SurfacePtr Panel(const std::string& name, const engine::Vector2& size, const engine::Vector3& position,
                   const engine::Quaternion& rotation, const Color& color) const;
  static RectRef Rect(const RectRef& parent, const std::string& name, const engine::Rect& bounds);
  // Anchors and pivot at the parent's centre, centred on the bounds, sized to them.
  static void SetRect(const RectRef& rt, const engine::Rect& bounds);
  // A child "Text": one centred line that ends in an ellipsis when too wide.
  TextRef Label(const RectRef& parent, const std::string& value, const engine::Rect& bounds, int size,
                const std::optional<Color>& color = std::nullopt) const;
  // A child named after the key with a rounded background and a label covering it.
  SurfacePtr Button(const RectRef& parent, const std::string& key, const std::string& text, const engine::Rect& bounds,
                    int size) const;
  RectRef IconShape(const RectRef& parent, const std::string& name, const engine::Rect& bounds, const Color& color) const;
  // A page panel with its title, clipped viewport, detail text, footer, tilt buttons and Safari
  // tab button (hidden).
  SurfacePtr ContentPanel(const std::string& name) const;
  // The panel's viewport, a clipped rectangle, with its wrapping detail text inside.
  void AddContentViewport(const SurfacePtr& panel, const engine::Rect& detailBounds) const;

 private:
  View& view_;
};

}  // namespace oxu
