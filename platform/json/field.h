#pragma once
// Declaring a record's JSON fields once. The same declaration drives the writer and both readers,
// so a field cannot be written without being read or the other way round.
//
//   struct Row {
//     std::string side;
//     double seconds = 0;
//     OXU_JSON_RECORD(Row, side, seconds)
//   };
//
// Keys that differ from the member name, or fields with their own codec, use an explicit list:
//
//   static constexpr auto JsonFields() {
//     return std::make_tuple(OXU_JSON_MEMBER(Row, side), oxu::json::Field("t", &Row::seconds));
//   }
//
// Types that cannot carry a member (engine types) specialise RecordFields<T> with a static Get().
#include <string_view>
#include <tuple>
#include <type_traits>

namespace oxu::json {

// The codec of a field that does not name one: the value codec of the member's type.
struct DefaultCodec {};

template <class Record, class Member, class Codec>
struct FieldSpec {
  using RecordType = Record;
  using MemberType = Member;
  std::string_view key;
  Member Record::*member;
  Codec codec;
};

template <class Record, class Member>
constexpr auto Field(std::string_view key, Member Record::*member) {
  return FieldSpec<Record, Member, DefaultCodec>{key, member, {}};
}

template <class Record, class Member, class Codec>
constexpr auto Field(std::string_view key, Member Record::*member, Codec codec) {
  return FieldSpec<Record, Member, Codec>{key, member, codec};
}

// Specialise with `static constexpr auto Get()` returning a tuple of fields for types that cannot
// declare JsonFields() themselves.
template <class T>
struct RecordFields;

template <class T>
concept HasMemberFields = requires { T::JsonFields(); };

template <class T>
concept HasExternalFields = requires { RecordFields<T>::Get(); };

template <class T>
concept JsonRecord = HasMemberFields<T> || HasExternalFields<T>;

template <JsonRecord T>
constexpr auto FieldsOf() {
  if constexpr (requires { T::JsonRecordSelf(); }) {
    static_assert(std::is_same_v<decltype(T::JsonRecordSelf()), std::type_identity<T>>,
                  "this record inherits its base's JSON fields; declare its own with OXU_JSON_RECORD");
  }
  if constexpr (HasMemberFields<T>) {
    return T::JsonFields();
  } else {
    return RecordFields<T>::Get();
  }
}

}  // namespace oxu::json

#define OXU_JSON_MEMBER(Type, name) ::oxu::json::Field(#name, &Type::name)

// Preprocessor iteration; enough rescans for well over 300 members.
#define OXU_JSON_DETAIL_PARENS ()
#define OXU_JSON_DETAIL_EXPAND(...) \
  OXU_JSON_DETAIL_EXPAND4(OXU_JSON_DETAIL_EXPAND4(OXU_JSON_DETAIL_EXPAND4(OXU_JSON_DETAIL_EXPAND4(__VA_ARGS__))))
#define OXU_JSON_DETAIL_EXPAND4(...) \
  OXU_JSON_DETAIL_EXPAND3(OXU_JSON_DETAIL_EXPAND3(OXU_JSON_DETAIL_EXPAND3(OXU_JSON_DETAIL_EXPAND3(__VA_ARGS__))))
#define OXU_JSON_DETAIL_EXPAND3(...) \
  OXU_JSON_DETAIL_EXPAND2(OXU_JSON_DETAIL_EXPAND2(OXU_JSON_DETAIL_EXPAND2(OXU_JSON_DETAIL_EXPAND2(__VA_ARGS__))))
#define OXU_JSON_DETAIL_EXPAND2(...) \
  OXU_JSON_DETAIL_EXPAND1(OXU_JSON_DETAIL_EXPAND1(OXU_JSON_DETAIL_EXPAND1(OXU_JSON_DETAIL_EXPAND1(__VA_ARGS__))))
#define OXU_JSON_DETAIL_EXPAND1(...) __VA_ARGS__
#define OXU_JSON_DETAIL_MEMBERS(Type, ...) \
  __VA_OPT__(OXU_JSON_DETAIL_EXPAND(OXU_JSON_DETAIL_MEMBERS_STEP(Type, __VA_ARGS__)))
#define OXU_JSON_DETAIL_MEMBERS_STEP(Type, name, ...) \
  OXU_JSON_MEMBER(Type, name) __VA_OPT__(, OXU_JSON_DETAIL_MEMBERS_AGAIN OXU_JSON_DETAIL_PARENS(Type, __VA_ARGS__))
#define OXU_JSON_DETAIL_MEMBERS_AGAIN() OXU_JSON_DETAIL_MEMBERS_STEP

// Declares the record's fields, keyed by member name, in the order listed (the JSON key order).
// JsonRecordSelf lets the writer refuse a derived record that only inherits its base's list.
#define OXU_JSON_RECORD(Type, ...)                                                          \
  static constexpr std::type_identity<Type> JsonRecordSelf() { return {}; }               \
  static constexpr auto JsonFields() { return std::make_tuple(OXU_JSON_DETAIL_MEMBERS(Type, __VA_ARGS__)); }
