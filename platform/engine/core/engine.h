#pragma once
// Engine: the player. Owns the clock, frame time, world, routines and scenes, and runs one frame
// per Step in the engine's order:
//   time advances -> Start of behaviours enabled since the last update phase -> Update (by
//   execution order) -> routines (one frame, seconds, conditions) -> animation evaluation ->
//   LateUpdate -> end-of-frame routines -> deferred destroys -> a scene load asked for during
//   the frame.
// One engine runs at a time; Engine::Current() is it, and the static facades (Time, Stopwatch,
// SceneManager, GameObject::Create/Find, Object::Destroy...) act on it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/event.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/routine_scheduler.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/world.h"

namespace oxu::engine {

class Engine {
 public:
  using SceneBuilder = std::function<void()>;

  // Without a clock the engine runs on a ManualClock that follows the stepped frame times.
  explicit Engine(std::shared_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; throws InvalidOperationException("ENGINE_NOT_RUNNING") when none.
  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static Engine* TryCurrent() noexcept;

  [[nodiscard]] World& world() noexcept { return *world_; }
  [[nodiscard]] RoutineScheduler& routines() noexcept { return *routines_; }
  [[nodiscard]] Clock& clock() noexcept { return *clock_; }
  [[nodiscard]] const FrameTime& frameTime() const noexcept { return time_; }
  void set_timeScale(double value);

  // Enters play mode: from now on Destroy is deferred to the end of the frame and Step runs.
  void Play();
  // Enters play mode and loads the first scene.
  void Play(std::string_view firstScene);
  [[nodiscard]] bool isPlaying() const noexcept { return playing_; }
  [[nodiscard]] bool inFrame() const noexcept { return inFrame_; }
  // Runs exactly one frame of deltaSeconds (unscaled, finite, not negative).
  void Step(double deltaSeconds);
  // Leaves play mode destroying every object (OnDisable and OnDestroy run), as quitting does.
  void Shutdown();

  // App pause and focus changes, delivered to every active and enabled behaviour.
  void SetApplicationPause(bool paused);
  void SetApplicationFocus(bool focused);
  [[nodiscard]] bool isApplicationPaused() const noexcept { return paused_; }
  [[nodiscard]] bool isApplicationFocused() const noexcept { return focused_; }

  // Scenes: a scene is made by the builder registered under its path.
  void RegisterScene(std::string path, SceneBuilder builder);
  // By path, or by name when no path matches. Inside a frame the load happens at the end of the
  // frame; otherwise at once. Returns false (and logs an error) for an unknown scene.
  bool LoadScene(std::string_view pathOrName);
  [[nodiscard]] const Scene& activeScene() const noexcept { return activeScene_; }
  Event<const Scene&> sceneLoaded;
  // A hook for this engine only, run with the process-wide hooks after the first scene load.
  void AddStartupHook(std::function<void()> hook);

  // Evaluation between the routines and the late steps (animation systems register here); the
  // argument is the frame's scaled delta time.
  Event<float> animationEvaluation;

 private:
  struct SceneEntry {
    std::string path;
    SceneBuilder builder;
    int buildIndex;
  };
  void DoLoadScene(const SceneEntry& scene);
  void RunStartupHooks();
  [[nodiscard]] const SceneEntry* FindScene(std::string_view pathOrName) const;

  std::shared_ptr<Clock> clock_;
  FrameTime time_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<World> world_;
  bool playing_ = false;
  bool inFrame_ = false;
  bool paused_ = false;
  bool focused_ = true;
  std::vector<SceneEntry> scenes_;
  Scene activeScene_;
  std::optional<std::string> pendingScene_;
  bool startupHooksRun_ = false;
  std::vector<std::function<void()>> ownHooks_;
};

}  // namespace oxu::engine
