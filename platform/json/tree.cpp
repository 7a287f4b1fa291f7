#include "platform/json/tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <rapidjson/reader.h>

#include "platform/engine/base/errors.h"
#include "platform/json/arena.h"
#include "platform/json/read_error.h"
#include "platform/json/recycler.h"

namespace oxu::json {

void Value::Refuse(const char* wanted) {
  throw engine::InvalidOperationException(std::string("JSON_VALUE_KIND: not ") + wanted);
}

// The tree's memory: the text's copy and the containers' arrays, all in the arena.
struct Tree::Storage {
  Arena arena;
  Value root;

  void Rewind() noexcept {
    arena.Rewind();
    root = Value();
  }
  [[nodiscard]] std::size_t KeptBytes() const noexcept { return arena.ReservedBytes(); }
};

namespace {

// A session file under its 4 MiB cap takes about 20 MiB of tree; texts that take more are rare
// enough to pay for fresh memory each time.
constexpr std::size_t kMostRecycledBytes = std::size_t{32} << 20;

// Never destroyed, so that trees outliving static destruction can still be dropped.
Recycler<Tree::Storage>& Storages() {
  static auto& storages = *new Recycler<Tree::Storage>(kMostRecycledBytes);
  return storages;
}

}  // namespace

Tree::Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&& other) noexcept {
  if (this != &other) {
    Storages().Give(std::move(storage_));
    storage_ = std::move(other.storage_);
  }
  return *this;
}
Tree::~Tree() { Storages().Give(std::move(storage_)); }

const Value& Tree::Root() const noexcept {
  static constexpr Value kEmpty;
  return storage_ ? storage_->root : kEmpty;
}

// Builds the tree from a parser's events, bottom up: each open container stages its members on a
// stack shared by all open containers and moves them into one array of the tree when it closes,
// so every value is copied once more whatever the shape. Keys are compared with the few before them
// or, in a large object, found through a hash index of its own, so the time is linear in the text.
class TreeBuilder {
 public:
  TreeBuilder(const ParseLimits& limits, Tree::Storage& storage)
      : limits_(limits), storage_(storage), staging_(Stagings().Take()), staged_(*staging_) {}
  ~TreeBuilder() {
    staged_.Mark();  // what a refused text left staged
    Stagings().Give(std::move(staging_));
  }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  void Expect(std::size_t textSize) { staged_.Expect(textSize); }

  bool Null() { return Add(Value()); }
  bool Bool(bool value) { return Add(Scalar(ValueKind::Bool, {.boolean = value})); }
  bool Integer(std::int64_t value) { return Add(Scalar(ValueKind::Integer, {.integer = value})); }
  bool Unsigned(std::uint64_t value) { return Add(Scalar(ValueKind::Unsigned, {.unsignedInteger = value})); }
  bool Float(double value) { return Add(Scalar(ValueKind::Float, {.floating = value})); }
  // `chars` must live as long as the tree (a view into its text).
  bool String(std::string_view chars) {
    Value string = Scalar(ValueKind::String, {.chars = chars.data()});
    string.size_ = static_cast<std::uint32_t>(chars.size());
    return Add(string);
  }
  bool CopiedString(std::string_view chars) { return String(Copy(chars)); }

  bool Key(std::string_view key) {
    Frame& open = staged_.frames[depth_ - 1];
    if (const auto earlier = Find(open, key)) {
      if (limits_.refuseDuplicateKeys) throw ReadError(ReadErrorKind::DuplicateKey, std::string(key));
      // The repeated key keeps its first place and takes the last value.
      open.pending = *earlier;
      return true;
    }
    open.pending = staged_.members.size();
    staged_.members.push_back(Member{key, Value()});
    Index(open);
    return true;
  }
  bool CopiedKey(std::string_view key) { return Key(Copy(key)); }

  bool StartObject() { return Open(true); }
  bool StartArray() { return Open(false); }

  bool EndObject() {
    Value object = Gathered(staged_.members, staged_.frames[depth_ - 1].base);
    object.kind_ = ValueKind::Object;
    return Close(object);
  }
  bool EndArray() {
    Value array = Gathered(staged_.elements, staged_.frames[depth_ - 1].base);
    array.kind_ = ValueKind::Array;
    return Close(array);
  }

  void Finish() { storage_.root = root_; }

 private:
  // Objects of up to this many members find a key by comparing it with each.
  static constexpr std::size_t kIndexedFrom = 16;

