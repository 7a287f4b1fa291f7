#pragma once
// The stand-in for the passthrough camera image behind the UI: a neutral room, brighter towards the
// ceiling and darker towards the floor, with a faint floor grid every half metre, seen from the
// snapshot's camera. It tells where "up" is and how the view is turned without competing with the
// panels.
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/raster.h"

namespace oxu::engine {

struct BackdropView {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  // World height of the floor.
  float floorY = -1.6F;
};

void DrawPassthroughBackdrop(FrameBuffer& target, const Projection& projection, const BackdropView& view);

}  // namespace oxu::engine
