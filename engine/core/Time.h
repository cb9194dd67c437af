// Frame time, physics-step length, time scale and the clocks the game reads.
#pragma once
#include <cstdint>

namespace Engine {

class Time {
public:
    // The duration of the current frame, scaled; inside FixedUpdate and physics callbacks,
    // the physics step.
    static float deltaTime();
    static float unscaledDeltaTime() { return static_cast<float>(s_unscaledDelta); }
    static float fixedDeltaTime() { return static_cast<float>(s_fixedDelta); }
    static void SetFixedDeltaTime(double step) { s_fixedDelta = step > 0 ? step : s_fixedDelta; }
    static float timeScale() { return static_cast<float>(s_timeScale); }
    static void SetTimeScale(double scale) { s_timeScale = scale < 0 ? 0 : scale; }
    // Scaled game time since the runtime started; inside fixed steps, the fixed-step clock.
    static float time();
    static double timeAsDouble() { return s_inFixedStep ? s_fixedTime : s_time; }
    static float unscaledTime() { return static_cast<float>(s_unscaledTime); }
    static float fixedTime() { return static_cast<float>(s_fixedTime); }
    static uint64_t frameCount() { return s_frameCount; }
    static bool inFixedTimeStep() { return s_inFixedStep; }
    // Upper bound of one frame's duration: a stall never becomes a jump.
    static float maximumDeltaTime() { return static_cast<float>(s_maxDelta); }
    static void SetMaximumDeltaTime(double d) { s_maxDelta = d > 0 ? d : s_maxDelta; }

private:
    friend class Runtime;
    static void Reset();
    static inline double s_delta = 0, s_unscaledDelta = 0, s_fixedDelta = 0.02, s_timeScale = 1;
    static inline double s_time = 0, s_unscaledTime = 0, s_fixedTime = 0, s_maxDelta = 0.1;
    static inline uint64_t s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace Engine
