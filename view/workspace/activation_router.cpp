// The activation router: touch taps (Activate) and ray clicks (ActivateRay) of interaction keys.
// Its gates run in a fixed order and the first that decides ends the call. Events are raised last
// in each branch and only with values copied out of the view, because the runtime's handlers
// re-enter the view.
#include <charconv>
#include <iterator>
#include <string>

#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/mock_apps.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {
using Keys = InteractionKeys;

// The runtime pet is a build switch of the mock content mode.
constexpr bool kRuntimePetEnabled = OXU_RUNTIME_PET != 0;
constexpr std::string_view kGesturesOnly = "本轮只验证手势 · 语音和键盘保持关闭";
}  // namespace

bool OxuMockWorkspaceView::Activate(const std::string& sourceKey) { return Route(sourceKey, false); }

bool OxuMockWorkspaceView::ActivateRay(const std::string& sourceKey) { return Route(sourceKey, true); }

bool OxuMockWorkspaceView::Route(const std::string& key, bool ray) {
  if (!initialized || key.empty()) return false;

  // Calibration gate: before calibration only origin recovery's recenter button works.
  if (!calibrated) {
    if (!(initialCalibrationCompleted && notificationRecoveryPending && key == Keys::Recenter)) return false;
  } else if (calibrationPreparing) {
    return false;
  }

  if (key == Keys::Demo) return demo.Active() ? ExitDemoMode(OxuDemoFeature::UserExitStatus) : EnterDemoMode();
  if (key == Keys::Settings) return OpenSettingsPanel();
  if (key == Keys::SettingsClose) {
    if (!settingsOpen) return false;
    CloseSettingsPanel();
    return true;
  }
  if (key == Keys::SettingsDefaults) return RestoreDefaultSettings();

  const bool recovery = key == Keys::Recenter || key == Keys::Recalibrate || key == Keys::End;
  if (settingsOpen && !recovery) return false;

  // A touch may act on other content only while a ray drag runs; a ray during any drag.
  const bool exempt = ray ? OtherContentDuringDrag(key) : OtherRayContent(key);
  if (recovery) {
    CloseSettingsPanel();
    CancelSafariPicker("恢复操作 · 选页已取消");
    CancelDrag(key == Keys::End ? "检查已结束 · 未提交交互已取消" : "恢复操作 · 未提交交互已取消");
  } else if (!calibrated || layoutAnimating || (IsDragging() && !exempt)) {
    return false;
  }

  if (Keys::StartsWith(key, Keys::ButtonPrefix)) {
    if (Keys::StartsWith(key, Keys::DemoMusicPrefix)) {
      return demo.Active() && demo.HasNotification() ? ActivateDemoMusic(key) : false;
    }
    if (key == Keys::BackgroundNext || key == Keys::BackgroundPrevious) {
      ScrollBackground(key == Keys::BackgroundNext ? 1 : -1);
      return true;
    }
    if (key == Keys::VoiceDisabled) {
      UpdateStatus(kRuntimePetEnabled ? "欧旭对话尚未配置 · 可触碰宠物区的欧旭" : kGesturesOnly, ModeText);
      return false;
    }
    if (key == Keys::KeyboardDisabled) {
      UpdateStatus(kGesturesOnly, ModeText);
      return false;
    }
    if (key == Keys::Upright || key == Keys::Tilted) {
      if (!upper || lower) return false;
      const std::string changing = "layout-changing:" + key;
      Emit(changing);
      tiltedSingle = key == Keys::Tilted;
      ApplyLayout(true);
      Emit(key);
      return true;
    }
    if (key == Keys::End) {
      UpdateStatus("检查已结束 · 可摘下头显", ModeText);
    } else if (key == Keys::Fixed) {
      SetFollowing(false);
    } else if (key == Keys::Follow) {
      SetFollowing(true);
    } else if (key == Keys::Recalibrate) {
      CancelDrag("重新校准 · 未提交交互已取消");
    } else if (key == Keys::Recenter) {
      CancelDrag("工作台回正 · 内容保留");
    }
    // The key is a copy: a handler may change the view, never this call's value.
    const std::string requested = key;
    ButtonRequested.Raise(requested);
    Emit(requested);
    return true;
  }

  // A local click on a page.
  const InstancePtr page = InstanceForSource(key);
  if (!page || demo.Active()) return false;
  page->clickCount += 1;
  page->pageRevision += 1;
  page->taskDone = !page->taskDone;
  if (page->appId == "safari") page->navigationIndex = (page->navigationIndex + 1) % 2;
  UpdateContent();
  const App* app = FindApp(page->appId);
  const std::string name = app ? app->name : page->appId;
  UpdateStatus(name + " 本地触击已响应 · 第 " + std::to_string(page->clickCount) + " 次", ModeText);
  Emit("local-click:" + page->identity);
  return true;
}

OxuMockWorkspaceView::InstancePtr OxuMockWorkspaceView::InstanceForSource(std::string_view key) const {
  if (key == Keys::SlotSingle) return lower ? nullptr : upper;
  if (key == Keys::SlotUpper) return lower ? upper : nullptr;
  if (key == Keys::SlotLower) return lower;
  return nullptr;
}

std::optional<std::string> OxuMockWorkspaceView::SourceIdentity(std::string_view sourceKey) const {
  std::string identity;
  if (!AssignSourceIdentity(identity, sourceKey)) return std::nullopt;
  return identity;
}

bool OxuMockWorkspaceView::AssignSourceIdentity(std::string& identity, std::string_view sourceKey) const {
  if (const InstancePtr page = InstanceForSource(sourceKey)) {
    identity.assign(page->identity);
    return true;
  }
  if (!Keys::StartsWith(sourceKey, Keys::AppPrefix)) {
    identity.clear();
    return false;
  }
  const std::string_view id = sourceKey.substr(Keys::AppPrefix.size());
  if (demo.Active()) {
    char generation[24];
    const auto written = std::to_chars(std::begin(generation), std::end(generation), demo.TransitionGeneration());
    identity.assign(Keys::DemoEntryPrefix).append(generation, written.ptr).append(":").append(id);
  } else {
    identity.assign(Keys::LocalEntryPrefix).append(id);
  }
  return true;
}

bool OxuMockWorkspaceView::IsSourceCurrent(std::string_view sourceKey) const { return CanGrab(sourceKey); }

const App* OxuMockWorkspaceView::FindApp(std::string_view appId) const {
  const auto found = appById.find(appId);
  return found == appById.end() ? nullptr : &found->second;
}

void OxuMockWorkspaceView::DefineApps() {
  apps = MockApps::Table();
  appById.clear();
  for (const auto& app : apps) appById.emplace(app.id, app);
  ++appsRevision;
}

// The shown source's surface, else the view itself.
engine::Vector3 OxuMockWorkspaceView::SourceWorldCenter(std::string_view sourceKey) const {
  const SurfacePtr surface = SurfaceForSource(sourceKey);
  if (surface && surface->rect) return surface->rect->position();
  return transform()->position();
}

}  // namespace oxu
