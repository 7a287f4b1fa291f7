#pragma once
// How each C++ value type maps onto JSON, for writing and for both readers.
//
//   bool                      true / false
//   enums                     their integer value (a field may name a codec such as NamedEnum)
//   integers                  exact decimal, 64-bit counters included
//   float, double             shortest text that reads back to the same value; non-finite values
//                             follow the writer's NonFinitePolicy (null by default)
//   std::string               a JSON string, never null
//   std::optional<T>          null when empty; an empty optional string is written as ""
//   shared_ptr / unique_ptr   null when empty (an empty string pointer as ""), else the pointee
//   vector, deque, array      a JSON array
//   records                   an object of the declared fields in declared order (field.h)
//
// Other types join by specialising ValueCodec<T> with
//   static void Write(Writer&, const T&);
//   static bool Read(const Value&, T&, ReadContext&);   // false: the value was kept
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/json/field.h"
#include "platform/json/read_context.h"
#include "platform/json/tree.h"
#include "platform/json/writer.h"

namespace oxu::json {

template <class T>
struct ValueCodec;

template <class T>
concept HasValueCodec = requires(Writer& writer, const T& value, const Value& json, T& out,
                                 ReadContext& context) {
  ValueCodec<T>::Write(writer, value);
  { ValueCodec<T>::Read(json, out, context) } -> std::same_as<bool>;
};

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsSmartPointer : std::false_type {};
template <class T> struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D> struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T> struct IsGrowableSequence : std::false_type {};
template <class T, class A> struct IsGrowableSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A> struct IsGrowableSequence<std::deque<T, A>> : std::true_type {};

template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
inline constexpr bool kIsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;

template <class T>
inline constexpr bool kIsStringLike = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                                      std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
bool ReadInteger(const Value& json, T& value, ReadContext& context) {
  if (!json.IsInteger()) return context.Fail(ReadErrorKind::WrongType);
  const bool fits = json.IsUnsigned() ? std::in_range<T>(json.UInt64()) : std::in_range<T>(json.Int64());
  if (!fits) return context.Fail(ReadErrorKind::OutOfRange);
  value = json.IsUnsigned() ? static_cast<T>(json.UInt64()) : static_cast<T>(json.Int64());
  return true;
}

template <class T>
bool ReadFloating(const Value& json, T& value, ReadContext& context) {
  if (!json.IsNumber()) return context.Fail(ReadErrorKind::WrongType);
  const auto converted = static_cast<T>(json.Double());
  if (!std::isfinite(converted)) return context.Fail(ReadErrorKind::OutOfRange);
  value = converted;
  return true;
}

}  // namespace detail

template <class T>
void WriteValue(Writer& writer, const T& value);
template <class T>
bool ReadValue(const Value& json, T& value, ReadContext& context);

namespace detail {

template <class Field>
std::string_view KeyOf(const Field& field) {
  return field.key;
}

// The fields of T, checked once for keys declared twice.
template <JsonRecord T>
const auto& FieldTable() {
  static const auto fields = [] {
    auto declared = FieldsOf<T>();
    std::apply(
        [](const auto&... field) {
          const std::array<std::string_view, sizeof...(field)> keys{KeyOf(field)...};
          for (std::size_t i = 0; i < keys.size(); ++i) {
            for (std::size_t j = i + 1; j < keys.size(); ++j) {
              if (keys[i] == keys[j]) {
                throw engine::InvalidOperationException("DUPLICATE_FIELD_KEY:" + std::string(keys[i]));
              }
            }
          }
        },
        declared);
    return declared;
  }();
  return fields;
}

template <class Spec, class Record>
void WriteField(Writer& writer, const Spec& field, const Record& record) {
  writer.Key(field.key);
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field.codec)>, DefaultCodec>) {
    WriteValue(writer, record.*(field.member));
  } else {
    field.codec.Write(writer, record.*(field.member));
  }
}

template <class Spec, class Record>
void ReadField(const Value& object, const Spec& field, Record& record, ReadContext& context) {
  const Value* found = object.Find(field.key);
  if (found == nullptr) return;
  ReadContext::Scope scope(context, field.key);
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field.codec)>, DefaultCodec>) {
    ReadValue(*found, record.*(field.member), context);
  } else {
    field.codec.Read(*found, record.*(field.member), context);
  }
}

template <JsonRecord T>
void RequireExactKeys(const Value& object, ReadContext& context) {
  const auto& fields = FieldTable<T>();
  const auto declared = [&](std::string_view key) {
    return std::apply([&](const auto&... field) { return ((field.key == key) || ...); }, fields);
  };
  for (const Member& member : object.Members()) {
    if (!declared(member.key)) context.ThrowAtKey(ReadErrorKind::UnexpectedKey, member.key);
  }
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              if (!object.Has(field.key)) context.ThrowAtKey(ReadErrorKind::MissingKey, field.key);
            }(),
            ...);
      },
      fields);
}

}  // namespace detail

template <JsonRecord T>
void WriteRecord(Writer& writer, const T& record) {
  writer.BeginObject();
  std::apply([&](const auto&... field) { (detail::WriteField(writer, field, record), ...); },
             detail::FieldTable<T>());
  writer.EndObject();
}

// Lenient: keys missing from `object` keep the record's values, unknown keys are ignored, values
// that do not fit keep the field's value. Strict: exactly the declared keys, every value fitting.
template <JsonRecord T>
bool ReadRecord(const Value& object, T& record, ReadContext& context) {
  if (!object.IsObject()) return context.Fail(ReadErrorKind::WrongType);
  if (context.Strict()) detail::RequireExactKeys<T>(object, context);
  std::apply([&](const auto&... field) { (detail::ReadField(object, field, record, context), ...); },
             detail::FieldTable<T>());
  return true;
}

