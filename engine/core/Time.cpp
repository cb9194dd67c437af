/*
 * Narrows the current runtime's double clocks to float, reading the fixed ones inside fixed steps.
 */
#include "engine/core/Time.h"

namespace Engine {

float Time::deltaTime() {
    const Clocks& c = C();
    return static_cast<float>(c.inFixedStep ? c.fixedDelta : c.delta);
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}

}  // namespace Engine
