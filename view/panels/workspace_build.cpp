// Initialisation and the view's own build steps: the runtime sprites, the left status wing with
// its controls and the pet's reserved area, the workspace panels and the drag and contact
// feedback. Creation order is meaningful: it fixes the order of buttonSurfaces and
// sourceSurfaces and with them the order of the surface registries.
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/workspace/mock_workspace_view.h"
#include "view/panels/panel_factory.h"
#include "view/feedback/attachment_progress_ring.h"
#include "view/panels/runtime_sprites.h"

namespace oxu {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

const Vector3 kPanelScale(0.001F, 0.001F, 0.001F);

void Hide(const SurfacePtr& surface) { surface->rect->gameObject()->SetActive(false); }

void SetSortingOrder(const SurfacePtr& surface, int order) {
  surface->rect->GetComponent<engine::Canvas>()->set_sortingOrder(order);
}

void DrawSimple(const SurfacePtr& surface, const std::shared_ptr<engine::Sprite>& sprite) {
  surface->image->set_sprite(sprite);
  surface->image->set_type(engine::Image::Type::Simple);
}

}  // namespace

void OxuMockWorkspaceView::Initialize(std::shared_ptr<engine::Font> value) {
  if (initialized) return;
  initialized = true;
  font = value ? std::move(value) : engine::Resources::Load<engine::Font>(engine::kKeyboardFontPath);
  MakeRuntimeSprites();
  DefineApps();
  LoadLayoutSettings();
  LoadBackgroundOrder();
  BuildLeft();
  BuildWorkspace();
  background.Build();
  BuildFeedback();
  BuildSafariPicker();
  BuildSettingsPanel();
  BuildSurfaceInfoCache();
  SetCalibration(false, false, false, 0.0F);
  ApplyLayout(false);
  UpdateStatus("双手校准后开始 · 不需要 Mac", ModeText);
}

void OxuMockWorkspaceView::MakeRuntimeSprites() {
  roundedSprite = OxuRuntimeSprites::RoundedCard();
  circleSprite = OxuRuntimeSprites::Circle();
  proxyRingSprite = OxuRuntimeSprites::ProxyRing();
}

// The images drawing the sprites share them; the textures go with the last holder.
void OxuMockWorkspaceView::DestroyRuntimeSprites() {
  roundedSprite = nullptr;
  circleSprite = nullptr;
  proxyRingSprite = nullptr;
}

