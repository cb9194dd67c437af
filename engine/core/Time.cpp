#include "engine/core/Time.h"

namespace Engine {

float Time::deltaTime() { return static_cast<float>(s_inFixedStep ? s_fixedDelta : s_delta); }
float Time::time() { return static_cast<float>(timeAsDouble()); }

void Time::Reset() {
    s_delta = s_unscaledDelta = 0;
    s_fixedDelta = 0.02;
    s_timeScale = 1;
    s_time = s_unscaledTime = s_fixedTime = 0;
    s_maxDelta = 0.1;
    s_frameCount = 0;
    s_inFixedStep = false;
}

}  // namespace Engine
