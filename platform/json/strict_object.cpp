#include "platform/json/strict_object.h"

#include <algorithm>

namespace oxu::json {

StrictObject StrictObject::Parse(std::string_view text, ParseLimits limits) {
  limits.refuseDuplicateKeys = true;
  auto document = std::make_shared<const Document>(ParseDocument(text, limits));
  if (!document->is_object()) throw ReadError(ReadErrorKind::NotAnObject, {});
  const Document* object = document.get();
  return StrictObject(std::move(document), object, {});
}

StrictObject::StrictObject(std::shared_ptr<const Document> document, const Document* object, std::string path)
    : document_(std::move(document)), object_(object), path_(std::move(path)) {}

std::string StrictObject::PathOf(std::string_view key) const {
  std::string path = path_;
  if (!path.empty()) path += '.';
  path += key;
  return path;
}

void StrictObject::RefuseUnknownKeys(std::initializer_list<std::string_view> keys) const {
  for (const auto& member : object_->items()) {
    if (std::find(keys.begin(), keys.end(), member.key()) == keys.end()) {
      throw ReadError(ReadErrorKind::UnexpectedKey, PathOf(member.key()));
    }
  }
}

void StrictObject::RequireExactKeys(std::initializer_list<std::string_view> keys) const {
  RefuseUnknownKeys(keys);
  for (const std::string_view key : keys) {
    if (!Has(key)) throw ReadError(ReadErrorKind::MissingKey, PathOf(key));
  }
}

void StrictObject::RequireKnownKeys(std::initializer_list<std::string_view> keys) const { RefuseUnknownKeys(keys); }

bool StrictObject::Has(std::string_view key) const { return object_->contains(key); }

const Document& StrictObject::Value(std::string_view key) const {
  const auto found = object_->find(key);
  if (found == object_->end()) throw ReadError(ReadErrorKind::MissingKey, PathOf(key));
  return *found;
}

StrictObject StrictObject::Object(std::string_view key) const {
  const Document& value = Value(key);
  if (!value.is_object()) throw ReadError(ReadErrorKind::WrongType, PathOf(key));
  return StrictObject(document_, &value, PathOf(key));
}

}  // namespace oxu::json