void OxuMockWorkspaceView::BuildLeft() {
  const OxuPanelFactory make(*this);
  const Vector3 c = WingCenter(false, geometry.singleWindowSize.x);
  const Quaternion q = Quaternion::Euler(0.0F, geometry.leftYawDegrees, 0.0F);

  statePanel = make.Panel("Status", geometry.statusSize, c, q, Color(0.065F, 0.095F, 0.13F, 0.88F));
  statePanel->key = InteractionKeys::SurfaceStatus;
  const RectRef& status = statePanel->rect;
  clockLabel = make.Label(status, "14:30", Rect(-131.0F, 52.0F, 144.0F, 43.0F), 32);
  make.Button(status, std::string(InteractionKeys::End), "结束检查", Rect(66.0F, 64.0F, 72.0F, 27.0F), 12);
  make.Label(status, "欧旭空间工作台", Rect(-131.0F, 28.0F, 240.0F, 23.0F), 17, Color(0.71F, 0.81F, 0.88F));
  modeLabel = make.Label(status, std::string(ModeText), Rect(-131.0F, 5.0F, 264.0F, 23.0F), 17, Color(0.29F, 0.90F, 0.71F));
  make.Button(status, std::string(InteractionKeys::Fixed), "固定", Rect(-135.0F, -33.0F, 130.0F, 30.0F), 16);
  make.Button(status, std::string(InteractionKeys::Follow), "跟随", Rect(5.0F, -33.0F, 130.0F, 30.0F), 16);
  make.Button(status, std::string(InteractionKeys::Recenter), "工作台回正", Rect(-135.0F, -72.0F, 130.0F, 30.0F), 13);
  make.Button(status, std::string(InteractionKeys::Recalibrate), "双手校准", Rect(5.0F, -72.0F, 130.0F, 30.0F), 13);
  statusLabel = make.Label(status, "双手校准后开始", Rect(-137.0F, -99.0F, 274.0F, 23.0F), 13, Color(0.81F, 0.89F, 0.93F));
  statusLabel->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  RegisterWing(status, false, c);

  // The three round controls hang below the status panel, a little inwards and nearer.
  const Vector2 control(53.0F, 53.0F);
  const auto controlAt = [&](float below) { return Vector3(c.x - 0.035F, c.y - below, c.z - 0.02F); };
  const auto addControl = [&](const char* name, std::string_view key, float below, const Color& color) {
    auto surface = make.Panel(name, control, controlAt(below), q, color);
    surface->key = key;
    buttonSurfaces.push_back(surface);
    RegisterWing(surface->rect, false, c);
    return surface;
  };

  const Color unavailable(0.16F, 0.21F, 0.26F, 0.64F);
  auto voice = addControl("VoiceUnavailable", InteractionKeys::VoiceDisabled, 0.375F, unavailable);
  DrawSimple(voice, circleSprite);
  const float bars[5] = {11.0F, 22.0F, 30.0F, 22.0F, 11.0F};
  for (int i = 0; i < 5; ++i) {
    const float h = bars[i];
    make.IconShape(voice->rect, "Waveform" + std::to_string(i), Rect(8.0F * static_cast<float>(i) - 17.0F, -h / 2.0F, 3.0F, h),
                   Color(0.55F, 0.66F, 0.73F, 0.85F));
  }

  auto keyboard = addControl("KeyboardUnavailable", InteractionKeys::KeyboardDisabled, 0.437F, unavailable);
  make.IconShape(keyboard->rect, "KeyboardOutline", Rect(-19.0F, -13.0F, 38.0F, 28.0F), Color(0.47F, 0.57F, 0.64F, 0.85F));
  make.IconShape(keyboard->rect, "KeyboardInner", Rect(-17.0F, -11.0F, 34.0F, 24.0F), Color(0.16F, 0.21F, 0.26F, 0.95F));
  const Color keyColor(0.60F, 0.69F, 0.75F, 0.85F);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 5; ++column) {
      make.IconShape(keyboard->rect, "Key" + std::to_string(row) + "_" + std::to_string(column),
                     Rect(6.0F * static_cast<float>(column) - 14.0F, 7.0F - 6.0F * static_cast<float>(row), 4.0F, 3.0F),
                     keyColor);
    }
  }
  make.IconShape(keyboard->rect, "Spacebar", Rect(-10.0F, -9.0F, 20.0F, 2.0F), keyColor);

  settingsGear = addControl("LayoutSettingsGear", InteractionKeys::Settings, 0.508F, Color(0.16F, 0.23F, 0.28F, 0.88F));
  const Color gearLight(0.75F, 0.84F, 0.88F, 1.0F);
  for (int i = 0; i < 8; ++i) {
    auto tooth = make.IconShape(settingsGear->rect, "GearTooth" + std::to_string(i), Rect(-3.0F, 11.0F, 6.0F, 8.0F), gearLight);
    const Quaternion turn = Quaternion::Euler(0.0F, 0.0F, 45.0F * static_cast<float>(i));
    tooth->set_localRotation(turn);
    tooth->set_localPosition(turn * Vector3(0.0F, 15.0F, 0.0F));
  }
  auto outer = make.IconShape(settingsGear->rect, "GearOuter", Rect(-14.0F, -14.0F, 28.0F, 28.0F), gearLight);
  auto inner = make.IconShape(settingsGear->rect, "GearInner", Rect(-8.0F, -8.0F, 16.0F, 16.0F), Color(0.16F, 0.23F, 0.28F, 1.0F));
  for (const auto& disc : {outer, inner}) disc->GetComponent<engine::Image>()->set_sprite(circleSprite);

  petReservedRect = engine::RectTransform::Create("PetReservedArea", transform());
  petReservedRect->set_localScale(kPanelScale);
  petReservedRect->set_sizeDelta(geometry.petReservedSize);
  petReservedRect->set_localRotation(q);
  petReservedRect->set_localPosition(c + PetReservedOffset());
  RegisterWing(petReservedRect, false, c);

  BuildDemoEntry(c, q);
  SetFollowing(false);
}

void OxuMockWorkspaceView::BuildWorkspace() {
  const OxuPanelFactory make(*this);
  const Vector2 size = geometry.singleWindowSize;

  emptyPanel = make.Panel("EmptyWorkspace", size, Vector3::zero, Quaternion::identity, Color(0.06F, 0.10F, 0.14F, 0.38F));
  make.Label(emptyPanel->rect, "工作区为空", Rect(-225.0F, 20.0F, 450.0F, 48.0F), 32, Color(0.91F, 0.96F, 1.0F));
  auto detail = make.Label(emptyPanel->rect, "右侧应用表面 · 张开五指保持 3 秒\n吸附后移动，握拳放下",
                           Rect(-225.0F, -64.0F, 450.0F, 76.0F), 20, Color(0.70F, 0.82F, 0.89F));
  detail->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  emptyModeNotice = make.Label(emptyPanel->rect, "本地 Mock · 不连接真实应用", Rect(-225.0F, -131.0F, 450.0F, 26.0F), 15,
                               Color(0.42F, 0.70F, 0.77F));

  upperPanel = make.ContentPanel("UpperWorkspace");
  lowerPanel = make.ContentPanel("LowerWorkspace");

  calibrationPanel = make.Panel("HandCalibration", size, Vector3(0.0F, 0.0F, -0.025F), Quaternion::identity,
                                Color(0.06F, 0.12F, 0.16F, 0.94F));
  make.Label(calibrationPanel->rect, "双手校准", Rect(-225.0F, 65.0F, 450.0F, 54.0F), 34);
  calibrationText = make.Label(calibrationPanel->rect, "请把双手自然放在胸前", Rect(-225.0F, -65.0F, 450.0F, 117.0F), 23,
                               Color(0.75F, 0.89F, 0.95F));
  calibrationText->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  calibrationFooter = make.Label(calibrationPanel->rect, "完成首次校准后工作区仍为空", Rect(-225.0F, -134.0F, 450.0F, 30.0F),
                                 17, Color(0.32F, 0.85F, 0.71F));
}

