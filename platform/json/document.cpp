#include "platform/json/document.h"

#include <utility>

#include "platform/json/tree.h"

namespace oxu::json {
namespace {

// The library's value of one tree value; recursion is bounded by the parse's depth cap.
Document ToDocument(const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Null: return Document(nullptr);
    case ValueKind::Bool: return Document(value.Bool());
    case ValueKind::Integer: return Document(value.Int64());
    case ValueKind::Unsigned: return Document(value.UInt64());
    case ValueKind::Float: return Document(value.Double());
    case ValueKind::String: return Document(std::string(value.String()));
    case ValueKind::Array: {
      Document array(Document::value_t::array);
      auto& elements = *array.get_ptr<Document::array_t*>();
      elements.reserve(value.Size());
      for (const Value& element : value.Elements()) elements.push_back(ToDocument(element));
      return array;
    }
    case ValueKind::Object: {
      Document object(Document::value_t::object);
      auto& members = *object.get_ptr<Document::object_t*>();
      members.reserve(value.Size());
      // Appended past the map's own insert, which would search the keys again; they are distinct.
      for (const Member& member : value.Members()) {
        members.Container::emplace_back(std::string(member.key), ToDocument(member.value));
      }
      return object;
    }
  }
  return Document();
}

}  // namespace

Document ParseDocument(std::string_view text, const ParseLimits& limits) { return ToDocument(ParseTree(text, limits).Root()); }

}  // namespace oxu::json
