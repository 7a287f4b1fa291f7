#include "platform/json/strict_object.h"

#include <algorithm>

namespace oxu::json {

StrictObject StrictObject::Parse(std::string_view text, ParseLimits limits) {
  limits.refuseDuplicateKeys = true;
  auto tree = std::make_shared<const Tree>(ParseTree(text, limits));
  if (!tree->Root().IsObject()) throw ReadError(ReadErrorKind::NotAnObject, {});
  const json::Value* object = &tree->Root();
  return StrictObject(std::move(tree), object, {});
}

StrictObject::StrictObject(std::shared_ptr<const Tree> tree, const json::Value* object, std::string path)
    : tree_(std::move(tree)), object_(object), path_(std::move(path)) {}

std::string StrictObject::PathOf(std::string_view key) const {
  std::string path = path_;
  if (!path.empty()) path += '.';
  path += key;
  return path;
}

void StrictObject::RefuseUnknownKeys(std::initializer_list<std::string_view> keys) const {
  for (const Member& member : object_->Members()) {
    if (std::find(keys.begin(), keys.end(), member.key) == keys.end()) {
      throw ReadError(ReadErrorKind::UnexpectedKey, PathOf(member.key));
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

bool StrictObject::Has(std::string_view key) const { return object_->Has(key); }

const json::Value& StrictObject::Value(std::string_view key) const {
  const json::Value* found = object_->Find(key);
  if (found == nullptr) throw ReadError(ReadErrorKind::MissingKey, PathOf(key));
  return *found;
}

StrictObject StrictObject::Object(std::string_view key) const {
  const json::Value& value = Value(key);
  if (!value.IsObject()) throw ReadError(ReadErrorKind::WrongType, PathOf(key));
  return StrictObject(tree_, &value, PathOf(key));
}

}  // namespace oxu::json