void OxuMockWorkspaceView::BuildFeedback() {
  const OxuPanelFactory make(*this);
  const Vector2 single = geometry.singleWindowSize;
  const auto feedback = [&](const char* name, const Vector2& size, const Color& color, int order) {
    auto surface = make.Panel(name, size, Vector3::zero, Quaternion::identity, color);
    SetSortingOrder(surface, order);
    return surface;
  };

  const Vector2 held = geometry.heldCardSize;
  dragPanel = feedback("HeldApplicationProxy", held, Color(0.06F, 0.21F, 0.22F, 0.82F), 3);
  dragPanel->title = make.Label(dragPanel->rect, "", Rect(-held.x / 2.0F + 10.0F, 8.0F, held.x - 20.0F, 30.0F), 23);
  dragPanel->detail = make.Label(dragPanel->rect, "", Rect(-held.x / 2.0F + 10.0F, -held.y / 2.0F + 7.0F, held.x - 20.0F, 43.0F),
                                 15, Color(0.73F, 0.95F, 0.88F));
  dragPanel->detail->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);

  rawDropMarker = feedback("RawDropPoint", Vector2(12.0F, 12.0F), Color(0.49F, 0.72F, 0.80F, 0.88F), 4);
  DrawSimple(rawDropMarker, proxyRingSprite);
  heldProxyLink = feedback("HeldProxyLink", Vector2(1.0F, 1.4F), Color(0.49F, 0.72F, 0.80F, 0.60F), 3);

  outgoingPanel = feedback("ReturningContentFeedback", single, Color(0.055F, 0.075F, 0.10F, 0.94F), 2);
  outgoingPanel->title = make.Label(outgoingPanel->rect, "", Rect(-226.0F, 90.0F, 452.0F, 37.0F), 25);
  make.AddContentViewport(outgoingPanel, Rect(-217.0F, -67.0F, 434.0F, 134.0F));
  outgoingPanel->footer = make.Label(outgoingPanel->rect, "", Rect(-224.0F, -139.0F, 448.0F, 26.0F), 15,
                                     Color(0.43F, 0.71F, 0.78F));

  const auto ringObject = engine::GameObject::Create("AttachmentProgressFeedback");
  ringObject->transform()->SetParent(transform(), false);
  attachmentProgressRing = ringObject->AddComponent<OxuAttachmentProgressRing>();
  attachmentProgressRing->Initialize(AttachmentProgressRingOptions());

  targetOverlay = feedback("DropTargetHighlight", Vector2(single.x, 100.0F), Color(0.15F, 0.70F, 0.53F, 0.29F), 1);
  targetOverlay->title = make.Label(targetOverlay->rect, "", Rect(-205.0F, -26.0F, 410.0F, 52.0F), 25, Color(0.73F, 1.0F, 0.86F));

  insertionLine = feedback("BackgroundInsertionLine", Vector2(300.0F, 3.0F), Color(0.35F, 1.00F, 0.76F, 0.96F), 3);
  insertionLine->title = make.Label(insertionLine->rect, "握拳调整顺序", Rect(-132.0F, 7.0F, 264.0F, 23.0F), 15,
                                    Color(0.69F, 1.0F, 0.88F));

  const Color markerColors[2] = {Color(0.48F, 0.80F, 1.00F, 0.96F), Color(0.35F, 1.00F, 0.76F, 0.96F)};
  for (std::size_t side = 0; side < 2; ++side) {
    auto marker = feedback(("SurfaceContactMarker" + std::to_string(side)).c_str(), Vector2(11.0F, 11.0F),
                           markerColors[side], 4);
    DrawSimple(marker, circleSprite);
    contactMarkers[side] = marker;
  }

  const float shares[3] = {0.3F, 0.4F, 0.3F};
  const char* zoneTitles[3] = {"新增下窗", "中央替换", "新增上窗"};
  for (int i = 0; i < 3; ++i) {
    auto zone = feedback(("SingleDropZone" + std::to_string(i)).c_str(), Vector2(single.x, single.y * shares[i]),
                         Color(0.11F, 0.43F, 0.40F, 0.24F), 1);
    zone->title = make.Label(zone->rect, zoneTitles[i], Rect(-200.0F, -20.0F, 400.0F, 40.0F), 21, Color(0.68F, 0.94F, 0.86F));
    singleZones.push_back(zone);
  }

  for (const auto& surface : {dragPanel, rawDropMarker, heldProxyLink, outgoingPanel, targetOverlay, insertionLine,
                              contactMarkers[0], contactMarkers[1]}) {
    Hide(surface);
  }
  for (const auto& zone : singleZones) Hide(zone);
}

}  // namespace oxu
