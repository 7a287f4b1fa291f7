#pragma once
// HeadsetDisplay: the headset's display object. Its recentred event fires after the user (or the
// system) recentred the view; the manager owns the display and raises it.
#include "platform/engine/base/event.h"

namespace oxu::xr {

class HeadsetDisplay {
 public:
  engine::Event<> recentered;
};

}  // namespace oxu::xr
