#include "platform/engine/core/engine.h"

#include <atomic>
#include <cmath>
#include <exception>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/startup_hooks.h"

namespace oxu::engine {
namespace {

std::atomic<Engine*>& CurrentEngine() {
  static std::atomic<Engine*> current{nullptr};
  return current;
}

void RunHook(const std::string& name, const std::function<void()>& hook) {
  try {
    hook();
  } catch (const std::exception& error) {
    Log::Error(std::string(ErrorTypeName(error)) + ": " + error.what() + " (start-up hook " + name + ")");
  }
}

}  // namespace

Engine::Engine(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<ManualClock>()),
      routines_(std::make_unique<RoutineScheduler>(time_, *clock_)),
      world_(std::make_unique<World>(*routines_, [this] { return playing_; })) {
  Engine* expected = nullptr;
  if (!CurrentEngine().compare_exchange_strong(expected, this)) {
    throw InvalidOperationException("ENGINE_ALREADY_RUNNING");
  }
}

Engine::~Engine() {
  playing_ = false;
  world_->DestroyAll();
  world_.reset();
  routines_.reset();
  Engine* self = this;
  CurrentEngine().compare_exchange_strong(self, nullptr);
}

Engine& Engine::Current() {
  Engine* engine = CurrentEngine().load();
  if (engine == nullptr) throw InvalidOperationException("ENGINE_NOT_RUNNING");
  return *engine;
}

Engine* Engine::TryCurrent() noexcept { return CurrentEngine().load(); }

void Engine::set_timeScale(double value) {
  if (!std::isfinite(value) || value < 0.0) throw ArgumentOutOfRangeException("timeScale");
  time_.timeScale = value;
}

void Engine::Play() { playing_ = true; }

void Engine::Play(std::string_view firstScene) {
  Play();
  LoadScene(firstScene);
}

void Engine::Step(double deltaSeconds) {
  if (!playing_) throw InvalidOperationException("ENGINE_NOT_PLAYING");
  if (inFrame_) throw InvalidOperationException("FRAME_ALREADY_RUNNING");
  if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0) throw ArgumentOutOfRangeException("deltaSeconds");
  inFrame_ = true;
  struct FrameEnd {
    bool& flag;
    ~FrameEnd() { flag = false; }
  } frameEnd{inFrame_};

  clock_->OnFrame(deltaSeconds);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = deltaSeconds;
  time_.deltaTime = deltaSeconds * time_.timeScale;
  time_.unscaledTime += deltaSeconds;
  time_.time += time_.deltaTime;

  world_->RunStarts();
  world_->RunUpdates();
  routines_->ResumeFramePhase();
  try {
    animationEvaluation.Raise(static_cast<float>(time_.deltaTime));
  } catch (const std::exception& error) {
    Log::Error(std::string(ErrorTypeName(error)) + ": " + error.what() + " (animation evaluation)");
  }
  world_->RunLateUpdates();
  routines_->ResumeEndOfFrame();
  world_->FlushDestroyQueue();
  if (pendingScene_) {
    const std::string path = std::exchange(pendingScene_, std::nullopt).value();
    if (const SceneEntry* scene = FindScene(path)) DoLoadScene(*scene);
  }
}

void Engine::Shutdown() {
  world_->DestroyAll();
  playing_ = false;
}

void Engine::SetApplicationPause(bool paused) {
  paused_ = paused;
  world_->BroadcastPause(paused);
}

void Engine::SetApplicationFocus(bool focused) {
  focused_ = focused;
  world_->BroadcastFocus(focused);
}

void Engine::RegisterScene(std::string path, SceneBuilder builder) {
  if (path.empty()) throw ArgumentException("Scene path is required");
  for (SceneEntry& scene : scenes_) {
    if (scene.path == path) {
      scene.builder = std::move(builder);
      return;
    }
  }
  scenes_.push_back({std::move(path), std::move(builder), static_cast<int>(scenes_.size())});
}

const Engine::SceneEntry* Engine::FindScene(std::string_view pathOrName) const {
  for (const SceneEntry& scene : scenes_) {
    if (scene.path == pathOrName) return &scene;
  }
  for (const SceneEntry& scene : scenes_) {
    if (Scene::NameOfPath(scene.path) == pathOrName) return &scene;
  }
  return nullptr;
}

bool Engine::LoadScene(std::string_view pathOrName) {
  const SceneEntry* scene = FindScene(pathOrName);
  if (scene == nullptr) {
    Log::Error("Scene '" + std::string(pathOrName) +
               "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  if (inFrame_) {
    pendingScene_ = scene->path;
  } else {
    DoLoadScene(*scene);
  }
  return true;
}

void Engine::DoLoadScene(const SceneEntry& scene) {
  world_->DestroySceneObjects();
  activeScene_ = Scene(scene.path, scene.buildIndex, true);
  const SceneBuilder builder = scene.builder;
  if (builder) RunHook("scene builder " + scene.path, builder);
  sceneLoaded.Raise(activeScene_);
  RunStartupHooks();
}

void Engine::AddStartupHook(std::function<void()> hook) { ownHooks_.push_back(std::move(hook)); }

void Engine::RunStartupHooks() {
  if (startupHooksRun_) return;
  startupHooksRun_ = true;
  for (const auto& entry : StartupHooks::Snapshot()) RunHook(entry.name, entry.hook);
  const auto own = ownHooks_;
  for (const auto& hook : own) RunHook("of this engine", hook);
}

}  // namespace oxu::engine
