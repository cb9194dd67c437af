// A physics step of the first level with the runner carrying 60 batteries while it sweeps back
// and forth through the first row of gates (at z = 20): every crossing has each carried battery
// report its contact to the runner. Counts the heap allocations per step too; steady play makes
// none, and the crossings per step say that the sweep does reach the gates.
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/assets/Application.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScenes.h"
#include "game/objects/Level.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/Battery.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"

namespace {

using namespace Dustdash;

// The game's scene with the first level loaded and its runner's ring filled to 60.
struct FirstLevel {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / "dustdash-bench-batteries";
    std::unique_ptr<Engine::Runtime> runtime;
    CollectorPlayer* runner = nullptr;

    FirstLevel() {
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        Engine::Application::SetPersistentDataPath(data.string());
        Engine::RuntimeOptions o;
        o.fixedFrameTime = 0.02;  // one physics step a frame
        runtime = std::make_unique<Engine::Runtime>(o);
        Util::Pattern::ServiceLocator::Reset();
        if (!GameScenes::LoadFirst()) return;
        runtime->RunFrames(2);
        GameManager* manager = runtime->FindObjectOfType<GameManager>();
        Level* level = manager ? manager->CurrentLevel() : nullptr;
        runner = level ? level->Collector() : nullptr;
        if (runner && !runner->Body()) runner = nullptr;
    }
    void FillRing() {
        runner->RemoveBatteries(runner->batteryCount() - 60);
        runner->AddBatteries(60 - runner->batteryCount());
    }
    ~FirstLevel() {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
};

void BM_StepWithSixtyCarriedBatteries(benchmark::State& state) {
    FirstLevel game;
    CollectorPlayer* runner = game.runner;
    if (!runner) {
        state.SkipWithError("the first level does not load with its runner");
        return;
    }
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Get();
    Engine::Rigidbody* body = runner->Body();
    long forwarded = 0;

    // Sweeps from before the first gates to past them and back, 4 units a second.
    constexpr float kFrom = 16.f, kTo = 24.f;  // the first row of gates stands at z = 20
    float z = kFrom, dz = 0.08f;
    const auto step = [&] {
        z += dz;
        if (z > kTo || z < kFrom) dz = -dz;
        body->SetPosition({-2.5f, 0.f, z});
        world->Step();
    };
    // A first sweep gathers what lies there and spends the gates; then the ring is made 60
    // and swept again, so that every contact pair has been met once before the timing.
    for (int i = 0; i < 200; ++i) step();
    game.FillRing();
    for (const auto& battery : runner->batteries())
        battery->onTrigger.Subscribe([&forwarded](Engine::Collider* const&) { ++forwarded; });
    for (int i = 0; i < 200; ++i) step();
    game.runtime->RunFrames(1);

    forwarded = 0;
    const long allocationsBefore = Bench::Allocations();
    for (auto _ : state) step();
    const long allocations = Bench::Allocations() - allocationsBefore;
    const double steps = static_cast<double>(state.iterations());
    state.counters["carried"] = runner->batteryCount();
    state.counters["forwardedPerStep"] = static_cast<double>(forwarded) / steps;
    state.counters["allocationsPerStep"] = static_cast<double>(allocations) / steps;
}
BENCHMARK(BM_StepWithSixtyCarriedBatteries)->Unit(benchmark::kMicrosecond);

// A whole frame (one physics step) of 60 batteries in the air at once. Starting the flights
// makes their routines; the steps of the flights themselves allocate nothing.
void BM_FrameOfSixtyHops(benchmark::State& state) {
    FirstLevel game;
    CollectorPlayer* runner = game.runner;
    if (!runner) {
        state.SkipWithError("the first level does not load with its runner");
        return;
    }
    game.FillRing();
    Engine::Transform* target = game.runtime->FindObjectOfType<VacbotPlayer>()->transform();
    const auto launch = [&] {
        for (const auto& battery : runner->batteries()) {
            battery->gameObject()->SetActive(true);
            runner->StartRoutine(battery->TransferAnimation(target));
        }
    };
    launch();
    game.runtime->RunFrames(60);  // one whole round first, so every list has its size
    long allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 45 == 0) {  // land them all, then send them off again, off the clock
            state.PauseTiming();
            game.runtime->RunFrames(10);
            launch();
            state.ResumeTiming();
        }
        const long before = Bench::Allocations();
        game.runtime->RunFrames(1);
        allocations += Bench::Allocations() - before;
    }
    state.counters["inFlight"] = static_cast<double>(runner->batteryCount());
    state.counters["allocationsPerStep"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameOfSixtyHops)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
