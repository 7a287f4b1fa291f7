#pragma once
// One laid-out line, in the layout's coordinates (y up, origin at the rect's pivot).
#include "platform/engine/math/rect.h"

namespace oxu::engine {

struct LineInfo {
  // First character of the line and one past its last shown one (code point indices into the
  // laid-out text; trailing spaces count as shown, the closing "\n" does not).
  int startCharIdx = 0;
  int endCharIdx = 0;
  // The face's line height at the text size; line spacing only moves the next line.
  float height = 0.0F;
  float topY = 0.0F;
  float baselineY = 0.0F;
  // Left edge after alignment and advance width of the shown text without trailing spaces,
  // the ellipsis included.
  float x = 0.0F;
  float width = 0.0F;
  // The line was cut and ends in an ellipsis.
  bool ellipsis = false;
};

}  // namespace oxu::engine
