#pragma once
// Values produced by the codec's budgeted JSON reader. Object keys compare as exact UTF-16 code
// units; member order is kept only because it costs nothing, callers never rely on it.
#include <string>
#include <vector>

#include "pet/realtime/records/text.h"

namespace oxu::realtime {

struct JsonNumber {
  std::string Raw;  // exact source text (ASCII)
  double Value = 0.0;
};

class JsonValue {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  [[nodiscard]] Kind Type() const noexcept { return kind_; }
  [[nodiscard]] bool IsNull() const noexcept { return kind_ == Kind::Null; }
  [[nodiscard]] bool IsBoolean() const noexcept { return kind_ == Kind::Boolean; }
  [[nodiscard]] bool IsNumber() const noexcept { return kind_ == Kind::Number; }
  [[nodiscard]] bool IsString() const noexcept { return kind_ == Kind::String; }
  [[nodiscard]] bool IsArray() const noexcept { return kind_ == Kind::Array; }
  [[nodiscard]] bool IsObject() const noexcept { return kind_ == Kind::Object; }

  [[nodiscard]] bool Boolean() const noexcept { return boolean_; }
  [[nodiscard]] const JsonNumber& Number() const noexcept { return number_; }
  [[nodiscard]] const Text& String() const noexcept { return string_; }
  [[nodiscard]] Text& MutableString() noexcept { return string_; }
  // Array elements, or object member values in the order of Keys().
  [[nodiscard]] const std::vector<JsonValue>& Items() const noexcept { return items_; }
  [[nodiscard]] const std::vector<Text>& Keys() const noexcept { return keys_; }
  // The member of that exact key, or null when absent (also for a non-object).
  [[nodiscard]] const JsonValue* Find(TextView key) const noexcept;
  [[nodiscard]] JsonValue* FindMutable(TextView key) noexcept;

  static JsonValue MakeNull() { return JsonValue(Kind::Null); }
  static JsonValue MakeBoolean(bool value);
  static JsonValue MakeNumber(JsonNumber number);
  static JsonValue MakeString(Text text);
  static JsonValue MakeArray() { return JsonValue(Kind::Array); }
  static JsonValue MakeObject() { return JsonValue(Kind::Object); }

  void Append(JsonValue value) { items_.push_back(std::move(value)); }
  void AddMember(Text key, JsonValue value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
  }

 private:
  explicit JsonValue(Kind kind) : kind_(kind) {}

  Kind kind_;
  bool boolean_ = false;
  JsonNumber number_;
  Text string_;
  std::vector<JsonValue> items_;
  std::vector<Text> keys_;
};

}  // namespace oxu::realtime
