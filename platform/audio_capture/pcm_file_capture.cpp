/*
 * Plays a PCM buffer back against the caller's clock. Start records a time and a byte position,
 * and Poll turns the time elapsed since then into a byte offset and delivers frames up to it. Each
 * frame passes through one reused buffer, and both copies are zeroed as it goes.
 */
#include "platform/audio_capture/pcm_file_capture.h"

#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace oxu::capture {

PcmFileCapture::PcmFileCapture(std::vector<std::uint8_t> pcm, int frameBytes) : pcm_(std::move(pcm)) {
  if (frameBytes < 2 || frameBytes > 3200 || frameBytes % 2 != 0) throw std::invalid_argument("frameBytes");
  // A trailing odd byte is half a 16-bit sample, so it is dropped and every frame, the tail
  // included, holds whole samples.
  if (pcm_.size() % 2 != 0) pcm_.pop_back();
  frame_.resize(static_cast<std::size_t>(frameBytes));
}

PcmFileCapture::~PcmFileCapture() {
  if (!pcm_.empty()) explicit_bzero(pcm_.data(), pcm_.size());
  explicit_bzero(frame_.data(), frame_.size());
}

std::vector<std::uint8_t> PcmFileCapture::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void PcmFileCapture::Start(double nowSeconds) {
  running_ = true;
  startedAt_ = nowSeconds;
  // Poll counts from this position, so a restart resumes where delivery stood, however long the
  // stop lasted.
  startedPosition_ = position_;
}

void PcmFileCapture::Stop() { running_ = false; }

int PcmFileCapture::Poll(double nowSeconds, const std::function<void(std::span<std::uint8_t>)>& deliver) {
  if (!running_) return 0;
  const double elapsed = std::max(0.0, nowSeconds - startedAt_);
  // With 640-byte frames, 0.05 s makes 1600 bytes due: two frames go out and 320 bytes wait until
  // 0.06 s. The small addend keeps a product that rounds just under a frame boundary from
  // truncating one byte short.
  const auto due = std::min(pcm_.size(), startedPosition_ + static_cast<std::size_t>(elapsed * BytesPerSecond + 1e-6));
  int delivered = 0;
  // Whole frames as they fall due; the recording's shorter tail once all of it is due.
  while (running_ && position_ < due && (position_ + frame_.size() <= due || due == pcm_.size())) {
    const std::size_t size = std::min(frame_.size(), pcm_.size() - position_);
    std::copy_n(pcm_.begin() + static_cast<std::ptrdiff_t>(position_), size, frame_.begin());
    explicit_bzero(pcm_.data() + position_, size);
    position_ += size;
    // The position has already advanced, and the loop tests running_ again, so a callback that
    // calls Stop ends delivery after this frame.
    deliver(std::span<std::uint8_t>(frame_.data(), size));
    explicit_bzero(frame_.data(), frame_.size());
    ++delivered;
  }
  return delivered;
}

}  // namespace oxu::capture
