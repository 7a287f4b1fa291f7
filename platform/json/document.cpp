#include "platform/json/document.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/json/read_error.h"

namespace oxu::json {
namespace {

// Builds the document from the parser's events, bottom up: each open container collects its members
// and becomes a value when it closes. Every member is appended once and every key hashed once, so the
// time is linear in the text whatever its shape (the library's own callback parser rescans the
// parent at each closed container, and its ordered objects search their keys on every insert).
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
    Container& open = open_.back();
    const auto [slot, fresh] = open.keyIndex.try_emplace(key, open.members.size());
    if (!fresh) {
      if (limits_.refuseDuplicateKeys) throw ReadError(ReadErrorKind::DuplicateKey, std::move(key));
      // The repeated key keeps its first place and takes the last value.
      open.pendingIndex = slot->second;
      return true;
    }
    open.pendingIndex = open.members.size();
    open.members.emplace_back(std::move(key), Document());
    return true;
  }

  bool end_object() {
    Container closed = Close();
    Document object(Document::value_t::object);
    auto& members = *object.get_ptr<Document::object_t*>();
    members.reserve(closed.members.size());
    // Appended past the map's own insert, which would search the keys again; they are distinct.
    for (auto& [name, value] : closed.members) {
      members.Container::emplace_back(std::move(name), std::move(value));
    }
    return Add(std::move(object));
  }

  bool end_array() {
    Container closed = Close();
    return Add(Document(std::move(closed.elements)));
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    throw error;
  }

 private:
  struct Container {
    bool object = false;
    std::vector<std::pair<std::string, Document>> members;
    Document::array_t elements;
    std::unordered_map<std::string, std::size_t> keyIndex;
    std::size_t pendingIndex = 0;  // the member whose value comes next
  };

  bool Open(bool object) {
    // Depth counts the containers around this one.
    if (open_.size() >= static_cast<std::size_t>(limits_.maxDepth)) throw ReadError(ReadErrorKind::TooDeep, {});
    open_.emplace_back().object = object;
    return true;
  }

  Container Close() {
    Container closed = std::move(open_.back());
    open_.pop_back();
    return closed;
  }

  bool Add(Document value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Container& open = open_.back(); open.object) {
      open.members[open.pendingIndex].second = std::move(value);
    } else {
      open.elements.push_back(std::move(value));
    }
    return true;
  }

  const ParseLimits& limits_;
  std::vector<Container> open_;
  Document root_;
};

}  // namespace

Document ParseDocument(std::string_view text, const ParseLimits& limits) {
  if (text.size() > limits.maxBytes) throw ReadError(ReadErrorKind::InputTooLarge, {});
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
