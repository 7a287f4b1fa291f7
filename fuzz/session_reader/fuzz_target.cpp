// Session files are outside input: the reader either builds a session or refuses the text with a
// SessionFormatError; any other exception, crash or sanitizer report is a fault. What it accepts
// is sampled as the player would, so the values it lets through are exercised too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xr/scripted/session_reader.h"
#include "platform/xr/scripted/session_timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace oxu::xr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Session session;
  try {
    session = ReadSession(text);
  } catch (const SessionFormatError&) {
    return 0;
  }
  if (session.FrameCount() < 1) __builtin_trap();
  for (const double time : {0.0, session.duration * 0.5, session.duration}) {
    (void)SampleHead(session.head, time);
    for (const Handedness hand : {Handedness::Left, Handedness::Right}) {
      // Targets are found while playing; here they stand at the origin.
      const WristLocator locate = [hand](const HandKeyframe& keyframe) {
        return WristForAnchor(keyframe, hand, keyframe.placement.position);
      };
      (void)MakeHandState(SampleHand(session.Hand(hand), time, locate), hand);
    }
  }
  return 0;
}