  // One open container. Frames outlive their containers, so a depth reuses its index's storage.
  struct Frame {
    bool object = false;
    std::size_t base = 0;     // its first member or element on the staging stack
    std::size_t pending = 0;  // the member whose value comes next
    std::vector<std::uint32_t> index;  // open addressing: member position + 1, 0 for a free slot
  };

  // The stacks of one parse, kept for the next (see Recycler).
  struct Staging {
    std::vector<Frame> frames;  // [0, depth_) are open
    std::vector<Member> members;  // staged members of the open objects, innermost last
    std::vector<Value> elements;  // staged elements of the open arrays, innermost last
    // The most each stack has held: the part of its room that was touched.
    std::size_t mostMembers = 0;
    std::size_t mostElements = 0;

    // Room for the most values a text of this size can hold, taken up only as it is used: the
    // stacks then never move, which for a list of a million values costs as much as reading it.
    void Expect(std::size_t textSize) {
      elements.reserve(textSize / 2 + 1);  // the shortest element, "0,", takes 2 bytes
      members.reserve(textSize / 5 + 1);   // the shortest member, "":0, takes 5
    }
    void Mark() noexcept {
      mostMembers = std::max(mostMembers, members.size());
      mostElements = std::max(mostElements, elements.size());
    }
    // Frames keep their indexes' storage too.
    void Rewind() noexcept {
      members.clear();
      elements.clear();
    }
    [[nodiscard]] std::size_t KeptBytes() const noexcept {
      std::size_t bytes = mostMembers * sizeof(Member) + mostElements * sizeof(Value);
      for (const Frame& frame : frames) bytes += sizeof(Frame) + frame.index.capacity() * sizeof(std::uint32_t);
      return bytes;
    }
  };

  static Recycler<Staging>& Stagings() {
    static auto& stagings = *new Recycler<Staging>(kMostRecycledBytes);
    return stagings;
  }

  static Value Scalar(ValueKind kind, Value::Data data) {
    Value value;
    value.kind_ = kind;
    value.data_ = data;
    return value;
  }

  bool Open(bool object) {
    // Depth counts the containers around this one.
    if (depth_ >= static_cast<std::size_t>(limits_.maxDepth)) throw ReadError(ReadErrorKind::TooDeep, {});
    if (depth_ == staged_.frames.size()) staged_.frames.emplace_back();
    Frame& frame = staged_.frames[depth_++];
    frame.object = object;
    frame.base = object ? staged_.members.size() : staged_.elements.size();
    frame.index.clear();
    return true;
  }

  // The staged items from `base` on, as one array of the tree.
  template <class T>
  Value Gathered(std::vector<T>& staged, std::size_t base) {
    const std::size_t count = staged.size() - base;
    Value v;
    v.size_ = static_cast<std::uint32_t>(count);
    if (count == 0) return v;
    // The stacks shrink only here.
    if constexpr (std::is_same_v<T, Member>) {
      staged_.mostMembers = std::max(staged_.mostMembers, staged.size());
    } else {
      staged_.mostElements = std::max(staged_.mostElements, staged.size());
    }
    T* items = storage_.arena.Allocate<T>(count);
    // Most containers are small, where a call to copy them costs more than the copy.
    if (count <= 4) {
      for (std::size_t i = 0; i < count; ++i) items[i] = staged[base + i];
    } else {
      std::memcpy(items, staged.data() + base, count * sizeof(T));
    }
    staged.resize(base);
    if constexpr (std::is_same_v<T, Member>) {
      v.data_.members = items;
    } else {
      v.data_.elements = items;
    }
    return v;
  }

  bool Close(Value container) {
    --depth_;
    return Add(container);
  }

  bool Add(Value value) {
    if (depth_ == 0) {
      root_ = value;
    } else if (const Frame& open = staged_.frames[depth_ - 1]; open.object) {
      staged_.members[open.pending].value = value;
    } else {
      staged_.elements.push_back(value);
    }
    return true;
  }

  std::string_view Copy(std::string_view chars) {
    if (chars.empty()) return {};
    char* copy = storage_.arena.Allocate<char>(chars.size());
    std::memcpy(copy, chars.data(), chars.size());
    return {copy, chars.size()};
  }

  [[nodiscard]] std::optional<std::size_t> Find(const Frame& open, std::string_view key) const {
    if (open.index.empty()) {
      for (std::size_t i = open.base; i < staged_.members.size(); ++i) {
        if (SameKey(staged_.members[i].key, key)) return i;
      }
      return std::nullopt;
    }
    const std::size_t mask = open.index.size() - 1;
    for (std::size_t slot = Hash(key) & mask; open.index[slot] != 0; slot = (slot + 1) & mask) {
      const std::size_t at = open.base + open.index[slot] - 1;
      if (SameKey(staged_.members[at].key, key)) return at;
    }
    return std::nullopt;
  }

