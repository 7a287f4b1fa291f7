#pragma once
// Tags on interactables and the filter that admits an interactable by them: TagSet holds an
// object's tags; TagSetFilter admits an object whose tag set holds every required tag and none of
// the excluded ones (an object without a tag set holds none); KeptTagSet is an owner's kept look-up
// of its set.
//
// Interactors ask every filter about every interactable each frame while tags rarely change, so a
// tag set remembers what the last few filters found for it. Each filter's tag lists carry a number
// taken afresh at every change (never reused by any filter), and any change of a set's tags
// forgets what it remembered.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
  TagSet& operator=(const TagSet&) = delete;

  void Clear() {
    tags_.clear();
    Forget();
  }
  void AddTag(std::string tag) {
    if (ContainsTag(tag)) return;
    tags_.push_back(std::move(tag));
    Forget();
  }
  void RemoveTag(std::string_view tag) {
    if (std::erase(tags_, tag) != 0) Forget();
  }
  [[nodiscard]] bool ContainsTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
  }
  [[nodiscard]] const std::vector<std::string>& tags() const noexcept { return tags_; }

  // What a filter whose tag lists carry `lists` found for these tags, if remembered.
  [[nodiscard]] const bool* Remembered(std::uint64_t lists) const noexcept {
    for (const Finding& finding : findings_) {
      if (finding.lists == lists) return &finding.admitted;
    }
    return nullptr;
  }
  void Remember(std::uint64_t lists, bool admitted) const noexcept {
    findings_[nextFinding_] = {lists, admitted};
    nextFinding_ = (nextFinding_ + 1) % findings_.size();
  }

 private:
  struct Finding {
    std::uint64_t lists = 0;  // 0: none (no filter's lists carry it)
    bool admitted = false;
  };

  void Forget() noexcept { findings_ = {}; }

  std::vector<std::string> tags_;
  mutable std::array<Finding, 4> findings_{};
  mutable std::size_t nextFinding_ = 0;
};

// An owner's tag set, kept once found and looked up again only once it is gone: interactors ask
// their filters about every interactable each frame, and a component look-up is costly.
class KeptTagSet {
 public:
  KeptTagSet() = default;
  // A copy belongs to another owner, so it looks up that owner's set.
  KeptTagSet(const KeptTagSet& /*other*/) noexcept {}
  KeptTagSet& operator=(const KeptTagSet& /*other*/) noexcept {
    tags_ = nullptr;
    return *this;
  }
  [[nodiscard]] const TagSet* Of(const engine::Component& owner) const {
    if (!tags_) tags_ = owner.GetComponent<TagSet>();
    return tags_.get();
  }

 private:
  mutable engine::Ref<TagSet> tags_;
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
  TagSetFilter& operator=(const TagSetFilter&) = delete;

  void set_requireTags(std::vector<std::string> tags) {
    require_ = std::move(tags);
    lists_ = NextLists();
  }
  // Requires exactly `tag`, rewriting the list in place: switching between tags of one length
  // allocates nothing after the first.
  void RequireOnly(std::string_view tag) {
    if (require_.size() == 1 && require_.front() == tag) return;
    require_.resize(1);
    require_.front().assign(tag);
    lists_ = NextLists();
  }
  void set_excludeTags(std::vector<std::string> tags) {
    exclude_ = std::move(tags);
    lists_ = NextLists();
  }
  [[nodiscard]] const std::vector<std::string>& requireTags() const noexcept { return require_; }

  [[nodiscard]] bool Filter(const engine::GameObject& object) const override {
    return Filter(object, object.GetComponent<TagSet>().get());
  }
  [[nodiscard]] bool Filter(const engine::GameObject& /*object*/, const TagSet* set) const override {
    if (set == nullptr) return Admits(nullptr);
    if (const bool* known = set->Remembered(lists_)) return *known;
    const bool admitted = Admits(set);
    set->Remember(lists_, admitted);
    return admitted;
  }

 private:
  [[nodiscard]] static std::uint64_t NextLists() noexcept { return ++lastLists_; }
  [[nodiscard]] bool Admits(const TagSet* set) const {
    for (const auto& tag : require_) {
      if (set == nullptr || !set->ContainsTag(tag)) return false;
    }
    for (const auto& tag : exclude_) {
      if (set != nullptr && set->ContainsTag(tag)) return false;
    }
    return true;
  }

  inline static std::uint64_t lastLists_ = 0;
  std::vector<std::string> require_;
  std::vector<std::string> exclude_;
  std::uint64_t lists_ = NextLists();  // a copy takes its own
};

}  // namespace oxu::isdk
