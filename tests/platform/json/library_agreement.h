#pragma once
// Whether the readers' tree reads a text as the JSON library's own strict parser does: the same
// values, number kinds, float bits and key order, or a refusal of the same kind with the library's
// own message. Shared by the tests and the tree's fuzz target.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Whether the library's parser, reading `text` with a depth cap of its own, opens a container
// beyond `maxDepth` before it finds the text invalid, if it does.
inline bool NestedTooDeeply(std::string_view text, int maxDepth) {
  struct TooDeep {};
  struct DepthCounter {
    int maxDepth;
    int depth = 0;
    bool Open() {
      if (++depth > maxDepth) throw TooDeep{};
      return true;
    }
    bool Close() {
      --depth;
      return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Document::number_integer_t) { return true; }
    bool number_unsigned(Document::number_unsigned_t) { return true; }
    bool number_float(Document::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(Document::binary_t&) { return true; }
    bool start_object(std::size_t) { return Open(); }
    bool key(std::string&) { return true; }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }
  };
  DepthCounter counter{maxDepth};
  try {
    (void)Document::sax_parse(text.begin(), text.end(), &counter, nlohmann::json::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/false);
  } catch (const TooDeep&) {
    return true;
  }
  return false;
}

// Empty when the tree, refusing no repeated key, reads `text` as the library does (which has no
// depth cap: a text that opens a container beyond `maxDepth` before any fault must be refused as
// too deep); otherwise what differs.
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
  const bool tooDeep = NestedTooDeeply(text, maxDepth);
  try {
    const Tree tree = ParseTree(text, limits);
    if (tooDeep) return "read what is nested too deeply";
    if (!theirs) return "read what the library refuses: " + refusal;
    return Difference(tree.Root(), *theirs);
  } catch (const ReadError& error) {
    if (tooDeep || error.Kind() == ReadErrorKind::TooDeep) {
      return tooDeep && error.Kind() == ReadErrorKind::TooDeep ? std::string() : std::string("depth: ") + error.what();
    }
    if (theirs) return std::string("refused what the library reads: ") + error.what();
    if (error.Kind() != refusalKind || error.Detail() != refusal) {
      return std::string("refused otherwise: ") + error.what() + " (" + error.Detail() + ") for " + refusal;
    }
    return {};
  }
}

}  // namespace oxu::json::testing
