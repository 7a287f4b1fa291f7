// The status wing's texts: the status line, the mode line, the clock, and the two mode buttons
// that mark the current mode.
#include <string>

#include "platform/engine/ui/text.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {
using Keys = InteractionKeys;
}  // namespace

// Called every frame with mostly the same texts: a label is only given a new string, and the ray
// surfaces only marked, when its text changes.
void OxuMockWorkspaceView::UpdateStatus(std::string_view message, std::string_view mode) {
  const bool status = AssignText(statusLabel, message);
  const bool modeChanged =
      AssignText(modeLabel, demo.Active() ? std::string_view("演示模式") : mode.empty() ? ModeText : mode);
  if (status || modeChanged) MarkRaySurfacesChanged();
}

void OxuMockWorkspaceView::AlignStatusLabel(bool right) {
  if (HasLabel(statusLabel)) {
    statusLabel->set_alignment(right ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft);
  }
}

bool OxuMockWorkspaceView::AssignText(const TextRef& label, std::string_view text) {
  if (!label || label->text() == text) return false;
  label->set_text(text);
  return true;
}

void OxuMockWorkspaceView::SetLabelText(const TextRef& label, const std::string& text) {
  if (label) label->set_text(text);
}

bool OxuMockWorkspaceView::HasLabel(const TextRef& label) { return static_cast<bool>(label); }

void OxuMockWorkspaceView::SetFollowing(bool value) {
  MarkRaySurfacesChanged();
  if (value != following) {
    CloseSettingsPanel();
    CancelSafariPicker("模式改变 · 未提交选页已取消");
  }
  following = value;
  for (const auto& button : buttonSurfaces) {
    const bool follow = button->key == Keys::Follow;
    if (!follow && button->key != Keys::Fixed) continue;
    const bool current = follow == value;
    button->baseColor = current ? engine::Color(0.1F, 0.59F, 0.47F, 0.95F) : engine::Color(0.14F, 0.2F, 0.25F, 0.95F);
    const std::string label = follow ? "跟随" : "固定";
    SetLabelText(button->title, current ? label + " · 当前" : label);
  }
  ResetSurfaceColors();
}

}  // namespace oxu
