#include "platform/engine/ui/mask.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {

Ref<Graphic> Mask::graphic() const { return GetComponent<Graphic>(); }

Ref<RectTransform> Mask::rectTransform() const { return RectTransform::Of(gameObject()); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && static_cast<bool>(graphic()); }

}  // namespace oxu::engine
