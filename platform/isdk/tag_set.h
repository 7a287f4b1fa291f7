#pragma once
// Tags on interactables and the filter that admits an interactable by them: TagSet holds an
// object's tags; TagSetFilter admits an object whose tag set holds every required tag and none of
// the excluded ones (an object without a tag set holds none).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::isdk {

class TagSet final : public engine::Cloneable<TagSet, engine::MonoBehaviour> {
 public:
  TagSet() = default;
  TagSet(const TagSet& other) : Cloneable(other), tags_(other.tags_) {}

  void Clear() { tags_.clear(); }
  void AddTag(std::string tag) {
    if (!ContainsTag(tag)) tags_.push_back(std::move(tag));
  }
  void RemoveTag(std::string_view tag) { std::erase(tags_, tag); }
  [[nodiscard]] bool ContainsTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
  }
  [[nodiscard]] const std::vector<std::string>& tags() const noexcept { return tags_; }

 private:
  std::vector<std::string> tags_;
};

class IGameObjectFilter {
 public:
  virtual ~IGameObjectFilter() = default;
  [[nodiscard]] virtual bool Filter(const engine::GameObject& object) const = 0;
  // The same, for a caller that already knows the object's tag set (null: it has none).
  [[nodiscard]] virtual bool Filter(const engine::GameObject& object, const TagSet* /*tags*/) const {
    return Filter(object);
  }
};

class TagSetFilter final : public engine::Cloneable<TagSetFilter, engine::MonoBehaviour>, public IGameObjectFilter {
 public:
  TagSetFilter() = default;
  TagSetFilter(const TagSetFilter& other)
      : Cloneable(other), IGameObjectFilter(other), require_(other.require_), exclude_(other.exclude_) {}

  void set_requireTags(std::vector<std::string> tags) { require_ = std::move(tags); }
  // Requires exactly `tag`, rewriting the list in place: switching between tags of one length
  // allocates nothing after the first.
  void RequireOnly(std::string_view tag) {
    require_.resize(1);
    require_.front().assign(tag);
  }
  void set_excludeTags(std::vector<std::string> tags) { exclude_ = std::move(tags); }
  [[nodiscard]] const std::vector<std::string>& requireTags() const noexcept { return require_; }

  [[nodiscard]] bool Filter(const engine::GameObject& object) const override {
    return Filter(object, object.GetComponent<TagSet>().get());
  }
  [[nodiscard]] bool Filter(const engine::GameObject& /*object*/, const TagSet* set) const override {
    for (const auto& tag : require_) {
      if (set == nullptr || !set->ContainsTag(tag)) return false;
    }
    for (const auto& tag : exclude_) {
      if (set != nullptr && set->ContainsTag(tag)) return false;
    }
    return true;
  }

 private:
  std::vector<std::string> require_;
  std::vector<std::string> exclude_;
};

}  // namespace oxu::isdk
