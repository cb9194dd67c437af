// Frame cost of the GLES renderer at 540 x 960 on whatever GL there is (Mesa's software
// rasteriser here): a level-like scene of about 500 objects, every level of the game played by
// the autoplay bot from its start to its banner, and the headless null renderer. The GL cases
// count the heap allocations of their render phase (the renderer's and the UI's), which must
// be none once the lists have grown.
//
//   bench_render [--benchmark_filter=BM_GLLevel/3]
//   DUSTDASH_BENCH_SITES=1 bench_render ...: the call stacks that allocated in a level's render
//   phase, listed after it (allocFrames counts the frames that allocated at all)
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "OffscreenWindow.h"
#include "bench/AllocationCounter.h"
#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderStatsLog.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameManager.h"
#include "tools/autoplay/AutoplayBot.h"

using namespace Engine;

namespace {

// A runway with floors, gates and rows of pickups and props on both sides, as a level has.
void BuildLevel(int objects) {
    auto* cam = GameObject::Create("camera");
    cam->transform()->SetPosition({0, 9, -10});
    cam->transform()->SetRotation(Math::Euler(32, 0, 0));
    cam->AddComponent<Camera>()->SetFieldOfView(55);
    auto* sun = GameObject::Create("sun");
    sun->transform()->SetRotation(Math::Euler(50, -35, 0));
    sun->AddComponent<Light>();

    const std::shared_ptr<Mesh> meshes[] = {Mesh::CreateCube(), Mesh::CreateSphere(),
                                            Mesh::CreateCylinder(), Mesh::CreateCapsule()};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 12; ++i) {
        auto m = std::make_shared<Material>("Lit");
        m->SetColor(Color(0.3f + 0.05f * i, 0.9f - 0.05f * i, 0.5f + 0.03f * (i % 5), 1));
        materials.push_back(m);
    }
    auto floor = GameObject::Create("floor");
    floor->transform()->SetLocalScale({1.f, 1.f, 12.f});
    floor->transform()->SetPosition({0, 0, 50});
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->SetMesh(Mesh::CreatePlane());
    fr->SetSharedMaterial(materials[0]);
    for (int i = 0; i < objects - 1; ++i) {
        auto* go = GameObject::Create("prop");
        const float z = static_cast<float>(i / 5) * 1.2f;
        go->transform()->SetPosition({static_cast<float>(i % 5) - 2.f, 0.4f, z});
        go->transform()->SetLocalScale(Vector3(0.5f));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(meshes[i % 4]);
        r->SetSharedMaterial(materials[static_cast<size_t>(i % 12)]);
    }
}

RuntimeOptions Options() {
    RuntimeOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    o.headless = false;
    return o;
}

// Heap allocations made in the render phase of the frames since the last Reset (the GL
// renderer is the phase's first hook, the UI's drawing one of the last).
struct RenderPhaseAllocations {
    long long total = 0, start = 0;
    int frames = 0;  // render phases that allocated at all
    explicit RenderPhaseAllocations(Runtime& runtime) {
        const bool sites = std::getenv("DUSTDASH_BENCH_SITES") != nullptr;
        runtime.AddHook(Phase::Render, -1000000, [this, sites] {
            start = Bench::Allocations();
            if (sites) Bench::RecordSites(true);
        });
        runtime.AddHook(Phase::Render, 1000000, [this, sites] {
            if (sites) Bench::RecordSites(false);
            const long long n = Bench::Allocations() - start;
            total += n;
            frames += n > 0;
        });
    }
};

