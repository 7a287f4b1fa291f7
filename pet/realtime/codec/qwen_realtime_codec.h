#pragma once
// Writes the three messages the headset sends and reads every message the service sends. Stateless;
// safe from any thread.
#include <cstdint>
#include <span>
#include <string>

#include "pet/realtime/codec/json_reader.h"
#include "pet/realtime/codec/qwen_realtime_event.h"
#include "pet/realtime/records/text.h"

namespace oxu::realtime {

class QwenRealtimeCodec {
 public:
  static constexpr char16_t Model[] = u"qwen-audio-3.1-realtime-plus";
  static constexpr char16_t PcmFormat[] = u"pcm";
  static constexpr int InputSampleRate = 16000;
  static constexpr int OutputSampleRate = 24000;
  static constexpr int BitsPerSample = 16;
  static constexpr int Channels = 1;
  static constexpr int BytesPerSample = 2;
  static constexpr int RecommendedFrameMilliseconds = 20;
  static constexpr int RecommendedInputFrameBytes = 640;
  static constexpr std::size_t MaxJsonCharacters = 131072;
  static constexpr std::size_t MaxJsonUtf8Bytes = 262144;
  static constexpr std::size_t MaxAudioBytes = 48000;
  static constexpr std::size_t MaxAudioDeltaBytes = 48000;
  static constexpr std::size_t MaxAudioAppendBytes = 32000;
  static constexpr std::size_t MaxIdLength = 256;
  static constexpr std::size_t MaxInstructionsCharacters = 8192;
  static constexpr int MaxJsonDepth = JsonBudget::MaxDepth;
  static constexpr int MaxJsonNodes = JsonBudget::MaxNodes;
  static constexpr std::size_t MaxContainerEntries = JsonBudget::MaxContainerEntries;
  static constexpr std::size_t MaxStringCharacters = JsonBudget::MaxStringCharacters;

  // Binary message: size, then strict UTF-8, then the text rules.
  [[nodiscard]] static QwenRealtimeDecodeResult Decode(std::span<const std::uint8_t> utf8Json);
  [[nodiscard]] static QwenRealtimeDecodeResult Decode(TextView json);

  // True when `value` is a "session.updated" whose session confirms exactly what EncodeSessionUpdate
  // writes for these settings; otherwise false with the reason in `error`. Never throws for bad input.
  [[nodiscard]] static bool ValidateSessionConfiguration(const QwenRealtimeEvent* value, TextView expectedVoice,
                                                         TextView expectedInstructions, std::string& error,
                                                         double expectedThreshold, int expectedSilenceDurationMs);

  // Throws an argument error for invalid settings.
  [[nodiscard]] static Text EncodeSessionUpdate(TextView voice, TextView instructions, double threshold,
                                                int silenceDurationMs);
  // Throws "Audio must be bounded, nonempty, even-length PCM16." (pcm16LittleEndian) unless 1 to
  // 32000 bytes of even length.
  [[nodiscard]] static Text EncodeAudioAppend(std::span<const std::uint8_t> pcm16LittleEndian);
  [[nodiscard]] static Text EncodeResponseCancel();

  // Appends `text` as a JSON string with the codec's escapes.
  static void AppendJsonString(Text& out, TextView text);
  // The shortest decimal text that reads back to the same double.
  [[nodiscard]] static Text FormatShortest(double value);
};

}  // namespace oxu::realtime
