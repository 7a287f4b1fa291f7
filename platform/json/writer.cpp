#include "platform/json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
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
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

void AppendEscapedAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += "\\u00";
    out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += hex[static_cast<unsigned char>(c) & 0xF];
    return;
  }
  out += c;
}

template <class T>
std::string ShortestText(T value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

template <class T>
void AppendInteger(std::string& out, T value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

}  // namespace

std::string FloatText(float value) { return ShortestText(value); }
std::string DoubleText(double value) { return ShortestText(value); }

Writer::Writer(WriteOptions options) : options_(options) {}

bool Writer::Complete() const noexcept { return topLevelWritten_ && frames_.empty(); }

std::string Writer::Take() {
  if (!Complete()) throw engine::InvalidOperationException("JSON_INCOMPLETE");
  std::string out = std::move(text_);
  text_.clear();
  topLevelWritten_ = false;
  return out;
}

std::string Writer::CurrentPath() const {
  std::string path;
  for (const Frame& frame : frames_) {
    if (frame.object) {
      if (!path.empty()) path += '.';
      path += frame.key;
    } else {
      path += '[';
      if (frame.count > 0) AppendInteger(path, frame.count - 1);
      path += ']';
    }
  }
  return path;
}

void Writer::NewLine(std::size_t depth) {
  if (options_.style != WriteStyle::Indented) return;
  text_ += '\n';
  text_.append(depth * kIndentWidth, ' ');
}

void Writer::BeforeValue() {
  if (frames_.empty()) {
    if (topLevelWritten_) throw engine::InvalidOperationException("JSON_SECOND_TOP_LEVEL_VALUE");
    topLevelWritten_ = true;
    return;
  }
  Frame& frame = frames_.back();
  if (frame.object) {
    if (!frame.awaitingValue) throw engine::InvalidOperationException("JSON_VALUE_WITHOUT_KEY");
    frame.awaitingValue = false;
    return;
  }
  if (frame.count > 0) text_ += ',';
  ++frame.count;
  NewLine(frames_.size());
}

void Writer::Key(std::string_view key) {
  if (frames_.empty() || !frames_.back().object || frames_.back().awaitingValue) {
    throw engine::InvalidOperationException("JSON_KEY_OUTSIDE_OBJECT");
  }
  Frame& frame = frames_.back();
  if (frame.count > 0) text_ += ',';
  ++frame.count;
  frame.key = "<key>";  // names the key itself in a refusal
  NewLine(frames_.size());
  AppendQuoted(key);
  frame.key.assign(key);
  text_ += options_.style == WriteStyle::Indented ? ": " : ":";
  frame.awaitingValue = true;
}

void Writer::BeginObject() {
  BeforeValue();
  text_ += '{';
  frames_.push_back(Frame{true, false, 0, {}});
}

void Writer::BeginArray() {
  BeforeValue();
  text_ += '[';
  frames_.push_back(Frame{false, false, 0, {}});
}

void Writer::EndObject() {
  if (frames_.empty() || !frames_.back().object || frames_.back().awaitingValue) {
    throw engine::InvalidOperationException("JSON_UNBALANCED_END_OBJECT");
  }
  const bool hadMembers = frames_.back().count > 0;
  frames_.pop_back();
  if (hadMembers) NewLine(frames_.size());
  text_ += '}';
}

void Writer::EndArray() {
  if (frames_.empty() || frames_.back().object) {
    throw engine::InvalidOperationException("JSON_UNBALANCED_END_ARRAY");
  }
  const bool hadElements = frames_.back().count > 0;
  frames_.pop_back();
  if (hadElements) NewLine(frames_.size());
  text_ += ']';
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
  AppendInteger(text_, value);
}

void Writer::UInt(std::uint64_t value) {
  BeforeValue();
  AppendInteger(text_, value);
}

void Writer::Float(float value) { Floating(value); }

void Writer::Double(double value) { Floating(value); }

template <class T>
void Writer::Floating(T value) {
  BeforeValue();
  if (std::isfinite(value)) {
    text_ += ShortestText(value);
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
  const std::size_t start = text_.size();
  text_ += '"';
  bool replaced = false;
  for (std::size_t i = 0; i < value.size();) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x80) {
      AppendEscapedAscii(text_, value[i]);
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t length = SequenceLength(value, i, bad);
    if (length > 0) {
      text_.append(value.substr(i, length));
      i += length;
      continue;
    }
    if (options_.invalidUtf8 == Utf8Policy::Refuse) {
      text_.resize(start);
      throw engine::FormatException("INVALID_UTF8:" + CurrentPath());
    }
    text_ += kReplacement;
    replaced = true;
    i += bad;
  }
  text_ += '"';
  if (replaced) ++replacedStringCount_;
}

}  // namespace oxu::json