void BM_GLFrame(benchmark::State& state) {
    Window window;
    if (!OpenOffscreenWindow(window, state)) return;
    std::string error;
    {
        Runtime runtime(Options());
        if (!GLRenderer::Install(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        BuildLevel(static_cast<int>(state.range(0)));
        for (int i = 0; i < 3; ++i) runtime.Tick();  // programs built, lists grown
        RenderPhaseAllocations allocations(runtime);
        uint8_t px[4];
        for (auto _ : state) {
            runtime.Tick();
            // Wait for the rasteriser, so the time is the whole frame's.
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            window.Present();
        }
        const RenderStats& s = GLRenderer::instance()->stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["shadowDraws"] = s.shadowDrawCalls;
        state.counters["visible"] = s.visibleRenderers;
        state.counters["triangles"] = s.triangles;
        state.counters["materialSwitches"] = s.materialSwitches;
        state.counters["allocs/frame"] =
            static_cast<double>(allocations.total) / static_cast<double>(state.iterations());
    }
    window.Close();
}
BENCHMARK(BM_GLFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One level of the game, rendered, as the autoplay bot plays it from a save that stands at that
// level: every frame from the level's first state to a second into its banner (a frame that
// loads the scene, a lost level, is left out). The time is the whole of each frame, the game's
// logic with it, up to the rasteriser's last pixel; the counters are those of the game's
// `--report` render entry.
void BM_GLLevel(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int level = static_cast<int>(state.range(0));
    Window window;
    if (!OpenOffscreenWindow(window, state)) return;
    const fs::path data =
        fs::temp_directory_path() / ("dustdash-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(data / "SaveData/UserData");
    std::ofstream(data / "SaveData/UserData/user_data.txt")
        << "{\"money\":0,\"level\":" << level << "}\n";
    Log::SetVerbose(false);
    Application::SetPersistentDataPath(data.string());
    Application::SetAssetsRoot(Application::FindAssetsRoot(DUSTDASH_SOURCE_ASSETS));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        RenderStatsLog log;
        long long renderAllocations = 0;
        int uiDrawsMax = 0;
        double blendedMax = 0;  // screens' worth of see-through bounds
        int allocatingFrames = 0;
        double seconds = 0;
        {
            Runtime runtime(Options());
            std::string error;
            if (!GLRenderer::Install(error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            InputSystem::Install();
            if (!SceneFiles::RegisterBuildSettings()) {
                state.SkipWithError("no game scenes");
                break;
            }
            Dustdash::Tools::AutoplayBot::Start();
            runtime.LoadSceneNow(0);
            Ref<Dustdash::GameManager> manager;
            for (int f = 0; f < 600 && !(manager && manager->CurrentState()); ++f) {
                if (!manager) manager = runtime.FindObjectOfType<Dustdash::GameManager>();
                runtime.Tick();
            }
            RenderPhaseAllocations allocations(runtime);
            uint8_t px[4];
            int bannerFrames = 60;
            for (int f = 0; f < 60 * 240 && bannerFrames > 0; ++f) {
                if (!manager) manager = runtime.FindObjectOfType<Dustdash::GameManager>();
                const bool complete =
                    manager && dynamic_cast<const Dustdash::State::CompleteGameState*>(
                                   manager->CurrentState());
                if (complete) --bannerFrames;
                const int loads = runtime.sceneLoads();
                const long long before = allocations.total;
                const auto t0 = Clock::now();
                runtime.Tick();
                glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                window.Present();
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (runtime.sceneLoads() != loads) {
                    allocations.total = before;
                    if (complete) break;
                    continue;
                }
                seconds += ms / 1000;
                const RenderStats& s = GLRenderer::instance()->stats();
                log.Add(s, ms);
                uiDrawsMax = std::max(uiDrawsMax, s.uiDrawCalls);
                blendedMax =
                    std::max(blendedMax, s.blendedPixels / (Screen::width() * Screen::height()));
            }
            renderAllocations = allocations.total;
            allocatingFrames = allocations.frames;
            Dustdash::Tools::AutoplayBot::Stop();
        }
        state.SetIterationTime(seconds);
        const auto frames = static_cast<double>(std::max(log.frames(), 1));
        state.counters["frames"] = log.frames();
        state.counters["frameMsP95"] = log.frameMsP95();
        state.counters["frameMsMean"] = seconds * 1000 / frames;
        state.counters["drawsMax"] = log.drawCalls().max;
        state.counters["drawsMean"] = log.drawCalls().mean;
        state.counters["shadowDrawsMax"] = log.shadowDrawCalls().max;
        state.counters["uiDrawsMax"] = uiDrawsMax;
        state.counters["blendedScreensMax"] = blendedMax;
        state.counters["trianglesMax"] = log.triangles().max;
        state.counters["allocs/frame"] = static_cast<double>(renderAllocations) / frames;
        state.counters["allocFrames"] = allocatingFrames;
    }
    if (std::getenv("DUSTDASH_BENCH_SITES")) Bench::PrintSites(8);
    fs::remove_all(data);
    window.Close();
}
BENCHMARK(BM_GLLevel)->DenseRange(0, 7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_NullFrame(benchmark::State& state) {
    RuntimeOptions o = Options();
    o.headless = true;
    Runtime runtime(o);
    NullRenderer::Install();
    BuildLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) runtime.Tick();
    state.counters["visible"] = NullRenderer::instance()->stats().visibleRenderers;
}
BENCHMARK(BM_NullFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
