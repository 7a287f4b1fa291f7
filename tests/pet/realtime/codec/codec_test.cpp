/*
 * Pins down, message by message, what the realtime codec accepts, ignores and refuses, and the
 * exact JSON it writes. Small builders near the top assemble events of a chosen depth, size or
 * field value; table-driven tests pass them to Codec::Decode and compare status, error text and
 * event. The encoder tests compare the written JSON, or the message of the ArgumentException
 * thrown for bad settings. The confirmation test joins two steps: a session.updated event is
 * decoded first, and the decoded event is then checked against the settings it should confirm.
 * Error texts are compared literally, so rewording one in the codec breaks a test here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "platform/engine/base/errors.h"

namespace oxu::realtime {
namespace {

using Codec = QwenRealtimeCodec;

Text T(std::string_view ascii) { return TextFromUtf8(ascii); }

// The outer object is the first level, so depth - 1 arrays go inside it: Nested(32) wraps the 0 in
// 31 arrays and is still within the limit, Nested(33) wraps it in 32 and is refused.
Text Nested(int depth) {
  Text text = u"{\"type\":\"x\",\"n\":";
  for (int i = 0; i < depth - 1; ++i) text += u"[";
  text += u"0";
  for (int i = 0; i < depth - 1; ++i) text += u"]";
  return text + u"}";
}

// The first element goes in without a comma and the rest as ",0", so ArrayOf(3) gives [0,0,0]. The
// codec doesn't know the type "x", which is why an array within budget comes out as Ignored, while
// one over budget is Invalid.
Text ArrayOf(int elements) {
  Text text = u"{\"type\":\"x\",\"a\":[";
  for (int i = 0; i < elements; ++i) text += i == 0 ? u"0" : u",0";
  return text + u"]}";
}

// The type key counts as the first member, hence the loop from 1: ObjectOf(256) adds k1 to k255.
// The names have to differ, because a repeated key is an error of its own.
Text ObjectOf(int members) {
  Text text = u"{\"type\":\"x\"";
  for (int i = 1; i < members; ++i) text += u",\"k" + T(std::to_string(i)) + u"\":0";
  return text + u"}";
}

// An ignored event of exactly `units` code units, its bulk in strings of `filler` (each under the
// string budget).
Text Padded(std::size_t units, char16_t filler) {
  // These 11 units are the starting size for the arithmetic below.
  Text text = u"{\"type\":\"x\"";
  // A round adds 60,007 units: 60,000 of filler and 7 of punctuation and a one-digit key. For
  // 131,072 units the remainder goes from 131,061 to 71,054 to 11,047, so two rounds run. The
  // running key keeps the property names distinct.
  for (int key = 0; units - text.size() > 60010; ++key) {
    text += u",\"" + TextFromUtf8(std::to_string(key)) + u"\":\"" + Text(60000, filler) + u"\"";
  }
  // The last string's own syntax takes 8 units, 6 before the filler and 2 after it. With 11,047
  // units left the filler is 11,039 long and the total is exactly 131,072. The subtraction is
  // unsigned, so a requested size must leave at least 8 units here.
  const std::size_t rest = units - text.size() - 8;  // ,"p":"…"}
  return text + u",\"p\":\"" + Text(rest, filler) + u"\"}";
}

// The audio text is pasted in unescaped, so a caller can pass a JSON escape: "\\n" in a C++
// literal becomes \n in the JSON and a real line break once the string is decoded.
Text Delta(std::string_view base64) {
  return T(R"({"type":"response.audio.delta","response_id":"r1","item_id":"i1","delta":")") + T(base64) +
         T(R"(","event_id":"e1"})");
}

// The value goes in without quotes, as a bare JSON token. That is how the cases can try -0, 1.5 or
// 1e3, and a caller that wants a string has to bring its own quotes.
Text SpeechStarted(std::string_view startMs) {
  return T(R"({"type":"input_audio_buffer.speech_started","item_id":"i1","audio_start_ms":)") + T(startMs) +
         T(R"(,"event_id":"e1"})");
}

// One row of the decode table. An Ignored row carries an error text too, so a null error stands
// for acceptance and not merely for well-formed input.
struct DecodeCase {
  const char* name;
  Text input;
  QwenRealtimeDecodeStatus status;
  const char* error;  // null when accepted
};

// Most limits appear as a pair, the largest input that passes and the smallest that fails. Rows
// that should pass a syntax check use the unknown type "x" and expect Ignored, which shows that
// the whole document is parsed and checked even when its type is of no interest.
TEST(QwenRealtimeCodecTest, DecodeBoundaryTable) {
  using S = QwenRealtimeDecodeStatus;
  // Some rows depend on details. 100,000 characters of three bytes fit the unit limit but make
  // 300,000 UTF-8 bytes, so size is measured both ways. In "AAE=" the E is 000100 and its two
  // spare low bits are zero; in "AAB=" the B is 000001, so a spare bit is set and the padding is
  // refused. 64,000 Base64 characters decode to 48,000 bytes. 9223372036854775808 is one more than
  // a signed 64-bit integer holds. 0e-400 is exactly zero and passes, while 1e-400 is too small
  // for a double.
  const std::vector<DecodeCase> cases = {
      {"131072 units", Padded(131072, u'a'), S::Ignored, "Unknown event type."},
      {"131073 units", Padded(131073, u'a'), S::Invalid, "Invalid message size."},
      {"100000 three-byte characters", Padded(100000, u'\u6b27'), S::Invalid, "Invalid message size."},
      {"empty", u"", S::Invalid, "Invalid message size."},
      {"unpaired surrogate", u"{\"type\":\"x\",\"p\":\"\xD800\"}", S::Invalid, "Invalid Unicode."},
      {"depth 32", Nested(32), S::Ignored, "Unknown event type."},
      {"depth 33", Nested(33), S::Invalid, "JSON depth exceeded."},
      {"256 elements", ArrayOf(256), S::Ignored, "Unknown event type."},
      {"257 elements", ArrayOf(257), S::Invalid, "JSON array budget exceeded."},
      {"256 members", ObjectOf(256), S::Ignored, "Unknown event type."},
      {"257 members", ObjectOf(257), S::Invalid, "JSON object budget exceeded."},
      {"unknown type without event id", T(R"({"type":"word"})"), S::Ignored, "Unknown event type."},
      {"error without error object", T(R"({"type":"error","event_id":"e1"})"), S::Invalid, "Missing object field."},
      {"error with a null error", T(R"({"type":"error","error":null,"event_id":"e1"})"), S::Invalid, "Expected object field."},
      {"accepted type without event id", T(R"({"type":"response.audio.done","response_id":"r1"})"), S::Invalid,
       "Missing or invalid string field."},
      {"event id checked after the type's keys", T(R"({"type":"response.audio.done","response_id":"r 1"})"), S::Invalid,
       "Invalid identifier."},
      {"done with status incomplete", T(R"({"type":"response.done","response":{"id":"r1","status":"incomplete"},"event_id":"e1"})"),
       S::Invalid, "Invalid final response status."},
      {"done with details not an object",
       T(R"({"type":"response.done","response":{"id":"r1","status":"completed","status_details":5},"event_id":"e1"})"),
       S::Invalid, "Expected object field."},
      {"done with null reason",
       T(R"({"type":"response.done","response":{"id":"r1","status":"failed","status_details":{"reason":null}},"event_id":"e1"})"),
       S::Invalid, "Invalid optional string field."},
      {"created with null status", T(R"({"type":"response.created","response":{"id":"r1","status":null},"event_id":"e1"})"),
       S::Invalid, "Invalid optional string field."},
      {"created with other status", T(R"({"type":"response.created","response":{"id":"r1","status":"done"},"event_id":"e1"})"),
       S::Invalid, "Invalid created response status."},
      {"created without status", T(R"({"type":"response.created","response":{"id":"r1"},"event_id":"e1"})"), S::Accepted, nullptr},
      {"delta AAA=", Delta("AAA="), S::Accepted, nullptr},
      {"delta AAE=", Delta("AAE="), S::Accepted, nullptr},
      {"delta AAB=", Delta("AAB="), S::Invalid, "Invalid Base64 audio padding."},
      {"delta AAAQ==AA pad inside", Delta("AA=A"), S::Invalid, "Invalid Base64 audio."},
      {"delta AA== one byte", Delta("AA=="), S::Invalid, "Invalid PCM16 audio size."},
      {"delta with a line break", Delta("AAAA\\nAAA="), S::Invalid, "Invalid Base64 audio."},
      {"delta not a multiple of 4", Delta("AAAAA"), S::Invalid, "Invalid Base64 audio."},
      {"delta of 48000 bytes", Delta(std::string(64000, 'A')), S::Accepted, nullptr},
      {"delta of 64004 units", Delta(std::string(64004, 'A')), S::Invalid, "Invalid string field length."},
      {"audio_start_ms -0", SpeechStarted("-0"), S::Accepted, nullptr},
      {"audio_start_ms 1.5", SpeechStarted("1.5"), S::Invalid, "Invalid nonnegative integer field."},
      {"audio_start_ms 1e3", SpeechStarted("1e3"), S::Invalid, "Invalid nonnegative integer field."},
      {"audio_start_ms -1", SpeechStarted("-1"), S::Invalid, "Invalid nonnegative integer field."},
      {"audio_start_ms \"5\"", SpeechStarted("\"5\""), S::Invalid, "Missing or invalid integer field."},
      {"audio_start_ms beyond 64 bits", SpeechStarted("9223372036854775808"), S::Invalid, "Invalid nonnegative integer field."},
      {"output_index null", T(R"({"type":"response.audio.done","response_id":"r1","output_index":null,"event_id":"e1"})"),
       S::Invalid, "Missing or invalid integer field."},
      {"1e400", T(R"({"type":"x","n":1e400})"), S::Invalid, "JSON number out of range."},
      {"1e-400", T(R"({"type":"x","n":1e-400})"), S::Invalid, "JSON number out of range."},
      {"0e-400", T(R"({"type":"x","n":0e-400})"), S::Ignored, "Unknown event type."},
      {"01", T(R"({"type":"x","n":01})"), S::Invalid, "JSON number has leading zero."},
      {"-", T(R"({"type":"x","n":-})"), S::Invalid, "Invalid JSON number."},
      {"1.", T(R"({"type":"x","n":1.})"), S::Invalid, "Invalid JSON number."},
      {"1e+", T(R"({"type":"x","n":1e+})"), S::Invalid, "Invalid JSON number."},
      {"65-character number", T(R"({"type":"x","n":1)") + Text(64, u'0') + u"}", S::Invalid, "JSON number budget exceeded."},
      {"duplicate key in an ignored part", T(R"({"type":"x","o":{"a":1,"a":2}})"), S::Invalid, "Duplicate JSON property."},
      {"identifier with a space", T(R"({"type":"response.audio.done","response_id":"r 1","event_id":"e1"})"), S::Invalid,
       "Invalid identifier."},
      {"identifier with non-ASCII", T(R"({"type":"response.audio.done","response_id":"r1","event_id":"\u00e9"})"), S::Invalid,
       "Invalid identifier."},
      {"top-level array", u"[]", S::Invalid, "Expected event object."},
      {"type missing", u"{}", S::Invalid, "Missing or invalid string field."},
      {"type of 129 units", u"{\"type\":\"" + Text(129, u't') + u"\"}", S::Invalid, "Invalid string field length."},
      {"trailing data", u"{\"type\":\"x\"} x", S::Invalid, "Trailing JSON data."},
      {"truncated", u"{\"type\":", S::Invalid, "Incomplete JSON value."},
      {"bad value", u"{\"type\":\"x\",\"v\":+1}", S::Invalid, "Invalid JSON value."},
      {"bad literal", u"{\"type\":\"x\",\"v\":nul}", S::Invalid, "Invalid JSON syntax."},
      {"missing colon", u"{\"type\" \"x\"}", S::Invalid, "Invalid JSON syntax."},
      {"unquoted key", u"{type:1}", S::Invalid, "Expected JSON property."},
      {"long key", u"{\"" + Text(257, u'k') + u"\":1}", S::Invalid, "JSON property name too long."},
      {"unterminated string", u"{\"type\":\"x", S::Invalid, "Unterminated JSON string."},
      {"raw control character", u"{\"type\":\"x\u0001\"}", S::Invalid, "Unescaped JSON control character."},
      {"bad escape", u"{\"type\":\"\\x\"}", S::Invalid, "Invalid JSON escape."},
      {"escape at end", u"{\"type\":\"\\", S::Invalid, "Incomplete JSON escape."},
      {"short unicode escape", u"{\"type\":\"\\u12", S::Invalid, "Incomplete JSON Unicode escape."},
      {"non-hex unicode escape", u"{\"type\":\"\\u12G4\"}", S::Invalid, "Invalid JSON Unicode escape."},
      {"high surrogate escape alone", u"{\"type\":\"\\uD800x\"}", S::Invalid, "Invalid JSON syntax."},
      {"high then non-low escape", u"{\"type\":\"\\uD800\\u0041\"}", S::Invalid, "Invalid JSON Unicode pair."},
      {"lone low escape", u"{\"type\":\"\\uDC00\"}", S::Invalid, "Invalid JSON Unicode pair."},
      {"escaped pair", u"{\"type\":\"\\uD83D\\uDE00\"}", S::Ignored, "Unknown event type."},
      {"string of 65537 units", u"{\"type\":\"x\",\"s\":\"" + Text(65537, u's') + u"\"}", S::Invalid,
       "JSON string budget exceeded."},
      {"4097 values", u"{\"type\":\"x\",\"a\":[" + [] {
         // Many short arrays are used in place of one long one, so that the array budget of 256
         // elements isn't what stops the parser first.
         Text t;
         // An inner array holds 255 zeros, the first written directly and 254 by the loop. Sixteen
         // of them make 4,080 numbers; with the 16 inner arrays, the outer array, the string "x"
         // and the root object the document has 4,099 values.
         for (int i = 0; i < 16; ++i) t += (i ? u",[" : u"[") + [] { Text e = u"0"; for (int k = 1; k < 255; ++k) e += u",0"; return e; }() + u"]";
         return t;
       }() + u"]}",
       S::Invalid, "JSON node budget exceeded."},
  };
  // The first two rows test the size limit only if Padded hits its target to the unit. A slip in
  // its arithmetic stops the test here, before it can show up as a puzzling decode result.
  ASSERT_EQ(cases[0].input.size(), 131072u);
  ASSERT_EQ(cases[1].input.size(), 131073u);
  // The case name is streamed into the checks because the loop runs them all from the same lines;
  // without it a failure wouldn't tell which row it came from.
  for (const auto& c : cases) {
    const auto result = Codec::Decode(c.input);
    EXPECT_EQ(result.Status, c.status) << c.name;
    // Error and event exclude each other: an accepted message has an event and no error, an
    // ignored or invalid one has an error and no event.
    if (c.error == nullptr) {
      EXPECT_FALSE(result.Error.has_value()) << c.name << ": " << result.Error.value_or("");
      EXPECT_TRUE(result.Event.has_value()) << c.name;
    } else {
      EXPECT_EQ(result.Error.value_or("<none>"), c.error) << c.name;
      EXPECT_FALSE(result.Event.has_value()) << c.name;
    }
  }
}

// The byte overload checks the size first, then the encoding, and then decodes as the text
// overload does. Bytes that aren't valid UTF-8 are refused and not replaced with a substitute
// character.
TEST(QwenRealtimeCodecTest, BinaryMessagesAreSizedThenStrictUtf8) {
  const std::string ok = R"({"type":"x"})";
  EXPECT_EQ(Codec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(ok.data()), ok.size())).Status,
            QwenRealtimeDecodeStatus::Ignored);
  // An empty span has the same error as an oversized one, so no bytes at all counts as a size
  // problem and not as truncated JSON.
  EXPECT_EQ(Codec::Decode(std::span<const std::uint8_t>()).Error, "Invalid message size.");
  // One byte more than 256 KiB. Spaces are valid UTF-8, so the size is what gets this buffer
  // refused.
  const std::vector<std::uint8_t> big(262145, ' ');
  EXPECT_EQ(Codec::Decode(big).Error, "Invalid message size.");
  // Three kinds of bad encoding: C0 AF is an overlong form of "/", ED A0 80 encodes the surrogate
  // U+D800, and FF can't occur in UTF-8. The surrogate row matters because a lax decoder would let
  // it through as an unpaired unit.
  for (std::string bad : {std::string("{\"type\":\"\xC0\xAF\"}"), std::string("{\"type\":\"\xED\xA0\x80\"}"),
                          std::string("{\"type\":\"\xFF\"}")}) {
    EXPECT_EQ(Codec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size())).Error,
              "Invalid UTF-8.");
  }
}

// Covers where the decoder puts the fields of nested objects. ASSERT is used on the status because
// the lines after it dereference the event, which is empty unless the message was accepted.
TEST(QwenRealtimeCodecTest, AcceptedEventsCarryTheirFields) {
  // The reason sits two objects deep, under status_details, and the unknown "extra" key with its
  // nested values must not prevent acceptance.
  auto done = Codec::Decode(T(
      R"({"type":"response.done","response":{"id":"r9","status":"cancelled","status_details":{"reason":"turn_detected"}},"event_id":"e7","extra":[1,{"x":null}]})"));
  ASSERT_EQ(done.Status, QwenRealtimeDecodeStatus::Accepted);
  EXPECT_EQ(done.Event->EventId, u"e7");
  EXPECT_EQ(done.Event->ResponseId, u"r9");
  EXPECT_EQ(done.Event->Status, u"cancelled");
  EXPECT_EQ(done.Event->Reason, u"turn_detected");

  auto error = Codec::Decode(T(
      R"({"type":"error","error":{"type":"invalid_request_error","message":"bad","code":null,"param":"voice","event_id":"c1"},"event_id":"e2"})"));
  ASSERT_EQ(error.Status, QwenRealtimeDecodeStatus::Accepted);
  EXPECT_EQ(error.Event->ErrorType, u"invalid_request_error");
  // A null error code is taken as absent. That differs from a null status or reason in a response,
  // which the decode table expects to be refused.
  EXPECT_FALSE(error.Event->ErrorCode.has_value());
  EXPECT_EQ(error.Event->ErrorParam, u"voice");
  EXPECT_EQ(error.Event->ErrorEventId, u"c1");

  auto delta = Codec::Decode(Delta("AQL//w=="));
  ASSERT_EQ(delta.Status, QwenRealtimeDecodeStatus::Accepted);
  // "AQL/" gives 01 02 FF, and "/w==" gives one more FF with its four spare bits zero. The result
  // is four bytes, or two 16-bit samples.
  EXPECT_EQ(delta.Event->Audio, (std::vector<std::uint8_t>{0x01, 0x02, 0xFF, 0xFF}));

  auto stopped = Codec::Decode(
      T(R"({"type":"input_audio_buffer.speech_stopped","item_id":"i2","audio_end_ms":1200,"reason":"vad","event_id":"e3"})"));
  ASSERT_EQ(stopped.Status, QwenRealtimeDecodeStatus::Accepted);
  // The end time of a speech_stopped event lands in the general timestamp field; the event's type
  // tells whether it marks a start or an end.
  EXPECT_EQ(stopped.Event->AudioTimestampMs, 1200);
  EXPECT_EQ(stopped.Event->Reason, u"vad");

  auto created = Codec::Decode(T(R"({"type":"session.created","session":{"id":"s1","model":"m"},"event_id":"e4"})"));
  ASSERT_EQ(created.Status, QwenRealtimeDecodeStatus::Accepted);
  EXPECT_EQ(created.Event->SessionId, u"s1");
  // The session object is kept for later checks. The pointer is asserted first because the next
  // line follows it.
  ASSERT_NE(created.Event->Session, nullptr);
  EXPECT_NE(created.Event->Session->Find(u"model"), nullptr);
}

// The full comparison fixes key order, spacing and number format as well as the values, so adding
// or moving a session field means changing this string too.
TEST(QwenRealtimeCodecTest, SessionUpdateIsWrittenExactly) {
  EXPECT_EQ(Codec::EncodeSessionUpdate(u"v1", u"hi", 0.5, 800),
            T(R"({"type":"session.update","session":{"modalities":["text","audio"],"voice":"v1","instructions":"hi",)"
              R"("input_audio_format":"pcm","output_audio_format":"pcm","input_audio_transcription":{"language":"zh"},)"
              R"("output_audio":{"language":"zh"},"turn_detection":{"type":"server_vad","threshold":0.5,"silence_duration_ms":800},)"
              R"("enable_search":false}})"));
  const Text escaped = Codec::EncodeSessionUpdate(u"v1", u"a\"b\nc\u0001/\u007f\u6b27\\\t", -1, 200);
  EXPECT_NE(escaped.find(u"\"instructions\":\"a\\\"b\\nc\\u0001/\u007f\u6b27\\\\\\t\""), Text::npos);
  // A whole-number threshold is written without a decimal point: -1, not -1.0. These are also the
  // lowest threshold and duration tried with success.
  EXPECT_NE(escaped.find(u"\"threshold\":-1,\"silence_duration_ms\":200}"), Text::npos);
  // 0.1 has no exact binary form. The text must be the short "0.1" and not a long run of digits.
  EXPECT_NE(Codec::EncodeSessionUpdate(u"v1", u"x", 0.1, 6000).find(u"\"threshold\":0.1,"), Text::npos);
}

// The rows also fix the order of the checks. With a NaN threshold and a duration of 1, both wrong,
// the threshold is the one reported. NaN fails every ordered comparison, so a range check written
// as "below minimum or above maximum" would let it pass.
TEST(QwenRealtimeCodecTest, SessionUpdateRefusesBadSettings) {
  struct Case {
    const char* name;
    std::function<Text()> call;
    std::string message;
  };
  // The out-of-range rows share this opening and add the parameter name and the closing quote and
  // bracket.
  const std::string range = "Specified argument was out of the range of valid values. (Parameter '";
  // The limits are approached closely: 1.0000001 is just above 1, while 199 and 6001 are one step
  // outside 200 to 6000. In the surrogate row the "a" is at index 0, so the message must name
  // index 1.
  const Case cases[] = {
      {"voice with space", [] { return Codec::EncodeSessionUpdate(u"v 1", u"x", 0.5, 800); }, "Invalid voice ID. (Parameter 'voice')"},
      {"blank instructions", [] { return Codec::EncodeSessionUpdate(u"v1", u" \t", 0.5, 800); },
       "Invalid instructions length. (Parameter 'instructions')"},
      {"8193 units", [] { return Codec::EncodeSessionUpdate(u"v1", Text(8193, u'x'), 0.5, 800); },
       "Invalid instructions length. (Parameter 'instructions')"},
      {"threshold 1.0000001", [] { return Codec::EncodeSessionUpdate(u"v1", u"x", 1.0000001, 800); }, range + "threshold')"},
      {"threshold NaN before duration", [] { return Codec::EncodeSessionUpdate(u"v1", u"x", std::nan(""), 1); }, range + "threshold')"},
      {"duration 6001", [] { return Codec::EncodeSessionUpdate(u"v1", u"x", 0.5, 6001); }, range + "silenceDurationMs')"},
      {"duration 199", [] { return Codec::EncodeSessionUpdate(u"v1", u"x", 0.5, 199); }, range + "silenceDurationMs')"},
      {"unpaired surrogate", [] { return Codec::EncodeSessionUpdate(u"v1", u"a\xDC00", 0.5, 800); },
       "Unable to translate Unicode character \\uDC00 at index 1 to specified code page. (Parameter 'chars')"},
  };
  for (const auto& c : cases) {
    try {
      (void)c.call();
      // Reached only when the call returned normally. An exception of another type isn't caught
      // below and fails the test through the framework.
      ADD_FAILURE() << c.name << " did not throw";
    } catch (const engine::ArgumentException& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
  }
  // The upper limits belong to the valid range: 8,192 units, a threshold of 1.0 and 6,000 ms pass
  // together.
  EXPECT_NO_THROW((void)Codec::EncodeSessionUpdate(u"v1", Text(8192, u'x'), 1.0, 6000));
}

// The expected Base64 is the string that the decoding test turns into these four bytes, so the two
// directions are checked against the same pair.
TEST(QwenRealtimeCodecTest, AudioAppendAndCancel) {
  const std::vector<std::uint8_t> pcm{0x01, 0x02, 0xFF, 0xFF};
  EXPECT_EQ(Codec::EncodeAudioAppend(pcm), T(R"({"type":"input_audio_buffer.append","audio":"AQL//w=="})"));
  EXPECT_NO_THROW((void)Codec::EncodeAudioAppend(std::vector<std::uint8_t>(32000, 7)));
  // One byte past the accepted 32,000, nothing at all, and an odd length that would split a 16-bit
  // sample. They share one message, so the size is what identifies a failing row.
  for (std::size_t size : {std::size_t{32001}, std::size_t{0}, std::size_t{3}}) {
    try {
      (void)Codec::EncodeAudioAppend(std::vector<std::uint8_t>(size, 7));
      ADD_FAILURE() << size;
    } catch (const engine::ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Audio must be bounded, nonempty, even-length PCM16. (Parameter 'pcm16LittleEndian')");
    }
  }
  EXPECT_EQ(Codec::EncodeResponseCancel(), u"{\"type\":\"response.cancel\"}");
}

// The confirmation the service sends for EncodeSessionUpdate(voice "v1", "hi", 0.5, 800), with one
// field replaced by `patch` (a key=JSON pair inside the session, or inside turn_detection when the
// key starts with "td.").
Text Confirmation(std::string_view sessionField = "", std::string_view value = "") {
  // A list of pairs keeps the fields in a fixed order. The modalities are in the opposite order
  // from the request, so the unpatched confirmation also shows that their order doesn't matter.
  // The empty turn_detection is a placeholder, filled in when the text is joined.
  std::vector<std::pair<std::string, std::string>> session = {
      {"id", R"("s1")"},
      {"object", R"("realtime.session")"},
      {"model", R"("qwen-audio-3.1-realtime-plus")"},
      {"modalities", R"(["audio","text"])"},
      {"voice", R"("v1")"},
      {"instructions", R"("hi")"},
      {"input_audio_format", R"("pcm")"},
      {"output_audio_format", R"("pcm")"},
      {"input_audio_transcription", R"({"language":"zh"})"},
      {"output_audio", R"({"language":"zh"})"},
      {"turn_detection", ""},
      {"enable_search", "false"},
      {"tools", "[]"},
  };
  // The threshold is spelled 0.50 although 0.5 was asked for; a validator that compared the text
  // and not the number would refuse the plain confirmation.
  std::vector<std::pair<std::string, std::string>> turn = {
      {"type", R"("server_vad")"}, {"threshold", "0.50"}, {"silence_duration_ms", "800"}};
  // Works on either list and reads the replacement from the enclosing function. Removing an entry
  // invalidates the iterator, so the lambda must return right after a match and not go on looping.
  auto apply = [&](auto& fields, std::string_view key) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it->first == key) {
        if (value == "<absent>") {
          fields.erase(it);
        } else {
          it->second = value;
        }
        return;
      }
    }
    // A name that isn't in the list is added at the end, which allows a patch to bring in an extra
    // field.
    fields.emplace_back(std::string(key), std::string(value));
  };
  // The prefix is cut off before the lookup: "td.threshold" changes "threshold" in the inner list
  // and leaves the session list alone.
  if (sessionField.starts_with("td.")) {
    apply(turn, sessionField.substr(3));
  } else if (!sessionField.empty()) {
    apply(session, sessionField);
  }
  std::string td = "{";
  // A comma is needed once something follows the opening brace, that is, when the text is longer
  // than one character.
  for (const auto& [k, v] : turn) td += (td.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
  td += "}";
  std::string text = R"({"type":"session.updated","event_id":"e2","session":{)";
  bool first = true;
  for (const auto& [k, v] : session) {
    // The assembled inner object is used while the placeholder is still empty; a patch of
    // turn_detection as a whole would take its place.
    text += (first ? "" : ",") + ("\"" + k + "\":" + (k == "turn_detection" && v.empty() ? td : v));
    first = false;
  }
  return T(text + "}}");
}

// A row changes one field of an otherwise matching confirmation, so the expected error can be
// traced to that field. Some fields are optional: object and tools may be absent, while a missing
// model or enable_search is refused. The duration 800.0 equals 800 but isn't accepted as an
// integer.
TEST(QwenRealtimeCodecTest, ConfirmationCheckTable) {
  struct Case {
    const char* field;
    const char* value;
    const char* error;  // null: confirmed
  };
  const Case cases[] = {
      {"", "", nullptr},
      {"object", "<absent>", nullptr},
      {"tools", "null", nullptr},
      {"tools", "<absent>", nullptr},
      {"model", R"("qwen")", "Session configuration mismatch."},
      {"model", "<absent>", "Missing or invalid string field."},
      {"object", R"("session")", "Session configuration mismatch."},
      {"modalities", R"(["text"])", "Session modalities mismatch."},
      {"modalities", R"(["text","text"])", "Session modalities mismatch."},
      {"modalities", R"("text")", "Missing or invalid array field."},
      {"voice", R"("v2")", "Session configuration mismatch."},
      {"voice", R"("v 1")", "Invalid identifier."},
      {"instructions", R"("ho")", "Session configuration mismatch."},
      {"input_audio_format", R"("pcm16")", "Session configuration mismatch."},
      {"output_audio", R"({"language":"en"})", "Session configuration mismatch."},
      {"input_audio_transcription", "null", "Expected object field."},
      {"td.type", R"("semantic_vad")", "Session configuration mismatch."},
      {"td.threshold", "0.6", "Session VAD threshold mismatch."},
      {"td.threshold", R"("0.5")", "Session VAD threshold mismatch."},
      {"td.silence_duration_ms", "801", "Session silence duration mismatch."},
      {"td.silence_duration_ms", "800.0", "Invalid nonnegative integer field."},
      {"enable_search", "true", "Session search configuration mismatch."},
      {"enable_search", "<absent>", "Session search configuration mismatch."},
      {"tools", R"([{"type":"function"}])", "Unexpected session tools."},
  };
  for (const auto& c : cases) {
    const auto decoded = Codec::Decode(Confirmation(c.field, c.value));
    // Decoding has to succeed even for a wrong session, as comparing the settings is the
    // validator's task. Without an event the next call would dereference an empty optional.
    ASSERT_EQ(decoded.Status, QwenRealtimeDecodeStatus::Accepted) << c.field << "=" << c.value << ": " << decoded.Error.value_or("");
    // The leftover text proves that the validator overwrites the string: after a success it must
    // be empty, not "stale".
    std::string error = "stale";
    const bool ok = Codec::ValidateSessionConfiguration(&*decoded.Event, u"v1", u"hi", error, 0.5, 800);
    EXPECT_EQ(ok, c.error == nullptr) << c.field << "=" << c.value;
    EXPECT_EQ(error, c.error ? c.error : "") << c.field << "=" << c.value;
  }
  std::string error;
  const auto decoded = Codec::Decode(Confirmation());
  // 100 ms is below the 200 ms minimum, so the expected settings themselves are refused. The error
  // isn't a duration mismatch, even though the event says 800.
  EXPECT_FALSE(Codec::ValidateSessionConfiguration(&*decoded.Event, u"v1", u"hi", error, 0.5, 100));
  EXPECT_EQ(error, "Invalid expected session configuration.");
  // A null event is an ordinary refusal with a message, and the pointer isn't followed.
  EXPECT_FALSE(Codec::ValidateSessionConfiguration(nullptr, u"v1", u"hi", error, 0.5, 800));
  EXPECT_EQ(error, "Expected session.updated confirmation.");
  // This event carries a session object as well, but its type is wrong: being created doesn't
  // confirm the requested settings.
  const auto created = Codec::Decode(T(R"({"type":"session.created","session":{"id":"s1"},"event_id":"e1"})"));
  EXPECT_FALSE(Codec::ValidateSessionConfiguration(&*created.Event, u"v1", u"hi", error, 0.5, 800));
  EXPECT_EQ(error, "Expected session.updated confirmation.");
}

}  // namespace
}  // namespace oxu::realtime
