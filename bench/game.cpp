// The whole game, headless, as a player plays it: a level from the first touch to its end
// through the real input path (a touch script weaving across the screen), timed frame by
// frame. Prints logic + physics per frame (median, p99, worst), the run's speed against real
// time, heap allocations per frame once play is steady (a counting allocator), and peak
// resident memory.
//
//   bench_game [level] [frames]     level: 0-based index, default 0; frames default 5400
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullRenderer.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace Engine;

namespace {

// Press, then sweep the finger left and right across the middle of a 540 x 960 screen.
InputScript Weave(double seconds) {
    InputScript s;
    s.Add({0.5, PointerInput::Kind::Down, 0, 270, 480});
    float x = 270;
    for (double t = 0.55; t < seconds; t += 1.0 / 30.0) {
        const float next = 270.f + 200.f * static_cast<float>(std::sin(t * 1.7));
        s.Add({t, PointerInput::Kind::Move, 0, next, 480});
        x = next;
    }
    s.Add({seconds, PointerInput::Kind::Up, 0, x, 480});
    return s;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 0;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 5400;
    const double dt = 1.0 / 60.0;

    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("dustdash-bench-" + std::to_string(::getpid()));
    fs::create_directories(data / "SaveData/UserData");
    std::ofstream(data / "SaveData/UserData/user_data.txt")
        << "{\"money\":0,\"level\":" << level << "}\n";

    Log::SetVerbose(false);
    Application::SetAssetsRoot(Application::FindAssetsRoot(DUSTDASH_SOURCE_ASSETS));
    Application::SetPersistentDataPath(data.string());
    RuntimeOptions ro;
    ro.headless = true;
    ro.fixedFrameTime = dt;
    std::vector<double> frameUs;
    long steadyAllocations = 0;
    int steadyFrames = 0;
    double wall = 0;
    {
        Runtime runtime(ro);
        NullRenderer::Install();
        InputSystem::Install();
        InputScriptPlayer::Play(Weave(frames * dt));
        if (!SceneFiles::RegisterBuildSettings()) {
            std::fprintf(stderr, "bench_game: no game scenes under %s\n",
                         Application::assetsRoot().c_str());
            return 1;
        }
        runtime.LoadSceneNow(0);
        frameUs.reserve(static_cast<size_t>(frames));
        const int warmup = 120;  // pools fill and caches warm up during the first two seconds
        for (int f = 0; f < frames; ++f) {
            if (f == warmup) g_counting = true;
            const auto t0 = std::chrono::steady_clock::now();
            runtime.Tick();
            const auto t1 = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            frameUs.push_back(us);
            wall += us;
        }
        g_counting = false;
        steadyAllocations = g_allocations.load();
        steadyFrames = frames - warmup;
    }
    fs::remove_all(data);

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("level %d, %d frames of %.4f s headless\n", level, frames, dt);
    std::printf("  logic + physics per frame: median %.1f us, p99 %.1f us, worst %.1f us\n",
                Percentile(frameUs, 0.5), Percentile(frameUs, 0.99),
                *std::max_element(frameUs.begin(), frameUs.end()));
    std::printf("  speed: %.0f x real time\n", frames * dt / (wall * 1e-6));
    std::printf("  heap allocations in steady play: %ld over %d frames (%.2f per frame)\n",
                steadyAllocations, steadyFrames,
                static_cast<double>(steadyAllocations) / std::max(steadyFrames, 1));
    std::printf("  peak resident memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}
