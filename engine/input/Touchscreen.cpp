// Primary-touch tracking from pointer events.
#include "engine/input/Touchscreen.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace Engine {

Touchscreen* Touchscreen::current() {
    InputSystem::Install();
    return &InputSystem::touchscreen();
}

// Runs before the update's Process calls. Ended or Canceled lasts until here and becomes None,
// while a held touch rests as Stationary until a Move arrives. Position, start and touch id are
// kept, so a lifted touch can still be read.
void Touchscreen::BeginUpdate() {
    TouchControl& t = _primary;
    t._delta = Vector2{0.f};
    t._movedThisFrame = t._pressedThisFrame = t._releasedThisFrame = false;
    if (t._pressed)
        t._phase = TouchPhase::Stationary;
    else
        t._phase = TouchPhase::None;
    _accepted.clear();
}

void Touchscreen::Process(const PointerInput& e, bool touchSimulation) {
    // SDL makes mouse events up from real touches; the touch itself already counts.
    if (e.synthetic) return;
    if (e.source != PointerInput::Source::Touch && !touchSimulation) return;
    TouchControl& t = _primary;
    const Vector2 at{e.x, e.y};
    // Both source and id must match, since a mouse and a finger could carry the same id number.
    const bool ours = t._pressed && e.source == _source && e.id == _pointerId;
    switch (e.kind) {
        case PointerInput::Kind::Down:
            if (t._pressed) return;  // a second finger: the primary touch stays the first
            _source = e.source;
            _pointerId = e.id;
            t._touchId = _nextTouchId++;
            t._position = t._startPosition = at;
            t._startTime = Time::timeAsDouble();
            t._pressed = t._pressedThisFrame = true;
            t._phase = TouchPhase::Began;
            break;
        case PointerInput::Kind::Move:
            if (!ours || at == t._position) return;
            // Several moves in one update add up: going from x 10 to 13 and then to 18 leaves a
            // delta of 8.
            t._delta += at - t._position;
            t._position = at;
            t._movedThisFrame = true;
            // Began outlasts a move in the same update, so whoever reads the phase afterwards
            // still sees the start.
            if (t._phase != TouchPhase::Began) t._phase = TouchPhase::Moved;
            break;
        case PointerInput::Kind::Up:
            if (!ours) return;
            // The lift can report a new place; that last stretch counts as movement too.
            if (at != t._position) {
                t._delta += at - t._position;
                t._position = at;
                t._movedThisFrame = true;
            }
            t._pressed = false;
            t._releasedThisFrame = true;
            t._phase = TouchPhase::Ended;
            break;
    }
    PointerInput accepted = e;
    // Marked as Touch, an accepted event fed back through Process passes the source check even
    // with touch simulation off.
    accepted.source = PointerInput::Source::Touch;
    _accepted.push_back(accepted);
}

void Touchscreen::CancelSimulatedTouch() {
    TouchControl& t = _primary;
    if (!t._pressed || _source == PointerInput::Source::Touch) return;
    t._pressed = false;
    t._releasedThisFrame = true;
    t._phase = TouchPhase::Canceled;
}

void Touchscreen::Reset() {
    _primary = TouchControl{};
    _source = PointerInput::Source::Touch;
    _pointerId = 0;
    _nextTouchId = 1;
    _accepted.clear();
}

}  // namespace Engine
