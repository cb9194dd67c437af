// The state of one touch as the game reads it: press, position, movement and where it began.
// Positions are window pixels from the bottom-left corner.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase { None, Began, Moved, Stationary, Ended, Canceled };

class TouchControl {
public:
    bool isPressed() const { return _pressed; }
    bool wasPressedThisFrame() const { return _pressedThisFrame; }
    bool wasReleasedThisFrame() const { return _releasedThisFrame; }
    // Began, Moved or Stationary.
    bool isInProgress() const { return _pressed; }
    // True when the touch moved during the last input update.
    bool movedThisFrame() const { return _movedThisFrame; }

    // The last known position; kept after the touch ends.
    Vector2 position() const { return _position; }
    // Movement since the previous input update.
    Vector2 delta() const { return _delta; }
    // Where the touch went down; kept after it ends.
    Vector2 startPosition() const { return _startPosition; }
    // Game time at which the touch went down.
    double startTime() const { return _startTime; }
    // A number of its own for every touch (1, 2, ...); 0 before the first.
    int touchId() const { return _touchId; }
    TouchPhase phase() const { return _phase; }

private:
    friend class Touchscreen;
    Vector2 _position{0.f}, _delta{0.f}, _startPosition{0.f};
    double _startTime = 0;
    int _touchId = 0;
    TouchPhase _phase = TouchPhase::None;
    bool _pressed = false, _pressedThisFrame = false, _releasedThisFrame = false;
    bool _movedThisFrame = false;
};

}  // namespace Engine
