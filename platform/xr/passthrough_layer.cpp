#include "platform/xr/passthrough_layer.h"

#include "platform/xr/headset_manager.h"

namespace oxu::xr {

void PassthroughLayer::Update() {
  auto manager = HeadsetManager::instance();
  const bool wanted = manager && manager->passthroughEnabled() && overlayType_ != OverlayType::None;
  if (!wanted) {
    showing_ = false;
    return;
  }
  if (showing_) return;
  showing_ = true;
  passthroughLayerResumed.Raise();
}

}  // namespace oxu::xr
