#pragma once
// Mode and position of one read: lenient reads keep a field's current value when its JSON does not
// fit; strict reads refuse with a ReadError naming the field's path.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/read_error.h"

namespace oxu::json {

enum class ReadMode { Lenient, Strict };

class ReadContext {
 public:
  explicit ReadContext(ReadMode mode, std::string prefix = {});

  [[nodiscard]] bool Strict() const noexcept { return mode_ == ReadMode::Strict; }

  // Lenient: returns false (the caller keeps its value). Strict: throws ReadError at this path.
  bool Fail(ReadErrorKind kind) const;
  // Throws at this path regardless of the mode.
  [[noreturn]] void Throw(ReadErrorKind kind) const;
  [[noreturn]] void ThrowAtKey(ReadErrorKind kind, std::string_view key) const;

  [[nodiscard]] std::string Path() const;

  // Enters a member or element for the scope's lifetime. Keys are views: they must outlive it.
  class Scope {
   public:
    Scope(ReadContext& context, std::string_view key);
    Scope(ReadContext& context, std::size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& context_;
  };

 private:
  struct Segment {
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
  };

  ReadMode mode_;
  std::string prefix_;
  std::vector<Segment> segments_;
};

}  // namespace oxu::json
