// What demo mode costs: building the demo pages of every application (cold, with the textures
// loaded from the generated folder, and warm, from the cache), drawing a document as text rows,
// the memory estimate of all demo textures, one steady frame of the notification panel with
// its heap allocations (the design goal is none), and the workspace view entering and leaving demo
// mode with two pages and a retained one, and its steady frame while demo mode is on.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/services/local_time.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/demo/demo_content_catalog.h"
#include "view/demo/demo_presentation.h"
#include "view/demo/demo_visual_assets.h"
#include "view/workspace/mock_workspace_view.h"

namespace {

using namespace oxu;

struct Scene {
  Scene() {
    engine::RegisterBuiltInResources();
    font = engine::Resources::Load<engine::Font>(engine::kKeyboardFontPath);
    engine::TextureFolder::Install(std::make_shared<engine::TextureFolder>(OXU_DEMO_TEXTURE_ROOT));
    engine.Play();
    canvas = engine::RectTransform::Create("Canvas");
    canvas->gameObject()->AddComponent<engine::Canvas>();
    canvas->set_localScale(engine::Vector3(0.001F, 0.001F, 0.001F));
  }
  ~Scene() { engine::TextureFolder::Uninstall(); }
  engine::Ref<engine::RectTransform> Viewport() {
    auto rect = engine::RectTransform::Create("Viewport", canvas->transform());
    rect->set_sizeDelta(engine::Vector2(496.0F, 250.0F));
    return rect;
  }
  engine::Engine engine;
  std::shared_ptr<engine::Font> font;
  engine::Ref<engine::RectTransform> canvas;
};

// Every application's page, Safari with both documents.
std::vector<MockInstance> EntryPages() {
  std::vector<MockInstance> pages;
  for (const std::string& id : OxuDemoContentCatalog::AppIds()) {
    MockInstance page;
    page.appId = id;
    pages.push_back(page);
    if (id == "safari") {
      page.sourceTabId = "tab-reading";
      pages.push_back(page);
    }
  }
  return pages;
}

// Fresh viewports and fresh views each round; textures from the cache (warm) or loaded (cold).
void BuildAllDemoPages(benchmark::State& state, bool cold) {
  Scene scene;
  const auto pages = EntryPages();
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) OxuDemoVisualAssets::UnloadAll();
    std::vector<engine::Ref<engine::RectTransform>> viewports;
    for (std::size_t i = 0; i < pages.size(); ++i) viewports.push_back(scene.Viewport());
    OxuDemoPresentation presentation(scene.font);
    state.ResumeTiming();
    for (std::size_t i = 0; i < pages.size(); ++i) benchmark::DoNotOptimize(presentation.ShowPage(viewports[i], pages[i], 22.0F));
    state.PauseTiming();
    for (const auto& viewport : viewports) engine::Object::DestroyImmediate(viewport->gameObject());
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(pages.size());
}
void BuildAllDemoPagesCold(benchmark::State& state) { BuildAllDemoPages(state, true); }
void BuildAllDemoPagesWarm(benchmark::State& state) { BuildAllDemoPages(state, false); }
BENCHMARK(BuildAllDemoPagesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAllDemoPagesWarm)->Unit(benchmark::kMicrosecond);

// The text-mode document: rows made, measured with the real font and placed.
void DrawDocumentAsText(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    auto viewport = scene.Viewport();
    auto view = viewport->gameObject()->AddComponent<OxuDemoContentView>();
    view->Bind(viewport, scene.font);
    state.ResumeTiming();
    benchmark::DoNotOptimize(view->Render("wechat", "", "", 0, false, 1, 496.0F, 250.0F));
    state.PauseTiming();
    engine::Object::DestroyImmediate(viewport->gameObject());
    state.ResumeTiming();
  }
}
BENCHMARK(DrawDocumentAsText)->Unit(benchmark::kMillisecond);

