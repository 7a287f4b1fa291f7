/*
 * Builds service events by joining UTF-16 JSON fragments with the caller's values. Ids arrive as
 * UTF-8 and are widened and quoted by the two small helpers, while instructions go through the
 * codec's string writer and audio bytes through Base64. Nothing is parsed or checked here, so a
 * test can also build events that do not match the session.
 */
#include "service_events.h"

#include <string>
#include <vector>

#include "pet/realtime/codec/base64.h"
#include "pet/realtime/codec/qwen_realtime_codec.h"

namespace oxu::realtime::testing {
namespace {

Text T(std::string_view s) { return TextFromUtf8(s); }
// Adds quotes but escapes nothing: an id holding a quote or a backslash would break the JSON.
Text Q(std::string_view s) { return u"\"" + T(s) + u"\""; }

}  // namespace

Text SessionCreated(std::string_view eventId, TextView sessionId) {
  return u"{\"type\":\"session.created\",\"event_id\":" + Q(eventId) + u",\"session\":{\"id\":\"" + Text(sessionId) +
         u"\",\"model\":\"qwen-audio-3.1-realtime-plus\"}}";
}

// The threshold is text and goes in without quotes, so "0.5" becomes the JSON number 0.5 and a
// test controls its exact spelling. The voice and session id are inserted unescaped.
Text SessionUpdated(std::string_view eventId, TextView voice, TextView instructions, TextView sessionId,
                    std::string_view threshold) {
  Text text = u"{\"type\":\"session.updated\",\"event_id\":" + Q(eventId) + u",\"session\":{\"id\":\"" + Text(sessionId) +
              u"\",\"object\":\"realtime.session\",\"model\":\"qwen-audio-3.1-realtime-plus\","
              u"\"modalities\":[\"text\",\"audio\"],\"voice\":\"" +
              Text(voice) + u"\",\"instructions\":";
  // The fragment before this ends at the colon and the next one starts with a comma, so this call
  // has to supply the surrounding quotes as well as the escaping.
  QwenRealtimeCodec::AppendJsonString(text, instructions);
  return text +
         u",\"input_audio_format\":\"pcm\",\"output_audio_format\":\"pcm\","
         u"\"input_audio_transcription\":{\"language\":\"zh\"},\"output_audio\":{\"language\":\"zh\"},"
         u"\"turn_detection\":{\"type\":\"server_vad\",\"threshold\":" +
         T(threshold) + u",\"silence_duration_ms\":800},\"enable_search\":false,\"tools\":[]}}";
}

Text ResponseCreated(std::string_view eventId, std::string_view responseId) {
  return u"{\"type\":\"response.created\",\"event_id\":" + Q(eventId) + u",\"response\":{\"id\":" + Q(responseId) +
         u",\"status\":\"in_progress\"}}";
}

Text AudioDelta(std::string_view eventId, std::string_view responseId, std::span<const std::uint8_t> pcm) {
  Text text = u"{\"type\":\"response.audio.delta\",\"event_id\":" + Q(eventId) + u",\"response_id\":" + Q(responseId) +
              u",\"item_id\":\"item-1\",\"output_index\":0,\"content_index\":0,\"delta\":\"";
  // Appends inside the string value opened above; the return line closes it.
  AppendBase64(text, pcm);
  return text + u"\"}";
}

Text AudioDeltaOf(std::string_view eventId, std::string_view responseId, int samples, std::int16_t level) {
  std::vector<std::uint8_t> pcm;
  // The count must not be negative, since the cast would turn it into a huge size and reserve
  // would throw.
  pcm.reserve(static_cast<std::size_t>(samples) * 2);
  for (int i = 0; i < samples; ++i) {
    // Writes 16-bit little-endian samples: level 1000 is 0x03E8 and gives the bytes E8 03. Going
    // through uint16_t first keeps the bit pattern of negative levels, so -1 gives FF FF.
    pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(level) & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(level) >> 8));
  }
  return AudioDelta(eventId, responseId, pcm);
}

// Names the reply in a top-level response_id, whereas response.created and response.done carry its
// id inside a response object.
Text AudioDone(std::string_view eventId, std::string_view responseId) {
  return u"{\"type\":\"response.audio.done\",\"event_id\":" + Q(eventId) + u",\"response_id\":" + Q(responseId) + u"}";
}

Text ResponseDone(std::string_view eventId, std::string_view responseId, std::string_view status) {
  return u"{\"type\":\"response.done\",\"event_id\":" + Q(eventId) + u",\"response\":{\"id\":" + Q(responseId) +
         u",\"status\":" + Q(status) + u"}}";
}

Text SpeechStarted(std::string_view eventId) {
  return u"{\"type\":\"input_audio_buffer.speech_started\",\"event_id\":" + Q(eventId) +
         u",\"item_id\":\"item-in\",\"audio_start_ms\":120}";
}

// Uses the same item id as SpeechStarted, so the pair describes one utterance from 120 ms to 900
// ms.
Text SpeechStopped(std::string_view eventId) {
  return u"{\"type\":\"input_audio_buffer.speech_stopped\",\"event_id\":" + Q(eventId) +
         u",\"item_id\":\"item-in\",\"audio_end_ms\":900}";
}

Text ServiceError(std::string_view eventId) {
  return u"{\"type\":\"error\",\"event_id\":" + Q(eventId) +
         u",\"error\":{\"type\":\"server_error\",\"message\":\"overloaded\"}}";
}

}  // namespace oxu::realtime::testing
