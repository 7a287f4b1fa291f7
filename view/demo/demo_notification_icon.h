#pragma once
// OxuDemoNotificationIcon: the notification panel's flat vector glyphs (the sun and the transport
// buttons), drawn as a mesh of its own inside the graphic's rectangle in the graphic's colour.
#include "platform/engine/ui/graphic.h"

namespace oxu {

class OxuDemoNotificationIcon final : public engine::Cloneable<OxuDemoNotificationIcon, engine::Graphic> {
 public:
  enum class Kind { Sun = 0, Play = 1, Pause = 2, Previous = 3, Next = 4 };

  [[nodiscard]] Kind IconKind() const noexcept { return kind_; }
  // Asks for the mesh to be rebuilt only when the kind changes.
  void SetKind(Kind kind);

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  Kind kind_ = Kind::Sun;
};

}  // namespace oxu
