#pragma once
// Faults a preferences store can be told to show, so callers' error paths can be tested. Each hook
// runs at its point inside the store and fails the operation by throwing; hooks must not call back
// into the store.
#include <functional>
#include <string_view>
#include <utility>

namespace oxu::engine {

struct PreferenceFaults {
  // Inside Save, after the new file is on disk under its pending name and before it replaces the old
  // one: a throw leaves the old file as it was.
  std::function<void()> onSave;
  // Before a value is stored or deleted (DeleteAll passes an empty key): a throw leaves the values
  // as they were.
  std::function<void(std::string_view key)> onSet;
  // Before a value or a key's presence is read.
  std::function<void(std::string_view key)> onGet;
  // Sets and deletes return normally but change nothing: a store that silently loses writes.
  bool dropWrites = false;

  // One fault each, for the common case.
  [[nodiscard]] static PreferenceFaults OnSave(std::function<void()> hook) {
    PreferenceFaults faults;
    faults.onSave = std::move(hook);
    return faults;
  }
  [[nodiscard]] static PreferenceFaults OnSet(std::function<void(std::string_view)> hook) {
    PreferenceFaults faults;
    faults.onSet = std::move(hook);
    return faults;
  }
  [[nodiscard]] static PreferenceFaults OnGet(std::function<void(std::string_view)> hook) {
    PreferenceFaults faults;
    faults.onGet = std::move(hook);
    return faults;
  }
  [[nodiscard]] static PreferenceFaults DropWrites() {
    PreferenceFaults faults;
    faults.dropWrites = true;
    return faults;
  }
};

}  // namespace oxu::engine
