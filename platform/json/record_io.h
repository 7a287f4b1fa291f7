#pragma once
// Whole-text entry points: records (or any mapped value) to JSON text and back.
#include <string>
#include <string_view>

#include "platform/json/read_context.h"
#include "platform/json/read_error.h"
#include "platform/json/tree.h"
#include "platform/json/value_codec.h"
#include "platform/json/writer.h"

namespace oxu::json {

template <class T>
std::string ToJson(const T& value, const WriteOptions& options = {}) {
  Writer writer(options);
  WriteValue(writer, value);
  return writer.Take();
}

// The same text, written into `buffer`'s allocation (see Writer).
template <class T>
std::string ToJson(const T& value, const WriteOptions& options, std::string buffer) {
  Writer writer(options, std::move(buffer));
  WriteValue(writer, value);
  return writer.Take();
}

template <class T>
std::string ToIndentedJson(const T& value, WriteOptions options = {}) {
  options.style = WriteStyle::Indented;
  return ToJson(value, options);
}

// The engine serialiser's overwrite: keys present in the text replace the record's values; missing
// keys, unknown keys and values of the wrong type leave them as they are. Repeated keys are allowed
// (the last one wins). Throws ReadError for text that is not JSON, too large or deep, or whose top
// level is not an object.
template <JsonRecord T>
void FromJsonOverwrite(std::string_view text, T& record, ParseLimits limits = {}) {
  limits.refuseDuplicateKeys = false;
  const Tree tree = ParseTree(text, limits);
  if (!tree.Root().IsObject()) throw ReadError(ReadErrorKind::NotAnObject, {});
  ReadContext context(ReadMode::Lenient);
  ReadRecord(tree.Root(), record, context);
}

// A default-constructed record overwritten from the text.
template <JsonRecord T>
T FromJson(std::string_view text, const ParseLimits& limits = {}) {
  T record{};
  FromJsonOverwrite(text, record, limits);
  return record;
}

// Exactly the declared keys at every level, each value of its field's type, no repeated keys.
// Throws ReadError naming the first offending field (unexpected keys in text order come before
// missing keys in declared order).
template <JsonRecord T>
T ReadStrict(std::string_view text, const ParseLimits& limits = {}) {
  const Tree tree = ParseTree(text, limits);
  if (!tree.Root().IsObject()) throw ReadError(ReadErrorKind::NotAnObject, {});
  T record{};
  ReadContext context(ReadMode::Strict);
  ReadRecord(tree.Root(), record, context);
  return record;
}

}  // namespace oxu::json
