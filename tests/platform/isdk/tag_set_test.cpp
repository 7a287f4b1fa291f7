#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {
namespace {

// A tag set remembers what filters found for it: every change of its tags or of a filter's lists
// must be seen by the next question, the remembered answer or not.
TEST(TagSetFilterTest, AnswersFollowEveryChangeOfTheTagsOrTheLists) {
  const auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  engine.Play();
  const auto object = engine::GameObject::Create("tagged");
  const auto set = object->AddComponent<TagSet>();
  set->AddTag("a");
  const auto holder = engine::GameObject::Create("filters");
  const auto first = holder->AddComponent<TagSetFilter>();
  const auto second = holder->AddComponent<TagSetFilter>();
  first->set_requireTags({"a"});
  second->set_requireTags({"b"});

  struct Step {
    const char* name;
    std::function<void()> change;
    bool first;
    bool second;
  };
  const Step steps[] = {
      {"as set up", [] {}, true, false},
      {"a tag added", [&] { set->AddTag("b"); }, true, true},
      {"a tag removed", [&] { set->RemoveTag("a"); }, false, true},
      {"the tags cleared", [&] { set->Clear(); }, false, false},
      {"a tag added again", [&] { set->AddTag("a"); }, true, false},
      {"another tag required", [&] { first->RequireOnly("c"); }, false, false},
      {"the same tag required again", [&] { first->RequireOnly("c"); }, false, false},
      {"the tag set gets it", [&] { set->AddTag("c"); }, true, false},
      {"a list set whole", [&] { second->set_requireTags({"a", "c"}); }, true, true},
      {"a tag excluded", [&] { second->set_excludeTags({"c"}); }, true, false},
      {"nothing required, nothing excluded", [&] {
         first->set_requireTags({});
         second->set_excludeTags({});
       }, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (int ask = 0; ask < 2; ++ask) {  // the second answer may come from memory
      EXPECT_EQ(first->Filter(*object, set.get()), step.first);
      EXPECT_EQ(second->Filter(*object, set.get()), step.second);
      EXPECT_EQ(second->Filter(*object), step.second);
    }
  }
}

}  // namespace
}  // namespace oxu::isdk
