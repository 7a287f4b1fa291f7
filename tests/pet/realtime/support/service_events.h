#pragma once
// Texts of the events a speech service sends, for driving the voice stack in tests.
#include <cstdint>
#include <span>
#include <string_view>

#include "pet/realtime/records/text.h"

namespace oxu::realtime::testing {

inline constexpr char16_t FixtureSession[] = u"sess-1";

Text SessionCreated(std::string_view eventId, TextView sessionId = FixtureSession);
// The exact confirmation of the session core's configuration for this voice and these instructions.
Text SessionUpdated(std::string_view eventId, TextView voice, TextView instructions, TextView sessionId = FixtureSession,
                    std::string_view threshold = "0.5");
Text ResponseCreated(std::string_view eventId, std::string_view responseId);
Text AudioDelta(std::string_view eventId, std::string_view responseId, std::span<const std::uint8_t> pcm);
// `samples` samples of a constant level.
Text AudioDeltaOf(std::string_view eventId, std::string_view responseId, int samples, std::int16_t level = 1000);
Text AudioDone(std::string_view eventId, std::string_view responseId);
Text ResponseDone(std::string_view eventId, std::string_view responseId, std::string_view status = "completed");
Text SpeechStarted(std::string_view eventId);
Text SpeechStopped(std::string_view eventId);
Text ServiceError(std::string_view eventId);

}  // namespace oxu::realtime::testing
