#pragma once
// The workspace scene for runtime scenarios: an engine on a manual clock, a scene with the camera
// rig and the headset manager fed by a manual tracking source, the app's resources (font, hand
// templates), and a session player for scripted head and hand motion. The start-up hook creates the
// runtime when the scene loads, as a launch does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/session_player.h"
#include "platform/xr/scripted/session_reader.h"
#include "platform/xr/tracking_source.h"
#include "runtime/content_mode.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_hand_resources.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "runtime/hands/workspace_ray_resources.h"

namespace oxu::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::shared_ptr<engine::Font> WorkspaceFont() {
  static const std::shared_ptr<engine::Font> font = engine::Font::LoadSystemFont("Noto Sans CJK SC");
  return font;
}

struct SceneParts {
  bool rig = true;
  bool manager = true;
  bool font = true;
  bool handTemplates = true;
  std::string scene{OxuGestureWorkspaceRuntime::ScenePath};
};

// The runtime's own tests run without the pet runtime: a host that binds to nothing stands in for
// the pet the mock build carries (the pet's tests drive the real one).
class PetlessHost final : public OxuWorkspacePetHost {
 public:
  void Bind(OxuMockWorkspaceView* /*view*/) override {}
};

class RuntimeScene : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 72.0;

  void TearDown() override {
    engine_.Shutdown();
    OxuWorkspaceHandResources::Unregister();
    engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
    engine::Application::RestoreDefaults();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Loads the scene; the start-up hook then adds the runtime, whose start runs in the first frame.
  void Launch(const SceneParts& parts = {}) {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("oxu-runtime-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Application::set_persistentDataPath(folder_.string());
    if (parts.font) engine::Resources::Register(OxuGestureWorkspaceRuntime::FontPath, WorkspaceFont());
    engine_.RegisterScene(parts.scene, [this, parts] {
      if (parts.handTemplates) OxuWorkspaceHandResources::Register();
      OxuWorkspaceRayResources::Register();
      if (parts.rig) xr::CameraRig::Create("OxuCameraRig");
      if (parts.manager) {
        manager_ = engine::GameObject::Create("OxuHeadsetManager")->AddComponent<xr::HeadsetManager>();
        manager_->set_source(source_);
      }
    });
    source_->SetStatus({true, true, true, true});
    source_->SetHead({engine::Pose{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity}, true, true});
    engine_.Play(parts.scene);
    if (const auto runtime = Runtime(); runtime && OxuContentMode::IsRuntimePetEnabled) {
      runtime->UsePetHost([](engine::GameObject& object) { return engine::Ref<OxuWorkspacePetHost>(object.AddComponent<PetlessHost>()); });
    }
  }

  engine::Ref<OxuGestureWorkspaceRuntime> Runtime() const {
    return engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
  }
  const OxuSessionReport& Report() const { return Runtime()->SessionReport(); }
  long EventsOfKind(std::string_view kind) const {
    return std::count_if(Report().events.begin(), Report().events.end(),
                         [kind](const auto& row) { return row->kind == kind; });
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

  // Plays a session written as JSON (see docs/session-format.md) to its end, or `frames` of it.
  void Play(const std::string& sessionJson, int frames = -1) {
    player_ = std::make_unique<xr::SessionPlayer>(engine_, source_, xr::ReadSession(sessionJson));
    if (frames < 0) {
      player_->PlayToEnd();
      return;
    }
    for (int i = 0; i < frames && player_->StepFrame(); ++i) {
    }
  }
  bool PlayFrame() { return player_ && player_->StepFrame(); }

  void SetHead(const engine::Vector3& position, const engine::Quaternion& rotation, bool tracked = true) {
    source_->SetHead({engine::Pose{position, rotation}, tracked, tracked});
  }

  // Both open palms held in front of the chest from `handsAt` on, with the head still.
  static std::string CalibrationSession(double duration, double handsAt = 0.3) {
    const std::string at = std::to_string(handsAt);
    return R"({"frameRate": 72, "duration": )" + std::to_string(duration) +
           R"(, "head": [{"time": 0, "position": [0, 1.6, 0]}],
      "hands": {
        "left": [{"time": 0, "tracked": false, "pose": "relaxed", "palm": [-0.2, 1.05, 0.2], "rotation": [0, 0, 90]},
                 {"time": )" + at + R"(, "tracked": true, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180]}],
        "right": [{"time": 0, "tracked": false, "pose": "relaxed", "palm": [0.2, 1.05, 0.2], "rotation": [0, 0, -90]},
                  {"time": )" + at + R"(, "tracked": true, "pose": "open", "palm": [0.15, 1.35, 0.35], "rotation": [0, 0, 180]}]}})";
  }

  // Launches and plays the calibration pose until the workspace is calibrated.
  void LaunchCalibrated(const SceneParts& parts = {}) {
    Launch(parts);
    Play(CalibrationSession(4.0), 0);
    while (!Runtime()->Calibrated() && PlayFrame()) {
    }
    ASSERT_TRUE(Runtime()->Calibrated());
  }

  std::filesystem::path ReportFile() const { return folder_ / "oxu-m2-gesture-mock.json"; }

  engine::Engine engine_{std::make_shared<engine::ManualClock>()};
  std::shared_ptr<xr::ManualTrackingSource> source_ = std::make_shared<xr::ManualTrackingSource>();
  engine::Ref<xr::HeadsetManager> manager_;
  std::unique_ptr<xr::SessionPlayer> player_;
  std::filesystem::path folder_;
};

// A component whose frame step runs a callback after the runtime's (and its late step before the
// runtime's), to change the headset's state in the middle of a frame.
class MidFrameProbe final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = 1500;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

}  // namespace oxu::testing