// Every demo texture loaded, then their estimate summed.
void EstimateAllDemoTextures(benchmark::State& state) {
  Scene scene;
  OxuDemoVisualAssets::UnloadAll();
  for (const auto& page : EntryPages()) (void)OxuDemoVisualAssets::Get(page.appId, OxuDemoPresentation::NavigationIndexFor(page));
  (void)OxuDemoVisualAssets::Album();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = OxuDemoVisualAssets::EstimatedResidentBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["textures"] = OxuDemoVisualAssets::LoadedTextureCount();
  state.counters["estimated_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EstimateAllDemoTextures);

// One frame of the shown panel with a playing track: the clock changes once a second.
void NotificationFrame(benchmark::State& state) {
  Scene scene;
  OxuDemoPresentation presentation(scene.font);
  auto status = engine::RectTransform::Create("Status", scene.canvas->transform());
  status->set_sizeDelta(engine::Vector2(300.0F, 205.0F));
  engine::LocalDateTime now = engine::LocalDateTime::FromCivil({.year = 2026, .month = 10, .day = 6, .hour = 9});
  presentation.ShowNotification(status, now);
  presentation.ActivateMusic("button:demo-music-play");
  constexpr std::int64_t kFrameTicks = engine::LocalDateTime::TicksPerSecond / 72;
  for (int k = 0; k < 72; ++k) presentation.TickNotification(now = now.AddTicks(kFrameTicks), 1.0F / 72.0F);
  const auto before = oxu::bench::ThreadAllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    now = now.AddTicks(kFrameTicks);
    presentation.TickNotification(now, 1.0F / 72.0F);
    if (!presentation.Notification()->IsPlaying()) presentation.ActivateMusic("button:demo-music-play");
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames > 0 ? static_cast<double>(oxu::bench::ThreadAllocationCount() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(NotificationFrame);

// A calibrated workspace view with two pages and a page retained from an earlier layout.
struct Workspace {
  Workspace() {
    auto root = engine::GameObject::Create("WorkspaceRoot");
    view = root->AddComponent<OxuMockWorkspaceView>();
    view->Initialize(scene.font);
    view->SetCalibration(true, true, true, 1.0F);
    const char* ids[3] = {"codex", "notes", "wechat"};
    for (int i = 0; i < 3; ++i) {
      auto page = std::make_shared<MockInstance>();
      page->appId = ids[i];
      page->identity = "local-mock:00000000-0000-0000-0000-00000000000" + std::to_string(i);
      page->scrollPosition = 0.25F * static_cast<float>(i);
      (i == 0 ? view->upper : i == 1 ? view->lower : view->retainedInstances.emplace_back()) = page;
    }
    view->UpdateContent();
    view->ApplyLayout(false);
  }
  Scene scene;
  engine::Ref<OxuMockWorkspaceView> view;
};

// Entering: settling the input, saving the workspace, the demo copies, the demo documents on both
// pages, the thumbnails, the notification layout, the registries. Cold: the textures are loaded
// (the first entry of a process); warm: from the cache. The panels are made on the first entry
// only, so one entry runs before the timed ones.
void EnterDemo(benchmark::State& state, bool cold) {
  Workspace workspace;
  auto& view = *workspace.view;
  std::string failure;
  view.EnterDemoMode(&failure);
  view.ExitDemoMode();
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) OxuDemoVisualAssets::UnloadAll();
    state.ResumeTiming();
    if (!view.EnterDemoMode(&failure)) state.SkipWithError(failure.c_str());
    state.PauseTiming();
    view.ExitDemoMode();
    state.ResumeTiming();
  }
}
void EnterDemoModeCold(benchmark::State& state) { EnterDemo(state, true); }
void EnterDemoModeWarm(benchmark::State& state) { EnterDemo(state, false); }
BENCHMARK(EnterDemoModeCold)->Unit(benchmark::kMillisecond);
BENCHMARK(EnterDemoModeWarm)->Unit(benchmark::kMillisecond);

// Leaving: the saved workspace back, the plain pages measured again, the status panel restored.
void ExitDemoMode(benchmark::State& state) {
  Workspace workspace;
  auto& view = *workspace.view;
  for (auto _ : state) {
    state.PauseTiming();
    view.EnterDemoMode();
    state.ResumeTiming();
    if (!view.ExitDemoMode()) state.SkipWithError("exit refused");
  }
}
BENCHMARK(ExitDemoMode)->Unit(benchmark::kMillisecond);

// One frame of the view while demo mode is on and music plays; counts heap allocations per frame.
void DemoViewFrame(benchmark::State& state) {
  Workspace workspace;
  auto& view = *workspace.view;
  view.EnterDemoMode();
  view.Activate("button:demo-music-play");
  for (int k = 0; k < 72; ++k) view.Tick(1.0F / 72.0F);
  const auto before = oxu::bench::ThreadAllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    view.Tick(1.0F / 72.0F);
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames > 0 ? static_cast<double>(oxu::bench::ThreadAllocationCount() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(DemoViewFrame);

}  // namespace

BENCHMARK_MAIN();
