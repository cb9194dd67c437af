// A hidden window on SDL's offscreen driver for the benchmarks that draw; the benchmark is
// skipped with the reason when no GL context can be made here.
#pragma once
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/Window.h"

inline bool OpenOffscreenWindow(Engine::Window& window, benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::WindowOptions wo;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    if (window.Open(wo, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}
