#pragma once
// Draws the shapes of every active, enabled SnapshotShapeSource into a frame buffer, ray-cast per
// pixel, nearest first among themselves, lit from above the camera with a dark rim so that their
// outline reads against any panel.
#include <cstddef>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/render/frame_buffer.h"
#include "platform/engine/render/raster.h"
#include "platform/engine/render/snapshot_shapes.h"

namespace oxu::engine {

// Returns how many shapes were drawn.
std::size_t PaintSnapshotShapes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView);
// The same for shapes already collected (world space).
std::size_t PaintShapes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView,
                        const SnapshotShapes& shapes);

}  // namespace oxu::engine
