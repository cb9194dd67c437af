// The sound manager's per-frame update with the music and four effects playing, and one effect
// request, each with the heap allocations it makes (steady play makes none).
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "lib/sound/SoundManager.h"

namespace {
// Counts heap allocations by replacing the global operator new, then reports how many one sound
// update and one effect request make. The counter covers the whole program, so each benchmark
// takes a reading after its setup and divides the growth by the iterations. Sounds brings up the
// engine, preloads the clips and starts the music and looping effects before either loop runs.
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    // Relaxed order is enough: this is only a tally, and no other data depends on it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form is replaced too, so that both pair with the malloc above.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Bexlo::SoundManager;

// A headless engine with a sound manager whose clips (the game's own) have loaded.
struct Sounds {
    std::unique_ptr<Engine::Runtime> runtime;
    SoundManager* manager = nullptr;
    const std::vector<std::string> effects = {"Sounds/Battery", "Sounds/Payment", "Sounds/Goal",
                                              "Sounds/Swallow"};

    Sounds() {
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        Engine::RuntimeOptions o;
        o.fixedFrameTime = 1.0 / 60.0;
        o.headless = true;
        runtime = std::make_unique<Engine::Runtime>(o);
        manager = Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        manager->Preload(effects, false);
        manager->Preload("Sounds/Bgm", false);
        // Frames run between the preload requests and the first play, to let the clips arrive.
        runtime->RunFrames(3);
        manager->PlayBgm("Sounds/Bgm");
        for (const std::string& e : effects) manager->PlaySe(e, 0, true);  // looping: they last
    }
};

void BM_SoundManagerUpdate(benchmark::State& state) {
    Sounds s;
    // One update runs before the reading, keeping first-time work out of the count.
    s.manager->ManualUpdate(0.016f);
    const long before = g_allocations.load();
    for (auto _ : state) s.manager->ManualUpdate(0.016f);
    state.counters["allocationsPerUpdate"] = static_cast<double>(g_allocations.load() - before) /
                                             static_cast<double>(state.iterations());
    state.counters["bgmPlaying"] = s.manager->BgmPlaying();
}
BENCHMARK(BM_SoundManagerUpdate);

void BM_PlaySe(benchmark::State& state) {
    Sounds s;
    // Stops the four looping effects, so requests are not measured on top of them.
    s.manager->StopAllSe();
    const std::string name = "Sounds/Payment";
    s.manager->PlaySe(name);
    const long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(s.manager->PlaySe(name));
    state.counters["allocationsPerPlay"] = static_cast<double>(g_allocations.load() - before) /
                                           static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaySe);

}  // namespace

BENCHMARK_MAIN();
