#include "platform/json/read_context.h"

namespace oxu::json {

ReadContext::ReadContext(ReadMode mode, std::string prefix) : mode_(mode), prefix_(std::move(prefix)) {}

bool ReadContext::Fail(ReadErrorKind kind) const {
  if (Strict()) Throw(kind);
  return false;
}

void ReadContext::Throw(ReadErrorKind kind) const { throw ReadError(kind, Path()); }

void ReadContext::ThrowAtKey(ReadErrorKind kind, std::string_view key) const {
  std::string path = Path();
  if (!path.empty()) path += '.';
  path += key;
  throw ReadError(kind, std::move(path));
}

std::string ReadContext::Path() const {
  std::string path = prefix_;
  for (const Segment& segment : segments_) {
    if (segment.isIndex) {
      path += '[';
      path += std::to_string(segment.index);
      path += ']';
    } else {
      if (!path.empty()) path += '.';
      path += segment.key;
    }
  }
  return path;
}

ReadContext::Scope::Scope(ReadContext& context, std::string_view key) : context_(context) {
  context_.segments_.push_back(Segment{key, 0, false});
}

ReadContext::Scope::Scope(ReadContext& context, std::size_t index) : context_(context) {
  context_.segments_.push_back(Segment{{}, index, true});
}

ReadContext::Scope::~Scope() { context_.segments_.pop_back(); }

}  // namespace oxu::json
