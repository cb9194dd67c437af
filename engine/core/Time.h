// Frame time, physics-step length, time scale and the clocks the game reads: those of the
// current runtime (each runtime keeps its own clocks, see Runtime).
#pragma once
#include <cstdint>

namespace Engine {

// One runtime's clocks (Runtime keeps them; Time reads the current runtime's).
struct TimeClocks {
    double delta = 0, unscaledDelta = 0, fixedDelta = 0.02, timeScale = 1;
    double time = 0, unscaledTime = 0, fixedTime = 0, maxDelta = 0.1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // The duration of the current frame, scaled; inside FixedUpdate and physics callbacks,
    // the physics step.
    static float deltaTime();
    static float unscaledDeltaTime() { return static_cast<float>(C().unscaledDelta); }
    static float fixedDeltaTime() { return static_cast<float>(C().fixedDelta); }
    static void SetFixedDeltaTime(double step) {
        if (s_clocks && step > 0) s_clocks->fixedDelta = step;
    }
    static float timeScale() { return static_cast<float>(C().timeScale); }
    static void SetTimeScale(double scale) {
        if (s_clocks) s_clocks->timeScale = scale < 0 ? 0 : scale;
    }
    // Scaled game time since the runtime started; inside fixed steps, the fixed-step clock.
    static float time();
    static double timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
    static float unscaledTime() { return static_cast<float>(C().unscaledTime); }
    static float fixedTime() { return static_cast<float>(C().fixedTime); }
    static uint64_t frameCount() { return C().frameCount; }
    static bool inFixedTimeStep() { return C().inFixedStep; }
    // Upper bound of one frame's duration: a stall never becomes a jump.
    static float maximumDeltaTime() { return static_cast<float>(C().maxDelta); }
    static void SetMaximumDeltaTime(double d) {
        if (s_clocks && d > 0) s_clocks->maxDelta = d;
    }

    // Without a runtime every clock reads its start and the setters do nothing.
    using Clocks = TimeClocks;

private:
    friend class Runtime;
    static const Clocks& C() { return s_clocks ? *s_clocks : kStopped; }
    static constexpr Clocks kStopped{};
    // The current runtime's clocks, kept beside Runtime's own pointer to the current runtime
    // so that reading a clock costs one load.
    static inline Clocks* s_clocks = nullptr;
};

}  // namespace Engine
