// One frame of the game's scene with ten reward popups flying, the power gauge following the
// vacbot and the money counter changing every frame. It also counts the heap allocations made
// inside the measured frames: after the first frames (a label's glyph list growing to its
// longest text) there are none.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/model/GameData.h"
#include "game/flow/GameManager.h"
#include "game/model/GameModel.h"
#include "game/flow/GameScenes.h"
#include "game/objects/Level.h"
#include "game/ui/GameUI.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/VacbotPowerGauge.h"

namespace {

using namespace Dustdash;

bool AllLanded(UI::RewardFactory& rewards) {
    for (const auto& [prefab, list] : rewards.preparedObjects())
        for (const auto& popup : list)
            if (popup && !popup->IsIdle()) return false;
    return true;
}

void BM_HudFrame(benchmark::State& state) {
    Engine::RuntimeOptions options;
    options.fixedFrameTime = 1.0 / 60.0;
    options.headless = true;
    Engine::Runtime runtime(options);
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    const auto data = std::filesystem::temp_directory_path() / "dustdash-bench-hud";
    std::filesystem::remove_all(data);
    Engine::Application::SetPersistentDataPath(data.string());
    Data::GameData::ForgetInstance();
    if (!GameScenes::LoadFirst()) {
        state.SkipWithError("the game's scene did not load");
        return;
    }
    runtime.RunFrames(2);
    auto* manager = runtime.FindObjectOfType<GameManager>();
    auto* rewards = runtime.FindObjectOfType<UI::RewardFactory>();
    if (!manager || !manager->UI() || !rewards || !manager->CurrentLevel()) {
        state.SkipWithError("no HUD in the game's scene");
        return;
    }
    manager->UI()->PowerGauge()->gameObject()->SetActive(true);
    Level& level = *manager->CurrentLevel();
    GameModel& model = *manager->Model();

    const int popups = static_cast<int>(state.range(0));
    long long allocations = 0;
    long long frames = 0;
    int wave = 0;
    for (auto _ : state) {
        if (popups > 0 && AllLanded(*rewards)) {
            state.PauseTiming();
            ++wave;
            for (int i = 0; i < popups; ++i)
                level.onRewardEarned.OnNext(
                    {Engine::Vector3{-2.f + 0.4f * i, 0.f, 6.f + (wave % 5)}, 10 + i});
            state.ResumeTiming();
        }
        const long long before = Bench::Allocations();
        model.AddMoney(1);
        runtime.Tick();
        allocations += Bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0.0);
    std::filesystem::remove_all(data);
    Engine::Application::SetPersistentDataPath("");
}
// The argument is the number of popups in flight; 0 is the same frame without any.
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
