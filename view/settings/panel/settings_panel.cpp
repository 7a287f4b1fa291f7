// The layout settings panel's frame: the hidden modal panel with its text layer, header, close
// and defaults buttons. The surface registry treats the workspace as ready only once this panel
// exists. The sliders and the records behind them belong to the settings feature.
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/panels/panel_factory.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Color;
using engine::Rect;
using engine::Vector3;

void OxuMockWorkspaceView::BuildSettingsPanel() {
  const OxuPanelFactory make(*this);
  const engine::Vector2 size = geometry.settingsPanelSize;
  settingsPanel = make.Panel("LayoutSettings", size, geometry.settingsPanelCenter, engine::Quaternion::identity,
                             Color(0.04F, 0.075F, 0.105F, 0.87F));
  settingsPanel->key = InteractionKeys::SurfaceSettings;
  settingsPanel->rect->GetComponent<engine::Canvas>()->set_sortingOrder(10);

  // Every text of the panel sits on its own canvas just in front of it, so that no background
  // drawn later in the panel covers a label.
  settingsTextLayer = OxuPanelFactory::Rect(settingsPanel->rect, "SettingsTextLayer",
                                            Rect(-size.x / 2.0F, -size.y / 2.0F, size.x, size.y));
  settingsTextLayer->set_localPosition(settingsTextLayer->localPosition() + Vector3(0.0F, 0.0F, -3.0F));
  auto layerCanvas = settingsTextLayer->gameObject()->AddComponent<engine::Canvas>();
  layerCanvas->set_renderMode(engine::RenderMode::WorldSpace);
  layerCanvas->set_overrideSorting(true);
  layerCanvas->set_sortingOrder(11);

  const auto named = [](const TextRef& label, const std::string& name) {
    label->gameObject()->set_name(name);
    return label;
  };
  named(make.Label(settingsTextLayer, "布局设置", Rect(-216.0F, 216.0F, 294.0F, 30.0F), 25, Color(0.9F, 0.97F, 1.0F, 1.0F)),
        "Header");
  auto close = make.Button(settingsPanel->rect, std::string(InteractionKeys::SettingsClose), "关闭",
                           Rect(142.0F, 217.0F, 72.0F, 30.0F), 17);
  named(make.Label(settingsTextLayer, "松手保存 · 远近相对原位：负近、正远", Rect(-216.0F, 194.0F, 432.0F, 18.0F), 16,
                   Color(0.65F, 0.86F, 0.89F, 1.0F)),
        "Instructions");
  settings.BuildSliders(settingsPanel, settingsTextLayer);
  auto defaults = make.Button(settingsPanel->rect, std::string(InteractionKeys::SettingsDefaults), "恢复默认",
                              Rect(-216.0F, -248.0F, 116.0F, 22.0F), 16);
  named(make.Label(settingsTextLayer, "仅重置布局 · 内容保留", Rect(-84.0F, -248.0F, 300.0F, 22.0F), 15,
                   Color(0.71F, 0.86F, 0.89F, 1.0F)),
        "DefaultsNote");
  for (const auto& button : {close, defaults}) {
    const auto label = named(button->title, "Label:" + button->key)->rectTransform();
    label->SetParent(settingsTextLayer, true);
    const Vector3 local = label->localPosition();
    label->set_localPosition(Vector3(local.x, local.y, 0.0F));
  }
  settingsTextLayer->transform()->SetAsLastSibling();
  settings.RefreshControls();
  settingsPanel->rect->gameObject()->SetActive(false);
}

void OxuMockWorkspaceView::LoadLayoutSettings() { settings.Load(); }

bool OxuMockWorkspaceView::OpenSettingsPanel() {
  MarkRaySurfacesChanged();
  std::string failure;
  return settings.Open(failure);
}

void OxuMockWorkspaceView::CloseSettingsPanel() {
  MarkRaySurfacesChanged(); settings.Close("button:settings-close"); }

bool OxuMockWorkspaceView::RestoreDefaultSettings() {
  std::string failure;
  return settings.RestoreDefaults(failure);
}

}  // namespace oxu
