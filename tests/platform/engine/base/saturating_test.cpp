#include "platform/engine/base/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace oxu::engine {
namespace {

TEST(SaturatingIncrement, StopsAtTheLargestValueOfEachWidth) {
  std::int32_t small = std::numeric_limits<std::int32_t>::max() - 1;
  SaturatingIncrement(small);
  EXPECT_EQ(small, std::numeric_limits<std::int32_t>::max());
  SaturatingIncrement(small);
  EXPECT_EQ(small, std::numeric_limits<std::int32_t>::max());

  std::uint64_t large = std::numeric_limits<std::uint64_t>::max();
  SaturatingIncrement(large);
  EXPECT_EQ(large, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace oxu::engine
