// Received realtime messages are outside input: every byte string must decode to a result, never
// crash, hang or grow without bound. The first byte picks how the rest is read: as the UTF-8 bytes of
// a binary message, or as UTF-16 code units of a text message (which reaches unpaired surrogates).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pet/realtime/codec/qwen_realtime_codec.h"

using oxu::realtime::QwenRealtimeCodec;
using oxu::realtime::QwenRealtimeDecodeResult;
using oxu::realtime::QwenRealtimeDecodeStatus;

namespace {

void Check(const QwenRealtimeDecodeResult& result) {
  switch (result.Status) {
    case QwenRealtimeDecodeStatus::Invalid:
      if (!result.Error || result.Event) std::abort();
      break;
    case QwenRealtimeDecodeStatus::Ignored:
      if (result.Error != "Unknown event type." || result.Event) std::abort();
      break;
    case QwenRealtimeDecodeStatus::Accepted: {
      if (result.Error || !result.Event) std::abort();
      const auto& event = *result.Event;
      if (!oxu::realtime::IsPrintableAsciiIdentifier(event.EventId)) std::abort();
      if (event.Audio.size() % 2 != 0 || event.Audio.size() > QwenRealtimeCodec::MaxAudioDeltaBytes) std::abort();
      if (event.Type == u"session.updated") {
        std::string error;
        (void)QwenRealtimeCodec::ValidateSessionConfiguration(&event, u"fixture-clone", u"instructions", error, 0.5, 800);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool asText = (data[0] & 1) != 0;
  ++data;
  --size;
  if (!asText) {
    Check(QwenRealtimeCodec::Decode(std::span<const std::uint8_t>(data, size)));
    return 0;
  }
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  Check(QwenRealtimeCodec::Decode(text));
  return 0;
}