  // Called after a member was staged: indexes it once the object is large.
  void Index(Frame& open) {
    const std::size_t count = staged_.members.size() - open.base;
    if (count < kIndexedFrom) return;
    if (open.index.empty() || count * 2 > open.index.size()) {
      // Rebuilt at twice the size, so each member is indexed a bounded number of times.
      open.index.assign(std::max<std::size_t>(64, open.index.size() * 2), 0);
      for (std::size_t i = open.base; i < staged_.members.size(); ++i) Insert(open, i);
    } else {
      Insert(open, staged_.members.size() - 1);
    }
  }

  void Insert(Frame& open, std::size_t at) const {
    const std::size_t mask = open.index.size() - 1;
    std::size_t slot = Hash(staged_.members[at].key) & mask;
    while (open.index[slot] != 0) slot = (slot + 1) & mask;
    open.index[slot] = static_cast<std::uint32_t>(at - open.base + 1);
  }

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  const ParseLimits& limits_;
  Tree::Storage& storage_;
  std::unique_ptr<Staging> staging_;
  Staging& staged_;
  std::size_t depth_ = 0;
  Value root_;
};

namespace {

// Feeds the builder from RapidJSON's reader, whose scanning is several times faster than the
// library's own. It serves only texts it can read exactly as the library would: it gives up (and
// the library reads the text again, refusing it with its own message or reading it after all) on
// any refusal, a NUL byte (which the reader takes for the end of the text), a number it cannot
// convert exactly as the library does, or an escaped lone low surrogate (which the reader lets
// through).
class FastReader {
 public:
  explicit FastReader(TreeBuilder& builder) : builder_(builder) {}

  // False when the library must read the text instead.
  [[nodiscard]] static bool Parse(std::string_view text, const ParseLimits& limits, Tree::Storage& storage) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return false;
    // Read in place, from a copy the strings then point into: the reader needs no stack of its
    // own (in this version its first push onto the empty stack offsets a null pointer).
    // The encoding check takes a truncated UTF-8 sequence's missing bytes without looking for the
    // end, so the copy ends in enough NULs (none a continuation byte) to stay inside it.
    constexpr std::size_t kLongestSequenceTail = 3;
    char* copy = storage.arena.Allocate<char>(text.size() + kLongestSequenceTail);
    std::memcpy(copy, text.data(), text.size());
    std::memset(copy + text.size(), 0, kLongestSequenceTail);
    TreeBuilder builder(limits, storage);
    builder.Expect(text.size());
    FastReader handler(builder);
    rapidjson::InsituStringStream stream(copy);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    try {
      // Checking the encoding takes a fifth of the time on long strings; ASCII alone needs none.
      const bool read = IsAscii(text) ? !reader.Parse<kFlags>(stream, handler).IsError()
                                      : !reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(stream, handler).IsError();
      if (!read) return false;
    } catch (const ReadError&) {
      return false;
    }
    builder.Finish();
    return true;
  }

