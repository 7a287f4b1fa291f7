#pragma once
// Refusals of the JSON readers. The message is an upper-case code, followed by ":" and the field
// path when one field is at fault ("MISSING_KEY:hands[0].side"); Kind() and Field() carry the same
// facts for readers that map them onto codes of their own.
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"

namespace oxu::json {

enum class ReadErrorKind {
  InvalidJson,    // not JSON text (syntax, bad UTF-8, trailing content)
  InputTooLarge,  // more bytes than the reader's cap
  TooDeep,        // nesting beyond the reader's cap
  DuplicateKey,   // one object names a key twice
  NotAnObject,    // an object was required
  UnexpectedKey,  // a key outside the exact key set
  MissingKey,     // a required key is absent
  WrongType,      // the value's JSON type does not fit the field
  OutOfRange,     // a number that does not fit the field's type (or is not finite)
};

// "INVALID_JSON", "INPUT_TOO_LARGE", ... as used in the messages.
[[nodiscard]] std::string_view ReadErrorCode(ReadErrorKind kind) noexcept;

class ReadError : public engine::InvalidDataException {
 public:
  ReadError(ReadErrorKind kind, std::string field, std::string detail = {});

  [[nodiscard]] ReadErrorKind Kind() const noexcept { return kind_; }
  // Path of the field at fault ("rows[2].key"); empty for whole-text refusals.
  [[nodiscard]] const std::string& Field() const noexcept { return field_; }
  // The parser's own explanation of an InvalidJson refusal, for logs; empty otherwise.
  [[nodiscard]] const std::string& Detail() const noexcept { return detail_; }

 private:
  ReadErrorKind kind_;
  std::string field_;
  std::string detail_;
};

}  // namespace oxu::json
