#pragma once
// Building blocks for hand-written strict readers: one JSON object whose key set and value types
// are checked field by field, every refusal a ReadError naming the field ("MISSING_KEY:status").
//
//   auto reply = StrictObject::Parse(body, {.maxBytes = 4096});
//   reply.RequireExactKeys({"requestId", "status", "workspaceRevision"});
//   auto revision = reply.Get<std::uint64_t>("workspaceRevision");
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/read_context.h"
#include "platform/json/read_error.h"
#include "platform/json/tree.h"
#include "platform/json/value_codec.h"

namespace oxu::json {

class StrictObject {
 public:
  // Parses text whose top level must be an object; duplicate keys are refused whatever `limits`
  // says. Throws ReadError.
  [[nodiscard]] static StrictObject Parse(std::string_view text, ParseLimits limits = {});

  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  [[nodiscard]] const json::Value& Json() const noexcept { return *object_; }

  // UnexpectedKey for the first key (in text order) outside `keys`, then MissingKey for the first
  // of `keys` (in the order given) that is absent.
  void RequireExactKeys(std::initializer_list<std::string_view> keys) const;
  // UnexpectedKey only: optional keys may be absent.
  void RequireKnownKeys(std::initializer_list<std::string_view> keys) const;

  [[nodiscard]] bool Has(std::string_view key) const;
  // The raw value; MissingKey when absent.
  [[nodiscard]] const json::Value& Value(std::string_view key) const;

  // The value converted as the record reader does, strictly: MissingKey, WrongType (a string where
  // a number belongs, 1.0 for an integer) or OutOfRange (-1 for an unsigned field, 1e39 for a float).
  template <class T>
  [[nodiscard]] T Get(std::string_view key) const {
    const json::Value& json = Value(key);
    ReadContext context(ReadMode::Strict, path_);
    ReadContext::Scope scope(context, key);
    T value{};
    ReadValue(json, value, context);
    return value;
  }

  // Like Get, but an absent key gives `fallback`.
  template <class T>
  [[nodiscard]] T GetOr(std::string_view key, T fallback) const {
    return Has(key) ? Get<T>(key) : fallback;
  }

  // A nested object (WrongType when the value is not one); it shares this object's tree.
  [[nodiscard]] StrictObject Object(std::string_view key) const;

 private:
  StrictObject(std::shared_ptr<const Tree> tree, const json::Value* object, std::string path);
  [[nodiscard]] std::string PathOf(std::string_view key) const;
  void RefuseUnknownKeys(std::initializer_list<std::string_view> keys) const;

  std::shared_ptr<const Tree> tree_;
  const json::Value* object_;
  std::string path_;
};

}  // namespace oxu::json
