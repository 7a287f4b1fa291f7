// The limiter's bindings rebuilt from a touch list that changes between rebuilds: every rebuild
// must give what a first build of the same list gives, and its revision must move exactly when
// the bindings differ from the ones before it.
#include "runtime/hands/hand_visual_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {
namespace {

using Info = std::shared_ptr<InteractionSurfaceInfo>;
using RectRef = engine::Ref<engine::RectTransform>;

class HandVisualBindingsTest : public ::testing::Test {
 protected:
  HandVisualBindingsTest() { engine_.Play(); }

  static Info Entry(std::string key, const RectRef& rect) {
    auto info = std::make_shared<InteractionSurfaceInfo>();
    info->key = std::move(key);
    info->surface = rect;
    info->region = engine::Rect(0.0F, 0.0F, 100.0F, 40.0F);
    return info;
  }

  engine::Engine engine_;
};

TEST_F(HandVisualBindingsTest, ARebuildFollowsEveryChangeOfTheListAsAFirstBuildWould) {
  const RectRef a = engine::RectTransform::Create("A");
  const RectRef b = engine::RectTransform::Create("B");
  const RectRef c = engine::RectTransform::Create("C");
  const RectRef d = engine::RectTransform::Create("D");
  const RectRef e = engine::RectTransform::Create("E");
  std::vector<Info> list = {Entry("a", a), Entry("b", b), Entry("c", c), Entry("d", d)};
  OxuHandVisualBindings kept;

  const auto same = [](const std::vector<OxuHandSurfaceBinding>& x, const std::vector<OxuHandSurfaceBinding>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
      return p.key == q.key && p.surface == q.surface && p.region == q.region && p.active == q.active;
    });
  };
  const auto check = [&](const std::string& step) {
    const std::vector<OxuHandSurfaceBinding> before = kept.Bindings();
    const auto revision = kept.Revision();
    kept.Build(list);
    EXPECT_EQ(kept.Revision() != revision, !same(before, kept.Bindings())) << step;
    OxuHandVisualBindings fresh;
    fresh.Build(list);
    const auto& got = kept.Bindings();
    const auto& want = fresh.Bindings();
    ASSERT_EQ(got.size(), want.size()) << step;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, want[i].key) << step << ", binding " << i;
      EXPECT_TRUE(got[i].surface == want[i].surface) << step << ", binding " << i;
      EXPECT_EQ(got[i].region, want[i].region) << step << ", binding " << i;
      EXPECT_EQ(got[i].active, want[i].active) << step << ", binding " << i;
    }
  };
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"the same list", [] {}},
      {"two entries swap", [&] { std::swap(list[1], list[2]); }},
      {"a later entry takes an earlier key", [&] { list[3]->key = "b"; }},
      {"the earlier one of that key hidden", [&] { b->gameObject()->SetActive(false); }},
      {"rebuilt while the later one holds the place", [] {}},
      {"the losing entry's region changed", [&] { list[2]->region = engine::Rect(0.0F, 1.0F, 100.0F, 40.0F); }},
      {"and shown", [&] { b->gameObject()->SetActive(true); }},
      {"the later one hidden instead", [&] { d->gameObject()->SetActive(false); }},
      {"the later one gets its own key back", [&] { list[3]->key = "d"; }},
      {"the first entry takes a later key", [&] { list[0]->key = "c"; }},
      {"and its own back", [&] { list[0]->key = "a"; }},
      {"an entry loses its key", [&] { list[1]->key.clear(); }},
      {"and gets it back", [&] { list[1]->key = "c"; }},
      {"an entry loses its rectangle", [&] { list[2]->surface = nullptr; }},
      {"and gets another", [&] { list[2]->surface = e; }},
      {"an entry added in front", [&] { list.insert(list.begin(), Entry("e", e)); }},
      {"the list shortened", [&] { list.resize(2); }},
      {"and grown back with the keys in another order", [&] {
         list.push_back(Entry("d", d));
         list.push_back(Entry("b", b));
         list.push_back(Entry("a", a));
       }},
      {"a region changed", [&] { list[1]->region = engine::Rect(0.0F, 5.0F, 100.0F, 30.0F); }},
      {"and rebuilt unchanged", [] {}},
      {"an entry's rectangle moved to another entry of a new key", [&] { list[1] = Entry("f", list[1]->surface); }},
      {"no entries", [&] { list.clear(); }},
      {"still none", [] {}},
      {"entries again", [&] { list = {Entry("a", a), Entry("b", b), Entry("a", c)}; }},
  };
  // Each change follows a rebuild of the list as it stood; the step before compared that one.
  check("first build");
  for (const auto& [step, change] : steps) {
    change();
    check(step);
  }

  kept.Build(list);
  const auto built = kept.Revision();
  kept.Clear();
  EXPECT_NE(kept.Revision(), built) << "cleared";
  const auto cleared = kept.Revision();
  kept.Clear();
  EXPECT_EQ(kept.Revision(), cleared) << "nothing left to clear";
  EXPECT_TRUE(kept.Bindings().empty());
}

}  // namespace
}  // namespace oxu
