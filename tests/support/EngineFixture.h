// A headless engine with a fixed frame time, fresh for every test.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace Testing {

class EngineTest : public ::testing::Test {
protected:
    // 60 frames a second, physics every 0.02 s, as in the game.
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override { StartEngine(); }
    void TearDown() override {
        runtime.reset();
        // The screen is the platform's, not the engine's: what a test made of it goes.
        Engine::Screen::SetSafeInsets({});
    }

    void StartEngine(Engine::RuntimeOptions options = DefaultOptions()) {
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>(options);
    }
    static Engine::RuntimeOptions DefaultOptions() {
        Engine::RuntimeOptions o;
        o.fixedFrameTime = kFrame;
        o.headless = true;
        return o;
    }
    void Frames(int n) { runtime->RunFrames(n); }

    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace Testing
