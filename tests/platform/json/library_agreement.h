#pragma once
// Whether the readers' tree reads a text as the JSON library's own strict parser does: the same
// values, number kinds, float bits and key order, or a refusal of the same kind with the library's
// own message. Shared by the tests and the tree's fuzz target.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/read_error.h"
#include "platform/json/tree.h"

namespace oxu::json::testing {

// The first difference between a tree value and a library value at `path`; empty when none.
inline std::string Difference(const Value& ours, const Document& theirs, const std::string& path = "$") {
  const auto differ = [&](std::string_view what) { return path + ": " + std::string(what); };
  switch (ours.Kind()) {
    case ValueKind::Null: return theirs.is_null() ? std::string() : differ("null");
    case ValueKind::Bool:
      return theirs.is_boolean() && theirs.get<bool>() == ours.Bool() ? std::string() : differ("boolean");
    case ValueKind::Integer:
      return theirs.is_number_integer() && !theirs.is_number_unsigned() && theirs.get<std::int64_t>() == ours.Int64()
                 ? std::string()
                 : differ("signed integer");
    case ValueKind::Unsigned:
      return theirs.is_number_unsigned() && theirs.get<std::uint64_t>() == ours.UInt64() ? std::string()
                                                                                        : differ("unsigned integer");
    case ValueKind::Float:
      return theirs.is_number_float() &&
                     std::bit_cast<std::uint64_t>(theirs.get<double>()) == std::bit_cast<std::uint64_t>(ours.Double())
                 ? std::string()
                 : differ("float");
    case ValueKind::String:
      return theirs.is_string() && theirs.get_ref<const std::string&>() == ours.String() ? std::string()
                                                                                         : differ("string");
    case ValueKind::Array: {
      if (!theirs.is_array() || theirs.size() != ours.Size()) return differ("array");
      for (std::size_t i = 0; i < ours.Size(); ++i) {
        std::string inner = Difference(ours.Elements()[i], theirs[i], path + "[" + std::to_string(i) + "]");
        if (!inner.empty()) return inner;
      }
      return {};
    }
    case ValueKind::Object: {
      if (!theirs.is_object() || theirs.size() != ours.Size()) return differ("object");
      auto member = theirs.begin();
      for (const Member& mine : ours.Members()) {
        if (member.key() != mine.key) return differ("key " + member.key());
        std::string inner = Difference(mine.value, *member, path + "." + member.key());
        if (!inner.empty()) return inner;
        ++member;
      }
      return {};
    }
  }
  return differ("kind");
}

// Containers around the deepest value (0 for a scalar), walked without recursion.
inline int Depth(const Document& root) {
  int deepest = 0;
  std::vector<std::pair<const Document*, int>> open{{&root, 0}};
  while (!open.empty()) {
    const auto [value, around] = open.back();
    open.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, around + 1);
    for (const Document& inner : *value) open.emplace_back(&inner, around + 1);
  }
  return deepest;
}

// Empty when the tree, refusing no repeated key, reads `text` as the library does (which has no
// depth cap: a text nested deeper than `maxDepth` must be refused as too deep); otherwise what
// differs.
inline std::string Disagreement(std::string_view text, int maxDepth = 256) {
  std::optional<Document> theirs;
  std::string refusal;  // the library's message
  ReadErrorKind refusalKind = ReadErrorKind::InvalidJson;
  try {
    theirs = Document::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::out_of_range& error) {
    refusal = error.what();
    refusalKind = ReadErrorKind::OutOfRange;
  } catch (const nlohmann::json::exception& error) {
    refusal = error.what();
  }
  const ParseLimits limits{.maxBytes = text.size(), .maxDepth = maxDepth, .refuseDuplicateKeys = false};
  const bool tooDeep = theirs && Depth(*theirs) > maxDepth;
  try {
    const Tree tree = ParseTree(text, limits);
    if (!theirs) return "read what the library refuses: " + refusal;
    if (tooDeep) return "read what is nested too deeply";
    return Difference(tree.Root(), *theirs);
  } catch (const ReadError& error) {
    if (tooDeep && error.Kind() == ReadErrorKind::TooDeep) return {};
    if (theirs) return std::string("refused what the library reads: ") + error.what();
    if (error.Kind() != refusalKind || error.Detail() != refusal) {
      return std::string("refused otherwise: ") + error.what() + " (" + error.Detail() + ") for " + refusal;
    }
    return {};
  }
}

}  // namespace oxu::json::testing
