/*
 * Feeds a byte buffer through a recording as if it were captured live, and checks which frames
 * each poll hands over at a given time.
 */
#include <gtest/gtest.h>

#include "platform/audio_capture/pcm_file_capture.h"

namespace oxu::capture {
namespace {

TEST(PcmFileCaptureTest, FramesFallDueWithTimeAndAreWipedOnceDelivered) {
  // 2020 bytes at 640 per frame make three full frames and a tail of 100.
  std::vector<std::uint8_t> pcm(640 * 3 + 100, 0x7F);
  PcmFileCapture recording(pcm, 640);
  std::vector<std::size_t> sizes;
  bool wipedSource = true;
  const auto deliver = [&](std::span<std::uint8_t> frame) {
    sizes.push_back(frame.size());
    // Accumulates over all frames, so one altered byte anywhere fails the final check.
    for (auto b : frame) wipedSource &= b == 0x7F;
  };
  EXPECT_EQ(recording.Poll(1.0, deliver), 0);  // not started
  recording.Start(10.0);
  EXPECT_EQ(recording.Poll(10.019, deliver), 0);
  EXPECT_EQ(recording.Poll(10.02, deliver), 1);
  recording.Stop();
  EXPECT_EQ(recording.Poll(11.0, deliver), 0);
  recording.Start(20.0);  // stopped time does not count
  // Counted from the restart at 20.0: two more frames at 0.02 s each.
  EXPECT_EQ(recording.Poll(20.04, deliver), 2);
  EXPECT_FALSE(recording.Finished());
  EXPECT_EQ(recording.Poll(30.0, deliver), 1);  // the short tail once all of it is due
  EXPECT_TRUE(recording.Finished());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{640, 640, 640, 100}));
  EXPECT_TRUE(wipedSource);
  EXPECT_THROW(PcmFileCapture(pcm, 641), std::invalid_argument);
  EXPECT_TRUE(PcmFileCapture::ReadFile("/nonexistent/capture.pcm").empty());
}

}  // namespace
}  // namespace oxu::capture
