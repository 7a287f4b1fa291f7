#pragma once
// Shared fixture: a playing engine and helpers that build UI objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine::testing {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4F) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

inline void ExpectRectNear(const engine::Rect& actual, const engine::Rect& expected, float tolerance = 1e-3F) {
  EXPECT_NEAR(actual.xMin(), expected.xMin(), tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.yMin(), expected.yMin(), tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.xMax(), expected.xMax(), tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.yMax(), expected.yMax(), tolerance) << actual << " vs " << expected;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() { engine_.Play(); }

  // A rect under parent with point anchors at the parent's centre: position and size as given.
  static Ref<RectTransform> Rect(const std::string& name, const Ref<RectTransform>& parent, const Vector2& position,
                                 const Vector2& size) {
    auto rect = RectTransform::Create(name, parent ? parent->transform() : Ref<Transform>{});
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
    return rect;
  }

  // A world-space canvas root of the given size.
  static Ref<Canvas> RootCanvas(const std::string& name, const Vector2& size, int sortingOrder = 0) {
    auto rect = RectTransform::Create(name);
    rect->set_sizeDelta(size);
    auto canvas = rect->gameObject()->AddComponent<Canvas>();
    canvas->set_sortingOrder(sortingOrder);
    return canvas;
  }

  Engine engine_;
};

}  // namespace oxu::engine::testing
