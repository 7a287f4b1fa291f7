/*
 * Builds the panel's strings from tracking flags, controller messages and a progress value. The
 * Write functions replace the contents of a caller's string, and StepText and DiagnosticText wrap
 * them for callers that want a new one. Controller messages pass through AppendMessage, which
 * swaps blanks for the waiting text and neutralises markup, while progress becomes a whole
 * percentage in Percent.
 */
#include "view/calibration/calibration_text.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/math/mathf.h"

namespace oxu {
namespace {

// Length of the UTF-8 white-space sequence at the start of text, 0 when there is none.
std::size_t WhiteSpaceLength(std::string_view text) {
  // Reads byte 0 at once, so text must not be empty; the loop in IsBlank guarantees that. Later
  // bytes are read only after a size check, so a sequence cut short counts as visible text.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  if (first == ' ' || (first >= 0x09 && first <= 0x0D)) return 1;
  if (first == 0xC2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (text.size() < 3) return 0;
  const std::uint32_t code = (static_cast<std::uint32_t>(first) << 16) |
                             (static_cast<std::uint32_t>(byte(1)) << 8) | byte(2);
  const bool generalPunctuation = code >= 0xE28080 && code <= 0xE2808A;  // U+2000..U+200A
  if (generalPunctuation || code == 0xE19A80 /* U+1680 */ || code == 0xE280A8 /* U+2028 */ ||
      code == 0xE280A9 /* U+2029 */ || code == 0xE280AF /* U+202F */ ||
      code == 0xE2819F /* U+205F */ || code == 0xE38080 /* U+3000 */) {
    return 3;
  }
  return 0;
}

bool IsBlank(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = WhiteSpaceLength(text);
    // Stopping at zero length also keeps the loop from running forever, as nothing would be
    // removed.
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// Appends Message(value).
void AppendMessage(std::string& out, std::string_view value) {
  if (IsBlank(value)) {
    out += OxuCalibrationText::WaitingMessage;
    return;
  }
  // Going byte by byte is correct for UTF-8, because the bytes of multi-byte characters all have
  // the high bit set and cannot equal '<' or '>'.
  for (const char c : value) {
    if (c == '<') {
      out += "＜";
    } else if (c == '>') {
      out += "＞";
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string OxuCalibrationText::Message(std::string_view value) {
  if (IsBlank(value)) return std::string(WaitingMessage);
  std::string result;
  // Each replaced bracket grows from one byte to three, so the spare 8 bytes cover four of them.
  result.reserve(value.size() + 8);
  AppendMessage(result, value);
  return result;
}

int OxuCalibrationText::Percent(float progress) {
  // Converting NaN to an integer is undefined; a NaN progress reads as no progress.
  if (std::isnan(progress)) return 0;
  // For example 0.456 gives 46 and 0.125 gives 12; values outside 0 to 1 end at 0 or 100.
  return engine::Mathf::RoundToInt(engine::Mathf::Clamp01(progress) * 100.0F);
}

std::string OxuCalibrationText::StepText(bool leftTracked, bool rightTracked, float progress) {
  std::string text;
  WriteStepText(text, leftTracked, rightTracked, progress);
  return text;
}

std::string OxuCalibrationText::DiagnosticText(std::string_view left, std::string_view right,
                                               std::string_view preparation, float progress) {
  std::string text;
  WriteDiagnosticText(text, left, right, preparation, progress);
  return text;
}

void OxuCalibrationText::WriteStepText(std::string& out, bool leftTracked, bool rightTracked, float progress) {
  out = "双手自然放在胸前，稍微分开并张开\n左手 ";
  out += leftTracked ? "已识别" : "等待识别";
  out += "     右手 ";
  out += rightTracked ? "已识别" : "等待识别";
  out += "\n稳定进度 ";
  out += std::to_string(Percent(progress));  // a few digits: no heap
  out += "%";
}

void OxuCalibrationText::WriteDiagnosticText(std::string& out, std::string_view left, std::string_view right,
                                             std::string_view preparation, float progress) {
  // Infinite progress is not a measurement either; only finite values are clamped.
  const float shown = std::isfinite(progress) ? progress : 0.0F;
  // This overwrites out before the messages are read, so none of the three views may point into
  // it.
  out = "左手：";
  AppendMessage(out, left);
  out += "\n右手：";
  AppendMessage(out, right);
  out += "\n";
  AppendMessage(out, preparation);
  out += "\n稳定进度 ";
  out += std::to_string(Percent(shown));
  out += "%";
}

std::string_view OxuCalibrationText::FooterText(bool initialCalibrationCompleted) {
  return initialCalibrationCompleted ? "重新校准双手 · 原有工作区保持不变" : "完成首次校准后工作区仍为空";
}

}  // namespace oxu
