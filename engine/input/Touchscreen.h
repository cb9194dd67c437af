// The touchscreen device: turns the platform's pointer events into the primary touch, and,
// under touch simulation, lets the mouse's left button and a pen act as a finger.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/TouchControl.h"
#include "engine/platform/PlatformEvents.h"

namespace Engine {

class Touchscreen {
public:
    // The device, fed once a frame by the input system (which this installs when needed).
    static Touchscreen* current();

    // The first finger that went down and is still down; after it lifts, the last one
    // until a new touch begins.
    const TouchControl& primaryTouch() const { return _primary; }
    // The events that moved the primary touch during the last input update, in order,
    // as touch events (the recorder writes them out).
    const std::vector<PointerInput>& acceptedEvents() const { return _accepted; }

    // --- driven by the input system --------------------------------------------------
    // Starts an input update: the movement of the previous one is forgotten.
    void BeginUpdate();
    void Process(const PointerInput& e, bool touchSimulation);
    // Ends a touch that the mouse or pen was making (touch simulation turned off).
    void CancelSimulatedTouch();
    void Reset();

private:
    TouchControl _primary;
    PointerInput::Source _source = PointerInput::Source::Touch;
    int64_t _pointerId = 0;
    int _nextTouchId = 1;
    std::vector<PointerInput> _accepted;
};

}  // namespace Engine
