#pragma once
// Streaming JSON text writer. Numbers come out in their shortest round-trip form, strings as strict
// UTF-8, and the text is either compact or indented by four spaces like the engine's pretty printer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/text_buffer.h"

namespace oxu::json {

enum class WriteStyle { Compact, Indented };

// JSON has no NaN or infinity. Writing null keeps a diagnostic report whole; refusing suits records
// that are read back and must never hold a silently changed value.
enum class NonFinitePolicy { WriteNull, Refuse };

// Bytes that are not well-formed UTF-8 either become U+FFFD (one per maximal ill-formed subpart) or
// refuse the write.
enum class Utf8Policy { Replace, Refuse };

struct WriteOptions {
  WriteStyle style = WriteStyle::Compact;
  NonFinitePolicy nonFinite = NonFinitePolicy::WriteNull;
  Utf8Policy invalidUtf8 = Utf8Policy::Replace;
};

// Refusals throw engine FormatException with the message "NON_FINITE:<path>" or
// "INVALID_UTF8:<path>", where path names the member ("hands[1].palm.x"); a refused write leaves the
// writer unusable. Structural misuse (a key outside an object, an unbalanced end, a second top-level
// value) throws InvalidOperationException.
class Writer {
 public:
  explicit Writer(WriteOptions options = {});
  // Writes into `buffer`, cleared first: a caller that hands the taken text back for the next write
  // keeps one allocation of the right size instead of growing a new one each time.
  Writer(WriteOptions options, std::string buffer);

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);

  void Null();
  void Bool(bool value);
  void Int(std::int64_t value);
  void UInt(std::uint64_t value);
  void Float(float value);
  void Double(double value);
  void String(std::string_view value);

  // True once exactly one complete top-level value has been written.
  [[nodiscard]] bool Complete() const noexcept;
  [[nodiscard]] std::string_view Text() const noexcept { return text_.View(); }
  // Hands the finished text over; throws InvalidOperationException when it is not complete.
  [[nodiscard]] std::string Take();

  // Non-finite numbers written as null, and strings in which invalid bytes were replaced.
  [[nodiscard]] std::uint64_t NonFiniteCount() const noexcept { return nonFiniteCount_; }
  [[nodiscard]] std::uint64_t ReplacedStringCount() const noexcept { return replacedStringCount_; }
  [[nodiscard]] const WriteOptions& Options() const noexcept { return options_; }

 private:
  // The member or element being written, as refusal messages name it ("rows[2].key"); empty at
  // the top level. Keys are kept for it only when the options can refuse.
  [[nodiscard]] std::string CurrentPath() const;

  struct Frame {
    bool object = false;
    bool awaitingValue = false;  // object: a key was written, its value is next
    std::uint64_t count = 0;     // members or elements begun so far
    std::string key;
  };

  // Open containers are frames_[0, depth_); closed frames stay, so their key strings keep their
  // storage for the next container at that depth.
  [[nodiscard]] bool AtTopLevel() const noexcept { return depth_ == 0; }
  [[nodiscard]] Frame& Innermost() noexcept { return frames_[depth_ - 1]; }
  void Open(bool object);
  void BeforeValue();
  void NewLine(std::size_t depth);
  void Raw(std::string_view text) { text_.Append(text); }
  void AppendQuoted(std::string_view value);
  template <class T>
  void Floating(T value);
  void NonFinite();

  WriteOptions options_;
  bool tracksKeys_;
  TextBuffer text_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  bool writingKey_ = false;  // a refusal inside a key names "<key>"
  bool topLevelWritten_ = false;
  std::uint64_t nonFiniteCount_ = 0;
  std::uint64_t replacedStringCount_ = 0;
};

// Shortest text that reads back to the same value; only for finite values.
[[nodiscard]] std::string FloatText(float value);
[[nodiscard]] std::string DoubleText(double value);

}  // namespace oxu::json
