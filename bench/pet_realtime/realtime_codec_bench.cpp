// The codec's cost on the two messages that flow all the time: one audio delta of 0.1 s of reply
// audio (2400 samples at 24000 Hz) in, one capture frame out as an input append.
#include <benchmark/benchmark.h>

#include <vector>

#include "pet/realtime/codec/base64.h"
#include "pet/realtime/codec/qwen_realtime_codec.h"

namespace {

using oxu::realtime::QwenRealtimeCodec;
using oxu::realtime::Text;

// Deterministic filler: each byte is i * 37 + 11 modulo 256, starting 11, 48, 85. As 37 is odd,
// the values repeat only after 256 bytes.
std::vector<std::uint8_t> Pcm(std::size_t bytes) {
  std::vector<std::uint8_t> pcm(bytes);
  for (std::size_t i = 0; i < bytes; ++i) pcm[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return pcm;
}

// Samples are two bytes each, so 2400 of them make 4800 bytes, which base64 turns into 6400
// characters.
Text DeltaEvent(std::size_t samples) {
  Text text =
      u"{\"type\":\"response.audio.delta\",\"event_id\":\"event_B7x2k9\",\"response_id\":\"resp_C1a9\","
      u"\"item_id\":\"item_D4f2\",\"output_index\":0,\"content_index\":0,\"delta\":\"";
  oxu::realtime::AppendBase64(text, Pcm(samples * 2));
  return text + u"\"}";
}

void BM_DecodeAudioDelta100ms(benchmark::State& state) {
  const Text event = DeltaEvent(2400);
  for (auto _ : state) {
    auto result = QwenRealtimeCodec::Decode(event);
    benchmark::DoNotOptimize(result);
  }
  // Text is made of 16-bit units, so the size is doubled to give bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(event.size() * 2));
}
BENCHMARK(BM_DecodeAudioDelta100ms);

void BM_DecodeAudioDelta100msFromUtf8(benchmark::State& state) {
  const auto utf8 = *oxu::realtime::EncodeUtf8Strict(DeltaEvent(2400));
  // The span only views utf8, which therefore has to outlive the loop.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  for (auto _ : state) {
    auto result = QwenRealtimeCodec::Decode(bytes);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DecodeAudioDelta100msFromUtf8);

void BM_EncodeInputAppend(benchmark::State& state) {
  const auto pcm = Pcm(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto text = QwenRealtimeCodec::EncodeAudioAppend(pcm);
    benchmark::DoNotOptimize(text);
  }
  // The rate counts raw PCM going in, not the longer encoded text coming out.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Neither size divides by three (640 leaves 1 byte over, 3200 leaves 2), so both runs also encode
// a partial last base64 group.
BENCHMARK(BM_EncodeInputAppend)->Arg(640)->Arg(3200);

}  // namespace
BENCHMARK_MAIN();
