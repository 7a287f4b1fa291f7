#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/rect_transform.h"
#include "runtime/touch/settings_slider_reach.h"

namespace oxu {
namespace {

using engine::Vector3;

// A slider as the panel builds it: 356 x 24 canvas units at 1 mm each, facing the user along -z.
class SettingsSliderReachTest : public ::testing::Test {
 protected:
  SettingsSliderReachTest() {
    engine_.Play();
    slider_ = engine::RectTransform::Create("Slider", nullptr);
    slider_->set_sizeDelta(engine::Vector2(356.0F, 24.0F));
    slider_->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  }
  // A fingertip `inFront` metres before the slider, `x` metres right of its centre.
  [[nodiscard]] OxuSettingsSliderReach At(float x, float y, float inFront, bool owner) const {
    return OxuSettingsSliderReach::Measure(slider_, Vector3(x, y, -inFront), owner);
  }

  engine::Engine engine_;
  engine::Ref<engine::RectTransform> slider_;
};

TEST_F(SettingsSliderReachTest, BandsOfTheOwnerAndOfAnotherHand) {
  struct Case {
    std::string name;
    float x, y, inFront;
    bool owner;
    bool observed;
    bool release;
  };
  const Case cases[] = {
      {"owner on the plane", 0.0F, 0.0F, 0.0F, true, true, false},
      {"owner 0.08 m behind", 0.0F, 0.0F, -0.0799F, true, true, false},
      {"owner beyond 0.08 m behind", 0.0F, 0.0F, -0.0801F, true, false, false},
      {"owner at 0.038 m in front", 0.0F, 0.0F, 0.0379F, true, true, false},
      {"owner pulled back 0.1 m", 0.0F, 0.0F, 0.1F, true, false, true},
      {"owner pulled back 0.13 m", 0.0F, 0.0F, 0.13F, true, false, false},
      {"owner 2 cm past the right end", 0.198F, 0.0F, 0.0F, true, true, false},
      {"owner 3 cm past the right end", 0.209F, 0.0F, 0.0F, true, false, false},
      {"another hand within 0.025 m", 0.0F, 0.0F, 0.0249F, false, true, false},
      {"another hand 0.03 m in front", 0.0F, 0.0F, 0.03F, false, false, false},
      {"another hand behind", 0.0F, 0.0F, -0.0249F, false, true, false},
      {"another hand pulled back 0.1 m", 0.0F, 0.0F, 0.1F, false, false, false},
      {"another hand past the end", 0.18F, 0.0F, 0.0F, false, false, false},
      {"another hand above the row", 0.0F, 0.013F, 0.0F, false, false, false},
  };
  for (const Case& c : cases) {
    const OxuSettingsSliderReach reach = At(c.x, c.y, c.inFront, c.owner);
    EXPECT_EQ(reach.controlObserved, c.observed) << c.name;
    EXPECT_EQ(reach.frontRelease, c.release) << c.name;
  }
}

TEST_F(SettingsSliderReachTest, TheValueRunsAcrossTheSliderAndClampsBeyondIt) {
  EXPECT_NEAR(At(-0.178F, 0.0F, 0.0F, true).normalized, 0.0, 1e-6);
  EXPECT_NEAR(At(0.0F, 0.0F, 0.0F, true).normalized, 0.5, 1e-6);
  EXPECT_NEAR(At(-0.178F + 0.37F * 0.356F, 0.0F, 0.0F, true).normalized, 0.37, 1e-5);
  EXPECT_EQ(At(0.2F, 0.0F, 0.0F, true).normalized, 1.0);
  const OxuSettingsSliderReach lost = OxuSettingsSliderReach::Measure(slider_, Vector3(NAN, 0.0F, 0.0F), true);
  EXPECT_FALSE(lost.controlObserved);
  EXPECT_FALSE(lost.frontRelease);
  EXPECT_EQ(lost.normalized, 0.0);
}

}  // namespace
}  // namespace oxu
