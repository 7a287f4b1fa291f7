#include "runtime/content_mode.h"

#include <gtest/gtest.h>

namespace oxu {
namespace {

TEST(ContentMode, IsTheMockBuildWithThePetFollowingTheBuildOption) {
  static_assert(!OxuContentMode::IsReal);
  EXPECT_EQ(OxuContentMode::Name, "mock");
  EXPECT_EQ(OxuContentMode::IsRuntimePetEnabled, OXU_RUNTIME_PET != 0);
}

}  // namespace
}  // namespace oxu
