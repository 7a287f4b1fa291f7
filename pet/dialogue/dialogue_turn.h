/*
 * Holds the plain values of a turn: a reply token that compares by value, and a finished turn
 * whose accessors give read access only.
 */
#pragma once
// One reply attempt of a turn, and a finished turn as the history keeps it.
#include <cstdint>
#include <string>
#include <utility>

#include "pet/dialogue/operation_token.h"

namespace oxu {

struct DialogueReplyToken {
  OperationToken Request;
  std::int32_t Attempt = 0;  // from 1; 0 is no reply
  std::string AnswerId;

  // Request, attempt and answer id must all match, so attempt 2 of an answer is not equal to
  // attempt 1 of the same answer.
  friend bool operator==(const DialogueReplyToken&, const DialogueReplyToken&) = default;
};

class DialogueTurn {
 public:
  // The arguments are taken by value and moved on, so the turn owns its strings whether the caller
  // passes copies or gives its own up.
  DialogueTurn(OperationToken request, std::string transcript, std::string answerId, std::string answer)
      : request_(std::move(request)),
        transcript_(std::move(transcript)),
        answerId_(std::move(answerId)),
        answer_(std::move(answer)) {}

  [[nodiscard]] const OperationToken& Request() const noexcept { return request_; }
  [[nodiscard]] const std::string& Transcript() const noexcept { return transcript_; }
  [[nodiscard]] const std::string& AnswerId() const noexcept { return answerId_; }
  [[nodiscard]] const std::string& Answer() const noexcept { return answer_; }

 private:
  OperationToken request_;
  std::string transcript_;
  std::string answerId_;
  std::string answer_;
};

}  // namespace oxu
