#pragma once
// A processed microphone that plays a recording: raw 16000 Hz mono PCM16 from a file, handed out in
// fixed frames as real time passes. Audio already handed out is wiped from memory, as a live
// microphone keeps none. Single-threaded: the owner polls it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace oxu::capture {

class PcmFileCapture {
 public:
  static constexpr int SampleRate = 16000;
  static constexpr int BytesPerSecond = SampleRate * 2;

  // `frameBytes`: even, 2..3200 (640 = 20 ms).
  PcmFileCapture(std::vector<std::uint8_t> pcm, int frameBytes = 640);
  // Empty when the file cannot be read.
  static std::vector<std::uint8_t> ReadFile(const std::string& path);
  ~PcmFileCapture();

  // Begins delivering from where the recording stands, counting time from `nowSeconds`.
  void Start(double nowSeconds);
  // Stops; frames that fell due while stopped are never delivered.
  void Stop();
  // Hands every frame due by `nowSeconds` to `deliver` (which may overwrite it). Returns how many.
  int Poll(double nowSeconds, const std::function<void(std::span<std::uint8_t>)>& deliver);

  [[nodiscard]] bool Running() const noexcept { return running_; }
  [[nodiscard]] bool Finished() const noexcept { return position_ >= pcm_.size(); }
  [[nodiscard]] std::size_t DeliveredBytes() const noexcept { return position_; }
  [[nodiscard]] std::size_t TotalBytes() const noexcept { return pcm_.size(); }

 private:
  std::vector<std::uint8_t> pcm_;
  std::vector<std::uint8_t> frame_;
  std::size_t position_ = 0;
  double startedAt_ = 0.0;
  std::size_t startedPosition_ = 0;
  bool running_ = false;
};

}  // namespace oxu::capture
