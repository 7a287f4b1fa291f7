/*
 * Builds JSON text piece by piece in a TextBuffer, while a stack of frames checks that the calls
 * form one valid document. Value methods first go through BeforeValue, which rejects a misplaced
 * value and, inside an array, writes the comma and line break; Key does the same for object
 * members. The Begin methods then push a frame and the End methods pop one, and keys and string
 * values share AppendQuoted for escaping and UTF-8 checks. Take hands the text out only once the
 * outermost value is closed.
 */
#include "platform/json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/engine/base/errors.h"

namespace oxu::json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kIndentWidth = 4;

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 with `bad` set to the length of
// the maximal ill-formed subpart to replace (at least 1).
std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t& bad) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t need = 0;
  // These bounds apply to the second byte alone, where UTF-8 has its special cases; later bytes
  // need only lie in 80..BF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;     // no overlong forms
    if (lead == 0xED) high = 0x9F;    // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;    // nothing above U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    const std::size_t at = i + k;
    const unsigned char lo = k == 1 ? low : 0x80;
    const unsigned char hi = k == 1 ? high : 0xBF;
    if (at >= text.size() || byte(at) < lo || byte(at) > hi) {
      // The k bytes before the failing one form the subpart. E2 82 41 fails at k = 2, so E2 82
      // becomes one replacement and 41 is read afresh; ED A0 80 fails at k = 1, and the two stray
      // continuation bytes are then replaced one by one.
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

void AppendEscapedAscii(TextBuffer& out, char c) {
  switch (c) {
    case '"': out.Append("\\\""); return;
    case '\\': out.Append("\\\\"); return;
    case '\b': out.Append("\\b"); return;
    case '\f': out.Append("\\f"); return;
    case '\n': out.Append("\\n"); return;
    case '\r': out.Append("\\r"); return;
    case '\t': out.Append("\\t"); return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    constexpr std::string_view hex = "0123456789abcdef";
    out.Append("\\u00");
    out.Put(hex[(static_cast<unsigned char>(c) >> 4) & 0xF]);
    out.Put(hex[static_cast<unsigned char>(c) & 0xF]);
    return;
  }
  out.Put(c);
}

// Longest shortest round-trip text of a double ("-2.2250738585072014e-308").
constexpr std::size_t kMaxNumberText = 32;

// Written straight at the cursor.
template <class T>
void AppendNumber(TextBuffer& out, T value) {
  // 32 characters cover every type passed in: 64-bit integers need at most 20, and the double
  // quoted above has 24. Non-finite values must be sorted out by the caller, since to_chars would
  // write text that JSON does not allow.
  char* room = out.Room(kMaxNumberText);
  const auto result = std::to_chars(room, room + kMaxNumberText, value);
  out.Advance(static_cast<std::size_t>(result.ptr - room));
}

template <class T>
std::string ShortestText(T value) {
  TextBuffer text;
  AppendNumber(text, value);
  return text.Take();
}

// Bytes that stand for themselves inside a JSON string: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

bool Plain(unsigned char c) noexcept { return kPlain[c]; }

}  // namespace

std::string FloatText(float value) { return ShortestText(value); }
std::string DoubleText(double value) { return ShortestText(value); }

namespace {
// Paths appear only in refusal messages, so a writer that cannot refuse skips copying its keys.
bool CanRefuse(const WriteOptions& options) {
  return options.nonFinite == NonFinitePolicy::Refuse || options.invalidUtf8 == Utf8Policy::Refuse;
}
}  // namespace

Writer::Writer(WriteOptions options) : options_(options), tracksKeys_(CanRefuse(options)) {}

Writer::Writer(WriteOptions options, std::string buffer)
    : options_(options), tracksKeys_(CanRefuse(options)), text_(std::move(buffer)) {}

// topLevelWritten_ is set when the outermost value begins, so the depth test is what tells an open
// container from a finished one.
bool Writer::Complete() const noexcept { return topLevelWritten_ && AtTopLevel(); }

// Clearing topLevelWritten_ lets the writer begin another document; the two counters run on across
// documents.
std::string Writer::Take() {
  if (!Complete()) throw engine::InvalidOperationException("JSON_INCOMPLETE");
  topLevelWritten_ = false;
  return text_.Take();
}

std::string Writer::CurrentPath() const {
  std::string path;
  for (std::size_t i = 0; i < depth_; ++i) {
    const Frame& frame = frames_[i];
    if (frame.object) {
      if (!path.empty()) path += '.';
      // While a key is being written, frame.key still holds the previous member's name, so the
      // innermost object shows "<key>" instead.
      path += writingKey_ && i + 1 == depth_ ? std::string_view("<key>") : std::string_view(frame.key);
    } else {
      path += '[';
      // BeforeValue has already counted the current element, so count - 1 is its zero-based index:
      // the third element shows as [2].
      if (frame.count > 0) path += std::to_string(frame.count - 1);
      path += ']';
    }
  }
  return path;
}

void Writer::NewLine(std::size_t depth) {
  if (options_.style != WriteStyle::Indented) return;
  text_.Put('\n');
  text_.AppendRepeated(depth * kIndentWidth, ' ');
}

// Must run before a value writes its first character, and before Open, because it works on the
// enclosing container's frame and depth. In an object it writes nothing, as Key has already put
// the comma, line break and colon.
void Writer::BeforeValue() {
  if (AtTopLevel()) {
    if (topLevelWritten_) throw engine::InvalidOperationException("JSON_SECOND_TOP_LEVEL_VALUE");
    topLevelWritten_ = true;
    return;
  }
  Frame& frame = Innermost();
  if (frame.object) {
    if (!frame.awaitingValue) throw engine::InvalidOperationException("JSON_VALUE_WITHOUT_KEY");
    frame.awaitingValue = false;
    return;
  }
  if (frame.count > 0) text_.Put(',');
  ++frame.count;
  NewLine(depth_);
}