  bool Null() { return builder_.Null(); }
  bool Bool(bool value) { return builder_.Bool(value); }
  // Numbers come as their text (kParseNumbersAsStringsFlag), converted below.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (const auto read = ReadShortNumber(text, text + length)) return *read;
    const char* end = text + length;
    // Like the library: integers without fraction or exponent that fit 64 bits stay integers,
    // signed when negative; the rest are doubles, correctly rounded.
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
      if (*text == '-') {
        std::int64_t value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end) return builder_.Integer(value);
      } else {
        std::uint64_t value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end) return builder_.Unsigned(value);
      }
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return false;
    return builder_.Float(value);
  }
  // In place, the decoded text stays in the copy.
  bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (HasLoneLowSurrogate(text, length)) return false;
    return builder_.String({text, length});
  }
  bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (HasLoneLowSurrogate(text, length)) return false;
    return builder_.Key({text, length});
  }
  bool StartObject() { return builder_.StartObject(); }
  bool EndObject(rapidjson::SizeType /*members*/) { return builder_.EndObject(); }
  bool StartArray() { return builder_.StartArray(); }
  bool EndArray(rapidjson::SizeType /*elements*/) { return builder_.EndArray(); }

 private:
  static bool IsAscii(std::string_view text) {
    // Eight bytes at a time, which compilers vectorise further.
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      seen |= word;
    }
    for (; at < text.size(); ++at) seen |= static_cast<unsigned char>(text[at]);
    return (seen & kHighBits) == 0;
  }

  // Numbers of up to 19 digits without an exponent, most of a file's, read in one pass: an
  // integer exactly, a decimal whose digits fit a double's mantissa by one correctly rounded
  // division (both operands are exact). Nothing for the rest. The reader has checked the grammar.
  std::optional<bool> ReadShortNumber(const char* at, const char* end) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMostDigits = 19;  // any 19 digits fit 64 bits
    constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;
    const bool negative = *at == '-';
    if (negative) ++at;
    // Digits past the nineteenth overflow, harmlessly: such numbers are then given up.
    std::uint64_t digits = 0;
    const auto readDigits = [&] {
      for (; at != end && *at >= '0' && *at <= '9'; ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
    };
    const char* const first = at;
    readDigits();
    int fraction = -1;  // digits after the point; -1 without one
    if (at != end && *at == '.') {
      const char* const point = ++at;
      readDigits();
      fraction = static_cast<int>(at - point);
    }
    if (at != end) return std::nullopt;  // an exponent
    if (at - first - (fraction >= 0 ? 1 : 0) > kMostDigits) return std::nullopt;
    if (fraction < 0) {
      if (!negative) return builder_.Unsigned(digits);
      if (digits > std::uint64_t{1} << 63) return std::nullopt;
      return builder_.Integer(static_cast<std::int64_t>(0 - digits));
    }
    if (digits > kExactInDouble || fraction >= static_cast<int>(std::size(kPowersOfTen))) return std::nullopt;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction];
    return builder_.Float(negative ? -magnitude : magnitude);
  }

  // The text is valid UTF-8 as written, so a surrogate's encoding (ED A0..BF) can only come from
  // an escape the reader decoded without its high half.
  static bool HasLoneLowSurrogate(const char* text, std::size_t length) {
    const char* end = text + length;
    constexpr std::size_t kShort = 32;  // below this a loop beats the call
    if (length < kShort) {
      for (const char* at = text; at != end; ++at) {
        if (*at == '\xED' && at + 1 < end && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
      }
      return false;
    }
    for (const char* at = text;
         (at = static_cast<const char*>(std::memchr(at, '\xED', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
      if (at + 1 < end && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
    }
    return false;
  }

  TreeBuilder& builder_;
};

// Feeds the builder from the library's own parser, for the texts the fast reader gives up on.
class LibraryReader {
 public:
  explicit LibraryReader(TreeBuilder& builder) : builder_(builder) {}

  bool null() { return builder_.Null(); }
  bool boolean(bool value) { return builder_.Bool(value); }
  bool number_integer(Document::number_integer_t value) { return builder_.Integer(value); }
  bool number_unsigned(Document::number_unsigned_t value) { return builder_.Unsigned(value); }
  bool number_float(Document::number_float_t value, const std::string& /*text*/) { return builder_.Float(value); }
  bool string(std::string& value) { return builder_.CopiedString(value); }
  bool binary(Document::binary_t& /*value*/) { return false; }  // not part of JSON text
  bool start_object(std::size_t /*size*/) { return builder_.StartObject(); }
  bool key(std::string& key) { return builder_.CopiedKey(key); }
  bool end_object() { return builder_.EndObject(); }
  bool start_array(std::size_t /*size*/) { return builder_.StartArray(); }
  bool end_array() { return builder_.EndArray(); }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    throw error;
  }

 private:
  TreeBuilder& builder_;
};

}  // namespace

Tree ParseTree(std::string_view text, const ParseLimits& limits) {
  // Lengths are kept in 32 bits.
  if (text.size() > limits.maxBytes || text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw ReadError(ReadErrorKind::InputTooLarge, {});
  }
  {
    Tree tree;
    tree.storage_ = Storages().Take();
    if (FastReader::Parse(text, limits, *tree.storage_)) return tree;
  }
  Tree tree;
  tree.storage_ = Storages().Take();
  TreeBuilder builder(limits, *tree.storage_);
  LibraryReader reader(builder);
  try {
    (void)Document::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::out_of_range& error) {
    // Grammatical JSON whose number no double can hold ("1e400").
    throw ReadError(ReadErrorKind::OutOfRange, {}, error.what());
  } catch (const nlohmann::json::exception& error) {
    throw ReadError(ReadErrorKind::InvalidJson, {}, error.what());
  }
  builder.Finish();
  return tree;
}

}  // namespace oxu::json
