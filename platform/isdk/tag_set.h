#pragma once
// TagSet and TagSetFilter: interactables carry a set of tags on their object; an interactor's
// filter admits an interactable only when its object's set holds every required tag.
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

class TagSetFilter final : public engine::Cloneable<TagSetFilter, engine::MonoBehaviour> {
 public:
  TagSetFilter() = default;
  TagSetFilter(const TagSetFilter& other) : Cloneable(other), required_(other.required_) {}

  void SetRequiredTags(std::vector<std::string> tags) { required_ = std::move(tags); }
  [[nodiscard]] const std::vector<std::string>& requiredTags() const noexcept { return required_; }

  // The object carries a tag set holding every required tag (any object when none is required).
  [[nodiscard]] bool Filter(const engine::GameObject& object) const {
    if (required_.empty()) return true;
    const auto tags = object.GetComponent<TagSet>();
    if (!tags) return false;
    return std::all_of(required_.begin(), required_.end(), [&](const std::string& tag) { return tags->ContainsTag(tag); });
  }

 private:
  std::vector<std::string> required_;
};

}  // namespace oxu::isdk
