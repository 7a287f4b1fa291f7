/*
 * Parses UTF-16 text into a JsonValue by recursive descent, with one position that only moves
 * forward. ReadValue picks a reader by the first character, and ReadObject and ReadArray call it
 * again one level deeper. Each reader starts on its value's first character and leaves the
 * position just past the last. Limits on nodes, depth, entries, names, strings and numbers are
 * checked along the way, and a failure throws, so a partial tree is not returned.
 */
#include "pet/realtime/codec/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pet/realtime/codec/wire_exception.h"

namespace oxu::realtime {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }
// Taken into a string as it stands: not a quotation mark, backslash, control or surrogate.
bool IsPlain(char16_t u) { return u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xD800 || u > 0xDFFF); }

// Returns -1 for a character that is not a hex digit; 0 is a valid digit, so callers test for
// negative.
int HexValue(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

class Reader {
 public:
  explicit Reader(TextView text) : text_(text) {}

  JsonValue ReadDocument() {
    JsonValue value = ReadValue(0);
    SkipWhiteSpace();
    // White space may follow the value, but anything else is refused, as in "{} x".
    if (pos_ < text_.size()) throw WireException("Trailing JSON data.");
    return value;
  }

 private:
  [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
  // Has no bounds check of its own: callers must have ruled out AtEnd first.
  [[nodiscard]] char16_t Peek() const { return text_[pos_]; }

  void SkipWhiteSpace() {
    while (!AtEnd()) {
      const char16_t c = Peek();
      if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return;
      ++pos_;
    }
  }

  void Require(char16_t c) {
    if (AtEnd() || Peek() != c) throw WireException("Invalid JSON syntax.");
    ++pos_;
  }

  JsonValue ReadValue(int depth) {
    SkipWhiteSpace();
    // Counts scalars and containers alike over the whole document, but not property names: [1,[2]]
    // uses 4 nodes.
    if (++nodes_ > JsonBudget::MaxNodes) throw WireException("JSON node budget exceeded.");
    if (AtEnd()) throw WireException("Incomplete JSON value.");
    const char16_t c = Peek();
    if (c == u'"') return JsonValue::MakeString(ReadString());
    if (c == u'-' || IsDigit(c)) return JsonValue::MakeNumber(ReadNumber());
    if (c == u'{' || c == u'[') {
      // Bounds the recursion, and with it the stack. The outermost container has depth 0, so
      // MaxDepth nested containers pass and one more fails; a scalar is not held to this limit.
      if (depth >= JsonBudget::MaxDepth) throw WireException("JSON depth exceeded.");
      return c == u'{' ? ReadObject(depth) : ReadArray(depth);
    }
    if (c == u'f') return ReadLiteral(u"false", JsonValue::MakeBoolean(false));
    if (c == u'n') return ReadLiteral(u"null", JsonValue::MakeNull());
    if (c == u't') return ReadLiteral(u"true", JsonValue::MakeBoolean(true));
    throw WireException("Invalid JSON value.");
  }

  // Does not look past the word: in "nullx" the x is left for the caller, which refuses it as
  // trailing data or a missing comma.
  JsonValue ReadLiteral(TextView word, JsonValue value) {
    for (char16_t expected : word) {
      if (AtEnd() || Peek() != expected) throw WireException("Invalid JSON syntax.");
      ++pos_;
    }
    return value;
  }

  JsonValue ReadObject(int depth) {
    ++pos_;  // '{'
    JsonValue object = JsonValue::MakeObject();
    SkipWhiteSpace();
    if (!AtEnd() && Peek() == u'}') {
      ++pos_;
      return object;
    }
    for (;;) {
      // Also catches a trailing comma: after {"a":1, the next character must open another name.
      if (AtEnd() || Peek() != u'"') throw WireException("Expected JSON property.");
      Text name = ReadString();
      if (name.size() > JsonBudget::MaxPropertyName) throw WireException("JSON property name too long.");
      // Tested before the member is added, so an object may hold exactly MaxContainerEntries.
      if (object.Keys().size() >= JsonBudget::MaxContainerEntries) throw WireException("JSON object budget exceeded.");
      // Refusing a repeated name leaves one possible value for each later lookup. It happens
      // before the value is read, so no work is spent on it.
      if (object.Find(name) != nullptr) throw WireException("Duplicate JSON property.");
      SkipWhiteSpace();
      Require(u':');
      JsonValue member = ReadValue(depth + 1);
      object.AddMember(std::move(name), std::move(member));
      SkipWhiteSpace();
      if (!AtEnd() && Peek() == u'}') {
        ++pos_;
        return object;
      }
      Require(u',');
      SkipWhiteSpace();
    }
  }

  JsonValue ReadArray(int depth) {
    ++pos_;  // '['
    JsonValue array = JsonValue::MakeArray();
    SkipWhiteSpace();
    if (!AtEnd() && Peek() == u']') {
      ++pos_;
      return array;
    }
    for (;;) {
      // After a comma a value is required, so [1,] fails when ReadValue meets the bracket.
      array.Append(ReadValue(depth + 1));
      SkipWhiteSpace();
      if (!AtEnd() && Peek() == u']') {
        ++pos_;
        return array;
      }
      // Comes after the test for the closing bracket, so a full array may still end here; only
      // going on past the limit throws.
      if (array.Items().size() >= JsonBudget::MaxContainerEntries) throw WireException("JSON array budget exceeded.");
      Require(u',');
    }
  }

  char16_t ReadHexUnit() {
    // The position never passes the end, so this subtraction cannot wrap.
    if (text_.size() - pos_ < 4) throw WireException("Incomplete JSON Unicode escape.");
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(text_[pos_ + static_cast<std::size_t>(i)]);
      if (digit < 0) throw WireException("Invalid JSON Unicode escape.");
      // Builds the unit from the highest digit down: 00e9 runs through 0, 0, 14 and 233.
      unit = unit * 16 + digit;
    }
    pos_ += 4;
    return static_cast<char16_t>(unit);
  }

  static void Append(Text& out, char16_t unit) {
    out.push_back(unit);
    // Tested after the push, so a string of exactly the limit passes and the next unit throws.
    if (out.size() > JsonBudget::MaxStringCharacters) throw WireException("JSON string budget exceeded.");
  }

  Text ReadString() {
    ++pos_;  // opening quotation mark
    Text out;
    // The distance to the next quotation mark bounds a string without escapes, so audio text is
    // read into one buffer and no copy of it is left behind in a freed one.
    const std::size_t quote = text_.find(u'"', pos_);
    // The cap keeps a long text from reserving more than a string may hold. The extra unit matches
    // Append, which adds before it tests.
    out.reserve(std::min(quote == TextView::npos ? text_.size() - pos_ : quote - pos_, JsonBudget::MaxStringCharacters + 1));
    for (;;) {
      // Plain characters go over in one piece; the budget breaks exactly where one at a time would.
      std::size_t run = pos_;
      while (run < text_.size() && IsPlain(text_[run])) ++run;
      if (run > pos_) {
        // Tested before copying, so an oversized run is not appended at all.
        if (out.size() + (run - pos_) > JsonBudget::MaxStringCharacters) throw WireException("JSON string budget exceeded.");
        out.append(text_.substr(pos_, run - pos_));
        pos_ = run;
      }
      if (AtEnd()) throw WireException("Unterminated JSON string.");
      const char16_t c = text_[pos_++];
      if (c == u'"') return out;
      if (c < 0x20) throw WireException("Unescaped JSON control character.");
      if (c != u'\\') {
        // Surrogates written directly must come as a high unit followed at once by a low one; both
        // go over unchanged and count as two towards the budget.
        if (IsHigh(c)) {
          if (AtEnd() || !IsLow(Peek())) throw WireException("Invalid JSON Unicode pair.");
          Append(out, c);
          Append(out, text_[pos_++]);
        } else if (IsLow(c)) {
          throw WireException("Invalid JSON Unicode pair.");
        } else {
          Append(out, c);
        }
        continue;
      }
      if (AtEnd()) throw WireException("Incomplete JSON escape.");
      const char16_t e = text_[pos_++];
      switch (e) {
        case u'"': Append(out, u'"'); break;
        case u'\\': Append(out, u'\\'); break;
        case u'/': Append(out, u'/'); break;
        case u'b': Append(out, u'\b'); break;
        case u'f': Append(out, u'\f'); break;
        case u'n': Append(out, u'\n'); break;
        case u'r': Append(out, u'\r'); break;
        case u't': Append(out, u'\t'); break;
        case u'u': {
          const char16_t unit = ReadHexUnit();
          if (IsHigh(unit)) {
            Require(u'\\');
            Require(u'u');
            const char16_t low = ReadHexUnit();
            if (!IsLow(low)) throw WireException("Invalid JSON Unicode pair.");
            Append(out, unit);
            Append(out, low);
          } else if (IsLow(unit)) {
            throw WireException("Invalid JSON Unicode pair.");
          } else {
            Append(out, unit);
          }
          break;
        }
        default:
          throw WireException("Invalid JSON escape.");
      }
    }
  }

  JsonNumber ReadNumber() {
    const std::size_t start = pos_;
    // Tells a true zero from a number too small for a double: 1e-400 has a nonzero digit and is
    // refused, while 0.000 passes. Exponent digits do not count, so 0e5 is a plain zero.
    bool significantDigit = false;
    if (Peek() == u'-') ++pos_;
    if (AtEnd()) throw WireException("Invalid JSON number.");
    if (Peek() == u'0') {
      ++pos_;
      // Only a lone 0 may start with zero, so 01 is refused while 0.1 and 0e1 go on.
      if (!AtEnd() && IsDigit(Peek())) throw WireException("JSON number has leading zero.");
    } else if (Peek() >= u'1' && Peek() <= u'9') {
      significantDigit = true;
      while (!AtEnd() && IsDigit(Peek())) ++pos_;
    } else {
      throw WireException("Invalid JSON number.");
    }
    if (!AtEnd() && Peek() == u'.') {
      ++pos_;
      if (AtEnd() || !IsDigit(Peek())) throw WireException("Invalid JSON number.");
      while (!AtEnd() && IsDigit(Peek())) {
        if (Peek() != u'0') significantDigit = true;
        ++pos_;
      }
    }
    if (!AtEnd() && (Peek() == u'e' || Peek() == u'E')) {
      ++pos_;
      if (!AtEnd() && (Peek() == u'+' || Peek() == u'-')) ++pos_;
      if (AtEnd() || !IsDigit(Peek())) throw WireException("Invalid JSON number.");
      while (!AtEnd() && IsDigit(Peek())) ++pos_;
    }
    const std::size_t length = pos_ - start;
    // Checked once the whole token is scanned but before it is copied.
    if (length > JsonBudget::MaxNumberCharacters) throw WireException("JSON number budget exceeded.");
    JsonNumber number;
    number.Raw.reserve(length);
    // The scan let through only digits, signs, the point and e or E, so narrowing to char loses
    // nothing. Raw keeps the spelling, from which integers can be read exactly.
    for (std::size_t i = start; i < pos_; ++i) number.Raw.push_back(static_cast<char>(text_[i]));
    const char* first = number.Raw.data();
    const char* last = first + number.Raw.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // A magnitude beyond the double range, such as 1e999, is refused instead of becoming infinity.
    if (error != std::errc() || end != last || !std::isfinite(value) || (value == 0.0 && significantDigit)) {
      throw WireException("JSON number out of range.");
    }
    number.Value = value;
    return number;
  }

  // Only a view, so the caller's text must stay alive during the read.
  TextView text_;
  std::size_t pos_ = 0;
  int nodes_ = 0;
};

}  // namespace

// Each call makes a new Reader, so position and node count start at zero.
JsonValue ReadJson(TextView text) { return Reader(text).ReadDocument(); }

}  // namespace oxu::realtime
