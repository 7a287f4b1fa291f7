#include "platform/json/document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidjson/reader.h>

#include "platform/json/read_error.h"

namespace oxu::json {
namespace {

// Builds the document from the parser's events, bottom up: each open container stages its members
// and becomes a value when it closes. Every member is moved a bounded number of times and every key
// compared with a few others or hashed once, so the time is linear in the text whatever its shape
// (the library's own callback parser rescans the parent at each closed container, and its ordered
// objects search their keys on every insert).
class DocumentBuilder {
 public:
  explicit DocumentBuilder(const ParseLimits& limits) : limits_(limits) {}

  [[nodiscard]] Document Take() { return std::move(root_); }

  bool null() { return Add(Document(nullptr)); }
  bool boolean(bool value) { return Add(Document(value)); }
  bool number_integer(Document::number_integer_t value) { return Add(Document(value)); }
  bool number_unsigned(Document::number_unsigned_t value) { return Add(Document(value)); }
  bool number_float(Document::number_float_t value, const std::string& /*text*/) { return Add(Document(value)); }
  bool string(std::string& value) { return Add(Document(std::move(value))); }
  bool binary(Document::binary_t& value) { return Add(Document::binary(std::move(value))); }

  bool start_object(std::size_t /*size*/) { return Open(true); }
  bool start_array(std::size_t /*size*/) { return Open(false); }

  bool key(std::string& key) {
    Stage& open = Innermost();
    if (const auto earlier = open.Find(key)) {
      if (limits_.refuseDuplicateKeys) throw ReadError(ReadErrorKind::DuplicateKey, std::move(key));
      // The repeated key keeps its first place and takes the last value.
      open.pending = *earlier;
      return true;
    }
    open.pending = open.members.size();
    open.members.emplace_back(std::move(key), Document());
    open.Index(open.pending);
    return true;
  }

  bool end_object() {
    Stage& closed = Innermost();
    Document object(Document::value_t::object);
    auto& members = *object.get_ptr<Document::object_t*>();
    members.reserve(closed.members.size());
    // Appended past the map's own insert, which would search the keys again; they are distinct.
    for (auto& [name, value] : closed.members) members.Container::emplace_back(std::move(name), std::move(value));
    Close();
    return Add(std::move(object));
  }

  bool end_array() {
    Stage& closed = Innermost();
    Document array(Document::value_t::array);
    auto& elements = *array.get_ptr<Document::array_t*>();
    elements.reserve(closed.elements.size());
    for (auto& element : closed.elements) elements.push_back(std::move(element));
    Close();
    return Add(std::move(array));
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    throw error;
  }

 private:
  // What an open container has collected so far. Stages outlive their containers, so a depth
  // reuses its storage for the next container there.
  struct Stage {
    // Small objects find a key by comparing it with each; larger ones through a hash index.
    static constexpr std::size_t kIndexedFrom = 16;

    bool object = false;
    std::vector<std::pair<std::string, Document>> members;
    std::vector<Document> elements;
    std::unordered_map<std::string, std::size_t> index;
    std::size_t pending = 0;  // the member whose value comes next

    [[nodiscard]] std::optional<std::size_t> Find(const std::string& key) const {
      if (members.size() < kIndexedFrom) {
        for (std::size_t i = 0; i < members.size(); ++i) {
          if (members[i].first == key) return i;
        }
        return std::nullopt;
      }
      const auto found = index.find(key);
      return found == index.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }
    void Index(std::size_t added) {
      if (members.size() < kIndexedFrom) return;
      if (members.size() == kIndexedFrom) {
        for (std::size_t i = 0; i + 1 < members.size(); ++i) index.emplace(members[i].first, i);
      }
      index.emplace(members[added].first, added);
    }
    void Clear() {
      members.clear();
      elements.clear();
      // A fresh map rather than clear(), which would sweep every bucket of the largest object seen.
      if (!index.empty()) index = {};
    }
  };

  [[nodiscard]] Stage& Innermost() { return stages_[depth_ - 1]; }

  bool Open(bool object) {
    // Depth counts the containers around this one.
    if (depth_ >= static_cast<std::size_t>(limits_.maxDepth)) throw ReadError(ReadErrorKind::TooDeep, {});
    if (depth_ == stages_.size()) stages_.emplace_back();
    stages_[depth_++].object = object;
    return true;
  }

