// Cost of one hand's contact resolve against the calibrated mock workspace with two pages, and
// the heap allocations it makes once warmed up (the design goal is none). The runtime resolves
// each hand twice per frame (attach and scroll contact).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/allocation_counter.h"
#include "gestures/contact/workspace_contact_resolver.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/contact/view_contact_surfaces.h"
#include "view/mock_instance.h"
#include "view/workspace/mock_workspace_view.h"

namespace {

using namespace oxu;

// The identity's last group holds eleven zeros and n completes it, so n must be a single digit to
// keep twelve characters there; n = 2 ends it in 000000000002.
std::shared_ptr<MockInstance> Page(const char* appId, int n) {
  auto page = std::make_shared<MockInstance>();
  page->appId = appId;
  page->identity = "local-mock:00000000-0000-0000-0000-00000000000" + std::to_string(n);
  return page;
}

// The values double as the benchmark's arguments: Arg(0) casts to Away and Arg(1) to Pressing.
enum class Pose { Away = 0, Pressing = 1 };

void ResolveOneHand(benchmark::State& state) {
  engine::Engine engine;
  engine.Play();
  engine::RegisterBuiltInResources();
  const auto font = engine::Resources::Load<engine::Font>(engine::kKeyboardFontPath);
  if (!font) {
    state.SkipWithError("the keyboard font is needed");
    return;
  }
  auto view = engine::GameObject::Create("WorkspaceRoot")->AddComponent<OxuMockWorkspaceView>();
  view->Initialize(font);
  view->SetCalibration(true, true, true, 1.0F);
  view->upper = Page("notes", 1);
  view->lower = Page("calendar", 2);
  view->UpdateContent();
  view->ApplyLayout(false);

  OxuViewContactSurfaces surfaces(*view);
  OxuWorkspaceContactResolver resolver;
  const auto& panel = *view->upperPanel->rect;
  // The point is given in the panel's own units, 40 along x and 20 down, and TransformPoint takes
  // it to world space, so it follows the panel wherever ApplyLayout put it.
  const engine::Vector3 onPage = panel.TransformPoint(engine::Vector3(40.0F, -20.0F, 0.0F));
  const engine::Vector3 towardsUser = panel.transform()->forward() * -1.0F;
  const bool pressing = static_cast<Pose>(state.range(0)) == Pose::Pressing;

  ContactHand hand;
  hand.reliable = hand.geometryComplete = true;
  hand.fingerGeometryValid.fill(true);
  hand.fingerReliable.fill(true);
  // Rebuilds the palm and all fingertips from one tip position in front of the page. With wobble 0
  // the tip stands 0.01 off the page when pressing and 0.3 when away; the palm sits a further 0.12
  // out and 0.05 lower.
  const auto place = [&](float wobble) {
    const engine::Vector3 tip = pressing ? onPage + towardsUser * (0.01F + wobble) : onPage + towardsUser * (0.3F + wobble);
    hand.palm = OxuViewContactSurfaces::ToContact(tip + towardsUser * 0.12F + engine::Vector3(0.0F, -0.05F, 0.0F));
    for (std::size_t f = 0; f < hand.tips.size(); ++f) {
      hand.tips[f] = OxuViewContactSurfaces::ToContact(tip + towardsUser * (0.02F * static_cast<float>(f)) +
                                                       engine::Vector3(0.015F * static_cast<float>(f), 0.0F, 0.0F));
    }
    // Overrides the loop's offset for entry 1, which would otherwise hang 0.02 behind the tip and
    // 0.015 to the side.
    hand.tips[1] = OxuViewContactSurfaces::ToContact(tip);
  };

  double now = 1.0;
  constexpr double kFrame = 1.0 / 72.0;
  // These calls run before the allocation baseline is taken, so storage the resolver first needs
  // here stays out of the count. The clock carries on into the measured loop, so each call gets a
  // later time than the one before.
  for (int warm = 0; warm < 4; ++warm) {
    place(0.0F);
    resolver.Resolve(&surfaces, &hand, now += kFrame, {});
  }
  const auto before = oxu::bench::ThreadAllocationCount();
  long long calls = 0;
  long long hits = 0;
  for (auto _ : state) {
    // The wobble cycles through 0, 0.002 and 0.004, so a pressing tip stands at 0.010, 0.012 and
    // 0.014 and successive calls never get identical positions.
    place(0.002F * static_cast<float>(calls % 3));
    const auto* hit = resolver.Resolve(&surfaces, &hand, now += kFrame, {});
    benchmark::DoNotOptimize(hit);
    hits += hit != nullptr ? 1 : 0;
    ++calls;
  }
  const double n = calls > 0 ? static_cast<double>(calls) : 1.0;
  // The right side of an assignment is evaluated first, so the allocation count is read before the
  // counter's own map entry is created.
  state.counters["allocations_per_call"] = static_cast<double>(oxu::bench::ThreadAllocationCount() - before) / n;
  state.counters["hit_ratio"] = static_cast<double>(hits) / n;
  state.counters["surfaces"] = static_cast<double>(surfaces.InteractionSurfaces().size());
}

BENCHMARK(ResolveOneHand)->Arg(0)->Arg(1)->ArgNames({"pressing"});

}  // namespace

BENCHMARK_MAIN();
