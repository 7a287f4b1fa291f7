#pragma once
// The voice a session speaks with, as the host describes it.
#include <optional>

#include "pet/realtime/records/text.h"

namespace oxu::realtime {

enum class RealtimeVoiceKind { System = 0, Clone = 1 };

struct RealtimeVoiceBinding {
  static constexpr char16_t SupportedModel[] = u"qwen-audio-3.1-realtime-plus";

  RealtimeVoiceKind Kind = RealtimeVoiceKind::System;
  Text Region;
  Text WorkspaceId;
  Text Model;
  Text VoiceId;
  std::optional<Text> EnrollmentTargetModel;
  bool Ready = false;

  [[nodiscard]] bool IsValid() const;
};

}  // namespace oxu::realtime