void Writer::Key(std::string_view key) {
  if (AtTopLevel() || !Innermost().object || Innermost().awaitingValue) {
    throw engine::InvalidOperationException("JSON_KEY_OUTSIDE_OBJECT");
  }
  Frame& frame = Innermost();
  if (frame.count > 0) text_.Put(',');
  ++frame.count;
  NewLine(depth_);
  writingKey_ = true;
  AppendQuoted(key);
  writingKey_ = false;
  // Stored only after the key was accepted, for refusals in the value that follows.
  if (tracksKeys_) frame.key.assign(key);
  if (options_.style == WriteStyle::Indented) {
    text_.Append(": ");
  } else {
    text_.Put(':');
  }
  frame.awaitingValue = true;
}

void Writer::Open(bool object) {
  // Growing the vector may move the frames, so no Frame reference may be held across this call.
  if (depth_ == frames_.size()) frames_.emplace_back();
  Frame& frame = frames_[depth_++];
  frame.object = object;
  frame.awaitingValue = false;
  frame.count = 0;
  frame.key.clear();
}

void Writer::BeginObject() {
  BeforeValue();
  text_.Put('{');
  Open(true);
}

void Writer::BeginArray() {
  BeforeValue();
  text_.Put('[');
  Open(false);
}

void Writer::EndObject() {
  if (AtTopLevel() || !Innermost().object || Innermost().awaitingValue) {
    throw engine::InvalidOperationException("JSON_UNBALANCED_END_OBJECT");
  }
  const bool hadMembers = Innermost().count > 0;
  // Popped before the line break so that the closing bracket lines up with the line that opened
  // the container. An empty one gets no break and prints as {}.
  --depth_;
  if (hadMembers) NewLine(depth_);
  text_.Put('}');
}

void Writer::EndArray() {
  if (AtTopLevel() || Innermost().object) {
    throw engine::InvalidOperationException("JSON_UNBALANCED_END_ARRAY");
  }
  const bool hadElements = Innermost().count > 0;
  --depth_;
  if (hadElements) NewLine(depth_);
  text_.Put(']');
}

void Writer::Null() {
  BeforeValue();
  Raw("null");
}

void Writer::Bool(bool value) {
  BeforeValue();
  Raw(value ? "true" : "false");
}

void Writer::Int(std::int64_t value) {
  BeforeValue();
  AppendNumber(text_, value);
}

void Writer::UInt(std::uint64_t value) {
  BeforeValue();
  AppendNumber(text_, value);
}

void Writer::Float(float value) { Floating(value); }

void Writer::Double(double value) { Floating(value); }

// Kept generic so that a float is formatted as a float: 0.1f gives 0.1, where widening it to
// double first would give 0.10000000149011612.
template <class T>
void Writer::Floating(T value) {
  BeforeValue();
  if (std::isfinite(value)) {
    AppendNumber(text_, value);
  } else {
    NonFinite();
  }
}

void Writer::NonFinite() {
  if (options_.nonFinite == NonFinitePolicy::Refuse) {
    throw engine::FormatException("NON_FINITE:" + CurrentPath());
  }
  ++nonFiniteCount_;
  Raw("null");
}

void Writer::String(std::string_view value) {
  BeforeValue();
  AppendQuoted(value);
}

void Writer::AppendQuoted(std::string_view value) {
  // Most strings (every key among them) are plain ASCII throughout: one copy between the quotes.
  std::size_t plain = 0;
  while (plain < value.size() && Plain(static_cast<unsigned char>(value[plain]))) ++plain;
  if (plain == value.size()) {
    char* room = text_.Room(value.size() + 2);
    room[0] = '"';
    if (!value.empty()) std::memcpy(room + 1, value.data(), value.size());
    room[value.size() + 1] = '"';
    text_.Advance(value.size() + 2);
    return;
  }
  // Marks the place before the opening quote, so that a refusal can cut off the half-written
  // string.
  const std::size_t start = text_.Size();
  text_.Put('"');
  text_.Append(value.substr(0, plain));
  bool replaced = false;
  std::size_t i = plain;
  while (i < value.size()) {
    // The longest run written as it stands: plain ASCII and well-formed multi-byte sequences.
    std::size_t end = i;
    std::size_t bad = 0;
    while (end < value.size()) {
      const auto c = static_cast<unsigned char>(value[end]);
      if (Plain(c)) {
        ++end;
      } else if (c < 0x80) {
        break;
      } else if (const std::size_t length = SequenceLength(value, end, bad); length > 0) {
        end += length;
      } else {
        break;
      }
    }
    text_.Append(value.substr(i, end - i));
    i = end;
    if (i == value.size()) break;
    // The run stopped either at ASCII that needs an escape or at ill-formed bytes; only in the
    // second case has SequenceLength set bad, which is at least 1, so the loop always moves
    // forward.
    if (static_cast<unsigned char>(value[i]) < 0x80) {
      AppendEscapedAscii(text_, value[i]);
      ++i;
      continue;
    }
    if (options_.invalidUtf8 == Utf8Policy::Refuse) {
      text_.Truncate(start);
      throw engine::FormatException("INVALID_UTF8:" + CurrentPath());
    }
    text_.Append(kReplacement);
    replaced = true;
    i += bad;
  }
  text_.Put('"');
  // Counts strings, not replacements: three bad bytes in one string add one.
  if (replaced) ++replacedStringCount_;
}

}  // namespace oxu::json
