/*
 * Builds scalar JSON values and finds object members by a linear scan, for reading or for changing
 * in place.
 */
#include "pet/realtime/codec/json_value.h"

namespace oxu::realtime {

const JsonValue* JsonValue::Find(TextView key) const noexcept {
  if (kind_ != Kind::Object) return nullptr;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    // AddMember pushes to keys_ and items_ together, so one index serves both; with duplicate keys
    // the first one wins.
    if (keys_[i] == key) return &items_[i];
  }
  return nullptr;
}

JsonValue* JsonValue::FindMutable(TextView key) noexcept {
  return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

JsonValue JsonValue::MakeBoolean(bool value) {
  JsonValue v(Kind::Boolean);
  v.boolean_ = value;
  return v;
}

JsonValue JsonValue::MakeNumber(JsonNumber number) {
  JsonValue v(Kind::Number);
  v.number_ = std::move(number);
  return v;
}

JsonValue JsonValue::MakeString(Text text) {
  JsonValue v(Kind::String);
  v.string_ = std::move(text);
  return v;
}

}  // namespace oxu::realtime
