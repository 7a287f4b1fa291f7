#include "platform/json/read_error.h"

namespace oxu::json {
namespace {

std::string Message(ReadErrorKind kind, const std::string& field) {
  std::string message(ReadErrorCode(kind));
  if (!field.empty()) {
    message += ':';
    message += field;
  }
  return message;
}

}  // namespace

std::string_view ReadErrorCode(ReadErrorKind kind) noexcept {
  switch (kind) {
    case ReadErrorKind::InvalidJson: return "INVALID_JSON";
    case ReadErrorKind::InputTooLarge: return "INPUT_TOO_LARGE";
    case ReadErrorKind::TooDeep: return "TOO_DEEP";
    case ReadErrorKind::DuplicateKey: return "DUPLICATE_KEY";
    case ReadErrorKind::NotAnObject: return "NOT_AN_OBJECT";
    case ReadErrorKind::UnexpectedKey: return "UNEXPECTED_KEY";
    case ReadErrorKind::MissingKey: return "MISSING_KEY";
    case ReadErrorKind::WrongType: return "WRONG_TYPE";
    case ReadErrorKind::OutOfRange: return "OUT_OF_RANGE";
  }
  return "INVALID_JSON";
}

ReadError::ReadError(ReadErrorKind kind, std::string field, std::string detail)
    : engine::InvalidDataException(Message(kind, field)),
      kind_(kind),
      field_(std::move(field)),
      detail_(std::move(detail)) {}

}  // namespace oxu::json
