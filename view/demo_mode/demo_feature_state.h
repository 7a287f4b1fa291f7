#pragma once
// What the demo feature keeps per card, per status-panel child and per page panel, made on first
// use and kept for the view's lifetime.
#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/demo_mode/demo_feature.h"

namespace oxu {

// A card's picture and the texts' rectangles before the first demo.
struct OxuDemoFeature::ThumbnailState {
  engine::Ref<engine::RawImage> image;
  engine::Rect titleRect;
  engine::Rect detailRect;
  engine::Rect footerRect;  // zero for a card without footer
  float titleFont = 0.0F;
};

// A direct child of the status panel as it was before the notification layout.
struct OxuDemoFeature::SavedChild {
  engine::Ref<engine::RectTransform> rect;
  engine::Rect bounds;
  bool active = false;
  engine::Ref<engine::Text> text;  // the first text beneath it, inactive ones included
  int fontSize = 0;
};

// The rounded clip of a page panel's viewport.
struct OxuDemoFeature::ShellMask {
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Mask> mask;
};

}  // namespace oxu