template <class T>
void WriteValue(Writer& writer, const T& value) {
  if constexpr (HasValueCodec<T>) {
    ValueCodec<T>::Write(writer, value);
  } else if constexpr (JsonRecord<T>) {
    WriteRecord(writer, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    writer.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteValue(writer, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (detail::kIsCharacter<T>) {
    static_assert(detail::kUnsupported<T>, "character members are ambiguous in JSON; use an integer or a string");
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    writer.Int(value);
  } else if constexpr (std::is_integral_v<T>) {
    writer.UInt(value);
  } else if constexpr (std::is_same_v<T, float>) {
    writer.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    writer.Double(value);
  } else if constexpr (detail::kIsStringLike<T>) {
    if constexpr (std::is_pointer_v<T>) {
      writer.String(value == nullptr ? std::string_view{} : std::string_view{value});
    } else {
      writer.String(value);
    }
  } else if constexpr (detail::IsOptional<T>::value || detail::IsSmartPointer<T>::value) {
    using Inner = std::remove_cvref_t<decltype(*value)>;
    if (value) {
      WriteValue(writer, *value);
    } else if constexpr (detail::kIsStringLike<Inner>) {
      writer.String({});  // strings are never null
    } else {
      writer.Null();
    }
  } else if constexpr (detail::IsGrowableSequence<T>::value || detail::IsStdArray<T>::value) {
    writer.BeginArray();
    for (const auto& element : value) WriteValue(writer, element);
    writer.EndArray();
  } else {
    static_assert(detail::kUnsupported<T>, "no JSON mapping for this type; specialise oxu::json::ValueCodec");
  }
}

template <class T>
bool ReadValue(const Value& json, T& value, ReadContext& context) {
  if constexpr (HasValueCodec<T>) {
    return ValueCodec<T>::Read(json, value, context);
  } else if constexpr (JsonRecord<T>) {
    return ReadRecord(json, value, context);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!json.IsBool()) return context.Fail(ReadErrorKind::WrongType);
    value = json.Bool();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!detail::ReadInteger(json, raw, context)) return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (detail::kIsCharacter<T>) {
    static_assert(detail::kUnsupported<T>, "character members are ambiguous in JSON; use an integer or a string");
  } else if constexpr (std::is_integral_v<T>) {
    return detail::ReadInteger(json, value, context);
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::ReadFloating(json, value, context);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json.IsString()) return context.Fail(ReadErrorKind::WrongType);
    value = json.String();
    return true;
  } else if constexpr (detail::IsOptional<T>::value) {
    if (json.IsNull()) {
      value.reset();
      return true;
    }
    typename T::value_type inner = value.has_value() ? *value : typename T::value_type{};
    if (!ReadValue(json, inner, context)) return false;
    value = std::move(inner);
    return true;
  } else if constexpr (detail::IsSmartPointer<T>::value) {
    using Inner = std::remove_cv_t<typename T::element_type>;
    if (json.IsNull()) {
      value.reset();
      return true;
    }
    auto fresh = std::make_unique<Inner>(value ? Inner(*value) : Inner{});
    if (!ReadValue(json, *fresh, context)) return false;
    value = std::move(fresh);
    return true;
  } else if constexpr (detail::IsGrowableSequence<T>::value) {
    if (!json.IsArray()) return context.Fail(ReadErrorKind::WrongType);
    T elements;
    std::size_t index = 0;
    for (const Value& element : json.Elements()) {
      ReadContext::Scope scope(context, index++);
      typename T::value_type item{};
      ReadValue(element, item, context);  // lenient: an element that does not fit stays default
      elements.push_back(std::move(item));
    }
    value = std::move(elements);
    return true;
  } else if constexpr (detail::IsStdArray<T>::value) {
    if (!json.IsArray()) return context.Fail(ReadErrorKind::WrongType);
    const auto elements = json.Elements();
    if (context.Strict() && elements.size() != value.size()) context.Throw(ReadErrorKind::WrongType);
    for (std::size_t index = 0; index < value.size() && index < elements.size(); ++index) {
      ReadContext::Scope scope(context, index);
      ReadValue(elements[index], value[index], context);
    }
    return true;
  } else {
    static_assert(detail::kUnsupported<T>, "no JSON mapping for this type; specialise oxu::json::ValueCodec");
  }
}

// A codec writing an enum as one of its names; reads accept only the listed names.
template <class E, std::size_t N>
struct EnumNameCodec {
  std::array<std::pair<E, std::string_view>, N> names;

  void Write(Writer& writer, const E& value) const {
    for (const auto& [entry, name] : names) {
      if (entry == value) {
        writer.String(name);
        return;
      }
    }
    writer.String(std::to_string(static_cast<std::underlying_type_t<E>>(value)));
  }

  bool Read(const Value& json, E& value, ReadContext& context) const {
    if (!json.IsString()) return context.Fail(ReadErrorKind::WrongType);
    const std::string_view text = json.String();
    for (const auto& [entry, name] : names) {
      if (name == text) {
        value = entry;
        return true;
      }
    }
    return context.Fail(ReadErrorKind::OutOfRange);
  }
};

template <class E, std::size_t N>
constexpr EnumNameCodec<E, N> NamedEnum(const std::pair<E, std::string_view> (&names)[N]) {
  return EnumNameCodec<E, N>{std::to_array(names)};
}

}  // namespace oxu::json
