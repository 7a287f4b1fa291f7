#pragma once
// Texts of the calibration panel: the short step line, the detailed per-hand diagnostics, the
// footer and the sanitising of controller messages before they reach a rich-text label.
#include <string>
#include <string_view>

namespace oxu {

struct OxuCalibrationText {
  // Shown in place of a message that says nothing.
  static constexpr std::string_view WaitingMessage = "等待当前可靠观察";

  // Blank (empty or white space only, Unicode white space included) -> WaitingMessage; otherwise
  // '<' and '>' become their full-width forms so that no markup reaches the label.
  [[nodiscard]] static std::string Message(std::string_view value);

  // round(clamp01(progress) x 100), ties to even. NaN counts as 0.
  [[nodiscard]] static int Percent(float progress);

  // The short form shown by each calibration step.
  [[nodiscard]] static std::string StepText(bool leftTracked, bool rightTracked, float progress);
  // The detailed form; messages are sanitised here.
  [[nodiscard]] static std::string DiagnosticText(std::string_view left, std::string_view right,
                                                  std::string_view preparation, float progress);
  // The same written over `out`, reusing its storage.
  static void WriteStepText(std::string& out, bool leftTracked, bool rightTracked, float progress);
  static void WriteDiagnosticText(std::string& out, std::string_view left, std::string_view right,
                                  std::string_view preparation, float progress);
  [[nodiscard]] static std::string_view FooterText(bool initialCalibrationCompleted);
};

}  // namespace oxu
