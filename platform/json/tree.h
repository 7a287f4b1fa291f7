#pragma once
// The readers' parsed JSON: a read-only tree built in one pass and dropped at once. Values sit in
// contiguous arrays inside a few large blocks, objects keep their members in text order, and
// strings are views into the tree's own copy of the text. A dropped tree's blocks serve the next
// parse (see arena.h). It reads exactly as the library document
// of ParseDocument does: the same refusals, values, number kinds and key order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/json/document.h"

namespace oxu::json {

// The number kinds are the library's: an integer without fraction or exponent that fits 64 bits
// is Unsigned when it has no minus sign, Integer when it has one; every other number is Float.
enum class ValueKind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

struct Member;

class Value {
 public:
  constexpr Value() noexcept = default;

  [[nodiscard]] ValueKind Kind() const noexcept { return kind_; }
  [[nodiscard]] bool IsNull() const noexcept { return kind_ == ValueKind::Null; }
  [[nodiscard]] bool IsBool() const noexcept { return kind_ == ValueKind::Bool; }
  // Integer or Unsigned.
  [[nodiscard]] bool IsInteger() const noexcept { return kind_ == ValueKind::Integer || kind_ == ValueKind::Unsigned; }
  [[nodiscard]] bool IsUnsigned() const noexcept { return kind_ == ValueKind::Unsigned; }
  [[nodiscard]] bool IsFloat() const noexcept { return kind_ == ValueKind::Float; }
  [[nodiscard]] bool IsNumber() const noexcept { return IsInteger() || IsFloat(); }
  [[nodiscard]] bool IsString() const noexcept { return kind_ == ValueKind::String; }
  [[nodiscard]] bool IsArray() const noexcept { return kind_ == ValueKind::Array; }
  [[nodiscard]] bool IsObject() const noexcept { return kind_ == ValueKind::Object; }

  // Each needs its kind and throws InvalidOperationException otherwise.
  [[nodiscard]] bool Bool() const { return Checked(IsBool(), "a boolean").boolean; }
  [[nodiscard]] std::int64_t Int64() const { return Checked(kind_ == ValueKind::Integer, "a signed integer").integer; }
  [[nodiscard]] std::uint64_t UInt64() const { return Checked(IsUnsigned(), "an unsigned integer").unsignedInteger; }
  // Any number, integers converted to the nearest double.
  [[nodiscard]] double Double() const;
  [[nodiscard]] std::string_view String() const { return {Checked(IsString(), "a string").chars, size_}; }
  [[nodiscard]] std::span<const Value> Elements() const { return {Checked(IsArray(), "an array").elements, size_}; }
  [[nodiscard]] std::span<const Member> Members() const;
  // Elements of an array or members of an object.
  [[nodiscard]] std::size_t Size() const {
    (void)Checked(IsArray() || IsObject(), "an array or an object");
    return size_;
  }

  // Object members by key (a linear search; objects keep no index): null when absent.
  [[nodiscard]] const Value* Find(std::string_view key) const;
  [[nodiscard]] bool Has(std::string_view key) const { return Find(key) != nullptr; }

 private:
  friend class TreeBuilder;

  union Data {
    bool boolean;
    std::int64_t integer;
    std::uint64_t unsignedInteger;
    double floating;
    const char* chars;
    const Value* elements;
    const Member* members;
  };

  [[nodiscard]] const Data& Checked(bool holds, const char* wanted) const {
    if (!holds) Refuse(wanted);
    return data_;
  }
  [[noreturn]] static void Refuse(const char* wanted);

  ValueKind kind_ = ValueKind::Null;
  std::uint32_t size_ = 0;  // string bytes, elements or members
  Data data_{.unsignedInteger = 0};
};

struct Member {
  std::string_view key;
  Value value;
};

inline double Value::Double() const {
  switch (kind_) {
    case ValueKind::Integer: return static_cast<double>(data_.integer);
    case ValueKind::Unsigned: return static_cast<double>(data_.unsignedInteger);
    case ValueKind::Float: return data_.floating;
    default: Refuse("a number");
  }
}

inline std::span<const Member> Value::Members() const { return {Checked(IsObject(), "an object").members, size_}; }

// Keys are short and mostly differ in length or first byte, where this answers without a call.
[[nodiscard]] inline bool SameKey(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a.substr(1) == b.substr(1)));
}

inline const Value* Value::Find(std::string_view key) const {
  for (const Member& member : Members()) {
    if (SameKey(member.key, key)) return &member.value;
  }
  return nullptr;
}

class Tree {
 public:
  Tree();
  Tree(Tree&&) noexcept;
  Tree& operator=(Tree&&) noexcept;
  ~Tree();

  // The top-level value; it and everything under it live as long as the tree.
  [[nodiscard]] const Value& Root() const noexcept;

  // The text's copy and the values' blocks, defined where trees are built.
  struct Storage;

 private:
  friend Tree ParseTree(std::string_view text, const ParseLimits& limits);
  std::unique_ptr<Storage> storage_;
};

// Parses one JSON value as ParseDocument does, with the same limits, refusals and messages.
[[nodiscard]] Tree ParseTree(std::string_view text, const ParseLimits& limits = {});

}  // namespace oxu::json
