/*
 * Decodes service messages into validated events, encodes the outgoing messages and checks that a
 * session confirmation matches the settings asked for. Incoming bytes pass through size and
 * Unicode checks, then the JSON reader, then type-specific field reads that fill one event. A
 * WireException thrown on that path becomes an Invalid result, while an unlisted type becomes
 * Ignored. The session object kept by a session event is what the confirmation check later
 * compares with the expected values. Encoder and confirmation check share one set of limits on the
 * settings, and their literal values have to stay in step.
 */
#include "pet/realtime/codec/qwen_realtime_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "pet/realtime/codec/base64.h"
#include "pet/realtime/codec/field_readers.h"
#include "pet/realtime/codec/json_reader.h"
#include "pet/realtime/codec/wire_exception.h"
#include "pet/realtime/records/argument_error.h"

namespace oxu::realtime {
namespace {

using namespace fields;

// Event stays empty here, so a caller has to look at Status before reading it.
QwenRealtimeDecodeResult InvalidResult(std::string reason) {
  QwenRealtimeDecodeResult result;
  result.Status = QwenRealtimeDecodeStatus::Invalid;
  result.Error = std::move(reason);
  return result;
}

// Both values are discarded; the calls matter only because a malformed index can throw and so
// reject the whole message.
void ReadIndexes(const JsonValue& root) {
  (void)OptionalNonNegativeInteger(root, u"output_index");
  (void)OptionalNonNegativeInteger(root, u"content_index");
}

// Reads the type-specific keys in the table's order. False for a type outside the table.
bool ReadTyped(const Text& type, JsonValue& root, QwenRealtimeEvent& event) {
  // Fields are written straight into the event as they are read, so a throw leaves it half filled;
  // Decode keeps it local and drops it then. The order of the reads decides which reason is
  // reported when several fields are bad.
  if (type == u"error") {
    const JsonValue& error = RequiredObject(root, u"error");
    event.ErrorType = RequiredString(error, u"type", 128);
    event.ErrorMessage = RequiredString(error, u"message", 2048);
    event.ErrorCode = OptionalString(error, u"code", 256, true);
    event.ErrorParam = OptionalString(error, u"param", 256, true);
    event.ErrorEventId = OptionalIdentifier(error, u"event_id");
  } else if (type == u"response.done") {
    const JsonValue& response = RequiredObject(root, u"response");
    event.ResponseId = RequiredIdentifier(response, u"id");
    const Text& status = RequiredString(response, u"status", 32);
    // A closed list: any other final status, for example "in_progress", makes the whole message
    // Invalid instead of being passed on.
    if (status != u"completed" && status != u"cancelled" && status != u"failed") {
      throw WireException("Invalid final response status.");
    }
    event.Status = status;
    const JsonValue* details = response.Find(u"status_details");
    // An absent or null status_details leaves Reason empty, but any other non-object value is an
    // error.
    if (details != nullptr && !details->IsNull()) {
      if (!details->IsObject()) throw WireException("Expected object field.");
      event.Reason = OptionalString(*details, u"reason", 128, false);
    }
  } else if (type == u"session.created" || type == u"session.updated") {
    const JsonValue& session = RequiredObject(root, u"session");
    event.SessionId = RequiredIdentifier(session, u"id");
    // Copies the object out of root, which dies when Decode returns; copies of the event then
    // share this one immutable value.
    event.Session = std::make_shared<const JsonValue>(session);
  } else if (type == u"response.created") {
    const JsonValue& response = RequiredObject(root, u"response");
    event.ResponseId = RequiredIdentifier(response, u"id");
    event.Status = OptionalString(response, u"status", 32, false);
    // The status may be left out, but if it is given it has to be "in_progress".
    if (event.Status && *event.Status != u"in_progress") throw WireException("Invalid created response status.");
  } else if (type == u"response.audio.done") {
    event.ResponseId = RequiredIdentifier(root, u"response_id");
    event.ItemId = OptionalIdentifier(root, u"item_id");
    ReadIndexes(root);
  } else if (type == u"response.audio.delta") {
    event.ResponseId = RequiredIdentifier(root, u"response_id");
    event.ItemId = RequiredIdentifier(root, u"item_id");
    // The lookup gives null for an absent key, so delta may be dereferenced only after the
    // RequiredString call below has accepted the field. Its limit of 64000 characters matches the
    // decoded limit: 48000 bytes / 3 * 4 = 64000.
    JsonValue* delta = root.FindMutable(u"delta");
    (void)RequiredString(root, u"delta", 64000);
    event.Audio = DecodeCanonicalPcm16Base64(delta->String(), QwenRealtimeCodec::MaxAudioDeltaBytes);
    // The Base64 text is the same audio; it does not outlive the decode either.
    Text& encoded = delta->MutableString();
    // Has to follow the decode, which reads this same buffer. The length is in bytes, two per code
    // unit, so 8 characters clear 16 bytes.
    ZeroBytes({reinterpret_cast<std::uint8_t*>(encoded.data()), encoded.size() * sizeof(char16_t)});
    ReadIndexes(root);
  } else if (type == u"input_audio_buffer.speech_started") {
    event.ItemId = RequiredIdentifier(root, u"item_id");
    // Speech start and stop share AudioTimestampMs, filled from audio_start_ms here and
    // audio_end_ms below; the event's Type tells which one it holds.
    event.AudioTimestampMs = RequiredNonNegativeInteger(root, u"audio_start_ms");
  } else if (type == u"input_audio_buffer.speech_stopped") {
    event.ItemId = RequiredIdentifier(root, u"item_id");
    event.AudioTimestampMs = RequiredNonNegativeInteger(root, u"audio_end_ms");
    event.Reason = OptionalString(root, u"reason", 128, false);
  } else {
    // Tells Decode to report Ignored rather than Invalid, so an event type not handled here does
    // not count as a malformed message.
    return false;
  }
  return true;
}

bool ValidVoice(TextView voice) { return IsPrintableAsciiIdentifier(voice); }

// The settings checks shared by the encoder and the confirmation check; throws argument errors.
void CheckSettings(TextView voice, TextView instructions, double threshold, int silenceDurationMs) {
  if (!ValidVoice(voice)) ThrowArgument("Invalid voice ID.", "voice");
  // The length counts UTF-16 code units, so a character outside the basic plane uses two of the
  // 8192.
  if (instructions.empty() || IsBlank(instructions) ||
      instructions.size() > QwenRealtimeCodec::MaxInstructionsCharacters) {
    ThrowArgument("Invalid instructions length.", "instructions");
  }
  for (std::size_t i = 0; i < instructions.size(); ++i) {
    const char16_t u = instructions[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < instructions.size() && instructions[i + 1] >= 0xDC00 && instructions[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (high || low) {
      char message[160];
      std::snprintf(message, sizeof message, "Unable to translate Unicode character \\u%04X at index %zu to specified code page.",
                    static_cast<unsigned>(u), i);
      ThrowArgument(message, "chars");
    }
  }
  // The isfinite test is needed for NaN, which would pass both range comparisons because each is
  // false. The bounds -1.0 and 1.0 themselves are allowed, as are 200 and 6000 below.
  if (!std::isfinite(threshold) || threshold < -1.0 || threshold > 1.0) ThrowOutOfRange("threshold");
  if (silenceDurationMs < 200 || silenceDurationMs > 6000) ThrowOutOfRange("silenceDurationMs");
}

void AppendAscii(Text& out, std::string_view ascii) {
  // Widens each char on its own, which is right only for ASCII; the callers pass number text.
  for (char c : ascii) out.push_back(static_cast<char16_t>(c));
}

bool CheckConfiguration(const QwenRealtimeEvent* value, TextView voice, TextView instructions, double threshold,
                        int silenceMs) {
  // Bad expected settings are turned into a WireException, so they reach the caller as one fixed
  // reason instead of the argument error's own text.
  try {
    CheckSettings(voice, instructions, threshold, silenceMs);
  } catch (const engine::ArgumentException&) {
    throw WireException("Invalid expected session configuration.");
  }
  if (value == nullptr || value->Type != u"session.updated" || value->Session == nullptr || !value->Session->IsObject()) {
    throw WireException("Expected session.updated confirmation.");
  }
  const JsonValue& session = *value->Session;
  // Each call throws, so the code after a failed comparison never runs.
  const auto mismatch = [] { throw WireException("Session configuration mismatch."); };
  if (!value->SessionId || RequiredIdentifier(session, u"id") != *value->SessionId) mismatch();
  if (RequiredString(session, u"model", 128) != QwenRealtimeCodec::Model) mismatch();
  // This key may be absent, but if present it has to be exactly this string; a null value is a
  // mismatch.
  if (const JsonValue* object = session.Find(u"object");
      object != nullptr && (!object->IsString() || object->String() != u"realtime.session")) {
    mismatch();
  }
  const JsonValue& modalities = RequiredArray(session, u"modalities");
  const auto holds = [&](TextView word) {
    for (const auto& item : modalities.Items()) {
      if (item.IsString() && item.String() == word) return true;
    }
    return false;
  };
  // Exactly two items with both words found rules out duplicates and extras while leaving the
  // order free: ["audio","text"] passes, ["text","text"] fails.
  if (modalities.Items().size() != 2 || !holds(u"text") || !holds(u"audio")) {
    throw WireException("Session modalities mismatch.");
  }
  if (RequiredIdentifier(session, u"voice") != voice) mismatch();
  if (RequiredString(session, u"instructions", QwenRealtimeCodec::MaxInstructionsCharacters) != instructions) mismatch();
  if (RequiredString(session, u"input_audio_format", 16) != QwenRealtimeCodec::PcmFormat) mismatch();
  if (RequiredString(session, u"output_audio_format", 16) != QwenRealtimeCodec::PcmFormat) mismatch();
  if (RequiredString(RequiredObject(session, u"input_audio_transcription"), u"language", 16) != u"zh") mismatch();
  if (RequiredString(RequiredObject(session, u"output_audio"), u"language", 16) != u"zh") mismatch();
  const JsonValue& turn = RequiredObject(session, u"turn_detection");
  if (RequiredString(turn, u"type", 32) != u"server_vad") mismatch();
  const JsonValue* confirmed = turn.Find(u"threshold");
  // Exact equality works because FormatShortest writes text that reads back to the same double.
  // Value is compared rather than Raw, so a different spelling such as 0.50 for 0.5 still matches.
  if (confirmed == nullptr || !confirmed->IsNumber() || confirmed->Number().Value != threshold) {
    throw WireException("Session VAD threshold mismatch.");
  }
  if (RequiredNonNegativeInteger(turn, u"silence_duration_ms") != silenceMs) {
    throw WireException("Session silence duration mismatch.");
  }
  const JsonValue* search = session.Find(u"enable_search");
  // Search has to be confirmed as off: a missing key fails just as true does. The tools below are
  // treated more loosely, where absent, null or an empty array all pass.
  if (search == nullptr || !search->IsBoolean() || search->Boolean()) {
    throw WireException("Session search configuration mismatch.");
  }
  const JsonValue* tools = session.Find(u"tools");
  if (tools != nullptr && !tools->IsNull() && !(tools->IsArray() && tools->Items().empty())) {
    throw WireException("Unexpected session tools.");
  }
  return true;
}

}  // namespace

QwenRealtimeDecodeResult QwenRealtimeCodec::Decode(std::span<const std::uint8_t> utf8Json) {
  if (utf8Json.empty() || utf8Json.size() > MaxJsonUtf8Bytes) return InvalidResult("Invalid message size.");
  auto text = DecodeUtf8Strict({reinterpret_cast<const char*>(utf8Json.data()), utf8Json.size()});
  if (!text) return InvalidResult("Invalid UTF-8.");
  QwenRealtimeDecodeResult result = Decode(*text);
  // The wipe comes after the result is built, which works because the event and error own their
  // strings and hold no views into this buffer.
  ZeroBytes({reinterpret_cast<std::uint8_t*>(text->data()), text->size() * sizeof(char16_t)});
  return result;
}

QwenRealtimeDecodeResult QwenRealtimeCodec::Decode(TextView json) {
  if (json.empty() || json.size() > MaxJsonCharacters) return InvalidResult("Invalid message size.");
  // The character limit does not imply the byte limit, since one code unit can need three UTF-8
  // bytes: 100000 Chinese characters pass the first check but take 300000 bytes, over 262144.
  const auto bytes = Utf8LengthStrict(json, MaxJsonUtf8Bytes);
  if (!bytes) return InvalidResult("Invalid Unicode.");
  if (*bytes > MaxJsonUtf8Bytes) return InvalidResult("Invalid message size.");
  try {
    JsonValue root = ReadJson(json);
    if (!root.IsObject()) throw WireException("Expected event object.");
    QwenRealtimeEvent event;
    event.Type = RequiredString(root, u"type", 128);
    // Runs before event_id is read, so an unknown type without an event_id is Ignored, while a
    // known type without one is Invalid.
    if (!ReadTyped(event.Type, root, event)) {
      QwenRealtimeDecodeResult ignored;
      ignored.Status = QwenRealtimeDecodeStatus::Ignored;
      ignored.Error = "Unknown event type.";
      return ignored;
    }
    event.EventId = RequiredIdentifier(root, u"event_id");
    QwenRealtimeDecodeResult accepted;
    accepted.Status = QwenRealtimeDecodeStatus::Accepted;
    accepted.Event = std::move(event);
    return accepted;
  } catch (const WireException& failure) {
    // Only wire failures become a result; other exceptions, such as std::bad_alloc, go on to the
    // caller.
    return InvalidResult(failure.what());
  }
}

bool QwenRealtimeCodec::ValidateSessionConfiguration(const QwenRealtimeEvent* value, TextView expectedVoice,
                                                     TextView expectedInstructions, std::string& error,
                                                     double expectedThreshold, int expectedSilenceDurationMs) {
  try {
    CheckConfiguration(value, expectedVoice, expectedInstructions, expectedThreshold, expectedSilenceDurationMs);
    error.clear();
    return true;
  } catch (const WireException& failure) {
    error = failure.what();
  } catch (const engine::ArgumentException& failure) {
    error = failure.what();
  }
  return false;
}

void QwenRealtimeCodec::AppendJsonString(Text& out, TextView text) {
  out.push_back(u'"');
  for (char16_t u : text) {
    switch (u) {
      case u'\b': out.append(u"\\b"); break;
      case u'\t': out.append(u"\\t"); break;
      case u'\n': out.append(u"\\n"); break;
      case u'\f': out.append(u"\\f"); break;
      case u'\r': out.append(u"\\r"); break;
      case u'"': out.append(u"\\\""); break;
      case u'\\': out.append(u"\\\\"); break;
      default:
        if (u < 0x20) {
          static constexpr char16_t hex[] = u"0123456789abcdef";
          out.append(u"\\u00");
          out.push_back(hex[u >> 4]);
          out.push_back(hex[u & 0xF]);
        } else {
          out.push_back(u);
        }
    }
  }
  out.push_back(u'"');
}

Text QwenRealtimeCodec::FormatShortest(double value) {
  char buffer[32];
  // The shortest form of a double needs at most 24 characters, so 32 suffice. The output ignores
  // the locale, keeping the decimal point a dot. Infinity and NaN would come out as words that
  // JSON does not allow; EncodeSessionUpdate rejects them beforehand.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  Text out;
  if (error == std::errc()) AppendAscii(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  return out;
}

Text QwenRealtimeCodec::EncodeSessionUpdate(TextView voice, TextView instructions, double threshold,
                                            int silenceDurationMs) {
  // Checked before anything is written, because the text below is assembled without further tests.
  // The fixed formats, languages, turn type and search flag are the ones CheckConfiguration
  // demands back, so change both together.
  CheckSettings(voice, instructions, threshold, silenceDurationMs);
  Text out;
  out.reserve(instructions.size() + 512);
  out.append(u"{\"type\":\"session.update\",\"session\":{\"modalities\":[\"text\",\"audio\"],\"voice\":");
  AppendJsonString(out, voice);
  out.append(u",\"instructions\":");
  AppendJsonString(out, instructions);
  out.append(
      u",\"input_audio_format\":\"pcm\",\"output_audio_format\":\"pcm\","
      u"\"input_audio_transcription\":{\"language\":\"zh\"},\"output_audio\":{\"language\":\"zh\"},"
      u"\"turn_detection\":{\"type\":\"server_vad\",\"threshold\":");
  out.append(FormatShortest(threshold));
  out.append(u",\"silence_duration_ms\":");
  AppendAscii(out, std::to_string(silenceDurationMs));
  out.append(u"},\"enable_search\":false}}");
  return out;
}

Text QwenRealtimeCodec::EncodeAudioAppend(std::span<const std::uint8_t> pcm16LittleEndian) {
  if (pcm16LittleEndian.data() == nullptr || pcm16LittleEndian.empty() ||
      pcm16LittleEndian.size() > MaxAudioAppendBytes || pcm16LittleEndian.size() % 2 != 0) {
    ThrowArgument("Audio must be bounded, nonempty, even-length PCM16.", "pcm16LittleEndian");
  }
  static constexpr TextView prefix = u"{\"type\":\"input_audio_buffer.append\",\"audio\":\"";
  Text out;
  // Base64 turns each started group of three bytes into four characters: 640 bytes give 642 / 3 *
  // 4 = 856, plus two for the closing quote and brace.
  out.reserve(prefix.size() + (pcm16LittleEndian.size() + 2) / 3 * 4 + 2);
  out.append(prefix);
  // Goes between the quotes without AppendJsonString because the Base64 alphabet holds no
  // character that JSON must escape.
  AppendBase64(out, pcm16LittleEndian);
  out.append(u"\"}");
  return out;
}

Text QwenRealtimeCodec::EncodeResponseCancel() { return u"{\"type\":\"response.cancel\"}"; }

}  // namespace oxu::realtime
