// Frame cost of the particle bursts: the simulation of full pools (what every frame pays while
// sparks fly), and a GL frame at 540 x 960 with and without 450 live sprites over a small
// scene, counting the heap allocations of the steady frames.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>

#include "bench/AllocationCounter.h"
#include "OffscreenWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

// Measures full particle pools in two ways: the simulation alone, stepped by hand, and whole GL
// frames driven by Runtime::Tick. FillPools creates both systems and fills them through this
// helper, whose long lifetime keeps the load constant from frame to frame. Both benchmarks read
// the allocation counter after their setup and divide the growth by the iterations. The GL case
// needs an open window before the renderer is installed, and ends its runtime before closing that
// window.
ParticleSystem::Burst Burst(const Vector3& at, int count) {
    ParticleSystem::Burst b;
    b.position = at;
    b.count = count;
    b.lifetime = 1e6f;  // they stay, so every frame draws the same number
    b.speed = 3.f;
    return b;
}

// Two systems as the game has them: sparks (256) and confetti (200), both full.
void FillPools(ParticleSystem*& sparks, ParticleSystem*& confetti) {
    // The pointers are handed back through the reference parameters; the objects are created in
    // the current runtime, so one must exist before this call.
    sparks = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
    sparks->SetCapacity(256);
    sparks->SetGravity(0.f);
    confetti = GameObject::Create("confetti")->AddComponent<ParticleSystem>();
    confetti->SetCapacity(200);
    confetti->SetConfetti(true);
    confetti->SetGravity(0.f);
    // The counts equal the capacities set above, so one burst fills each pool: 256 + 200 = 456
    // particles.
    sparks->Emit(Burst({0, 1, 4}, 256));
    confetti->Emit(Burst({0, 2, 6}, 200));
}

void BM_ParticleSimulation(benchmark::State& state) {
    Runtime runtime;
    // This switch belongs to the class, not to a runtime, so it is set back to false at the end
    // and does not carry over into the next benchmark.
    ParticleSystem::SetDrawn(true);
    ParticleSystem *sparks = nullptr, *confetti = nullptr;
    FillPools(sparks, confetti);
    const long long before = Bench::Allocations();
    for (auto _ : state) {
        sparks->Simulate(1.f / 60.f);
        confetti->Simulate(1.f / 60.f);
        benchmark::DoNotOptimize(sparks->particles());
    }
    state.counters["particles"] = sparks->liveCount() + confetti->liveCount();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before) /
                           static_cast<double>(state.iterations()));
    ParticleSystem::SetDrawn(false);
}
BENCHMARK(BM_ParticleSimulation)->Unit(benchmark::kMicrosecond);

void BM_GLFrameWithParticles(benchmark::State& state) {
    Window window;
    if (!OpenOffscreenWindow(window, state)) return;
    std::string error;
    {
        // The runtime lives in this inner block so that it is destroyed while the window is still
        // open; Close comes after the block.
        RuntimeOptions o;
        o.fixedFrameTime = 1.0 / 60.0;
        o.headless = false;
        Runtime runtime(o);
        if (!GLRenderer::Install(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* cam = GameObject::Create("camera");
        cam->transform()->SetPosition({0, 6, -6});
        cam->transform()->LookAt({0, 1, 5});
        cam->AddComponent<Camera>();
        GameObject::Create("sun")->AddComponent<Light>();
        auto* floor = GameObject::Create("floor")->AddComponent<MeshRenderer>();
        floor->SetMesh(Mesh::CreatePlane());
        floor->SetSharedMaterial(std::make_shared<Material>("Lit"));
        ParticleSystem *sparks = nullptr, *confetti = nullptr;
        // Argument 0 leaves the pools out and gives the baseline; the difference to argument 1 is
        // what the particles cost.
        if (state.range(0)) FillPools(sparks, confetti);
        for (int i = 0; i < 3; ++i) runtime.Tick();  // buffers grown, programs built
        uint8_t px[4];
        const long long before = Bench::Allocations();
        for (auto _ : state) {
            runtime.Tick();
            // Reading one pixel back makes GL finish the frame, so the time covers the drawing and
            // not just the queuing of commands.
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            window.Present();
        }
        state.counters["particles"] = GLRenderer::instance()->stats().particles;
        state.counters["draws"] = GLRenderer::instance()->stats().drawCalls;
        state.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(Bench::Allocations() - before) /
                               static_cast<double>(state.iterations()));
    }
    window.Close();
}
// Wall time is used because the rasteriser may work outside this thread, where CPU time would miss
// it.
BENCHMARK(BM_GLFrameWithParticles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