  void Close() {
    Innermost().Clear();
    --depth_;
  }

  bool Add(Document value) {
    if (depth_ == 0) {
      root_ = std::move(value);
    } else if (Stage& open = Innermost(); open.object) {
      open.members[open.pending].second = std::move(value);
    } else {
      open.elements.push_back(std::move(value));
    }
    return true;
  }

  const ParseLimits& limits_;
  std::vector<Stage> stages_;  // [0, depth_) are open
  std::size_t depth_ = 0;
  Document root_;
};


// Feeds the builder from RapidJSON's reader, whose scanning is several times faster than the
// library's own. It serves only texts it can read exactly as the library would: it gives up (and
// the library reads the text again, refusing it with its own message or reading it after all) on
// any refusal, a NUL byte (which the reader takes for the end of the text), a number it cannot convert exactly
// as the library does, or an escaped lone low surrogate (which the reader lets through).
class FastReader {
 public:
  explicit FastReader(DocumentBuilder& builder) : builder_(builder) {}

  [[nodiscard]] static std::optional<Document> Parse(std::string_view text, const ParseLimits& limits) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return std::nullopt;
    DocumentBuilder builder(limits);
    FastReader handler(builder);
    // Read in place, from a copy: the reader then needs no stack of its own (in this version its
    // first push onto the empty stack offsets a null pointer).
    // The encoding check takes a truncated UTF-8 sequence's missing bytes without looking for the
    // end, so the copy ends in enough NULs (none a continuation byte) to stay inside it.
    constexpr std::size_t kLongestSequenceTail = 3;
    std::string copy;
    copy.reserve(text.size() + kLongestSequenceTail);
    copy.assign(text);
    copy.append(kLongestSequenceTail, '\0');
    rapidjson::InsituStringStream stream(copy.data());
    rapidjson::Reader reader;
    constexpr unsigned kFlags =
        rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    try {
      if (reader.Parse<kFlags>(stream, handler).IsError()) return std::nullopt;
    } catch (const ReadError&) {
      return std::nullopt;
    }
    return builder.Take();
  }

  bool Null() { return builder_.null(); }
  bool Bool(bool value) { return builder_.boolean(value); }
  // Numbers come as their text (kParseNumbersAsStringsFlag), converted below.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    const char* end = text + length;
    // Like the library: integers without fraction or exponent that fit 64 bits stay integers,
    // signed when negative; the rest are doubles, correctly rounded.
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
      if (*text == '-') {
        Document::number_integer_t value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end) return builder_.number_integer(value);
      } else {
        Document::number_unsigned_t value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end) return builder_.number_unsigned(value);
      }
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return false;
    return builder_.number_float(value, {});
  }
  bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (HasLoneLowSurrogate(text, length)) return false;
    std::string value(text, length);
    return builder_.string(value);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (HasLoneLowSurrogate(text, length)) return false;
    std::string key(text, length);
    return builder_.key(key);
  }
  bool StartObject() { return builder_.start_object(0); }
  bool EndObject(rapidjson::SizeType /*members*/) { return builder_.end_object(); }
  bool StartArray() { return builder_.start_array(0); }
  bool EndArray(rapidjson::SizeType /*elements*/) { return builder_.end_array(); }

 private:
  // The text is valid UTF-8 as written, so a surrogate's encoding (ED A0..BF) can only come from
  // an escape the reader decoded without its high half.
  static bool HasLoneLowSurrogate(const char* text, std::size_t length) {
    const char* end = text + length;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\xED', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
      if (at + 1 < end && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
    }
    return false;
  }

  DocumentBuilder& builder_;
};

}  // namespace

Document ParseDocument(std::string_view text, const ParseLimits& limits) {
  if (text.size() > limits.maxBytes) throw ReadError(ReadErrorKind::InputTooLarge, {});
  if (auto document = FastReader::Parse(text, limits)) return std::move(*document);
  DocumentBuilder builder(limits);
  try {
    (void)Document::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::out_of_range& error) {
    // Grammatical JSON whose number no double can hold ("1e400").
    throw ReadError(ReadErrorKind::OutOfRange, {}, error.what());
  } catch (const nlohmann::json::exception& error) {
    throw ReadError(ReadErrorKind::InvalidJson, {}, error.what());
  }
  return builder.Take();
}

}  // namespace oxu::json
