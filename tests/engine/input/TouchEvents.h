// Pointer events for the input tests, pushed as the platform would.
#pragma once
#include "engine/platform/PlatformEvents.h"

namespace TouchEvents {

// Fills in one pointer event from its arguments and pushes it to the platform events; the two
// shorthands fix the id at 0 and leave the event non-synthetic, so several fingers or a synthetic
// press need the general form.
inline void Push(Engine::PointerInput::Kind kind, Engine::PointerInput::Source source, int64_t id,
                 float x, float y, bool synthetic = false) {
    Engine::PointerInput e;
    e.kind = kind;
    e.source = source;
    e.id = id;
    e.x = x;
    e.y = y;
    e.synthetic = synthetic;
    Engine::PlatformEvents::Push(e);
}
inline void Finger(Engine::PointerInput::Kind kind, float x, float y) {
    Push(kind, Engine::PointerInput::Source::Touch, 0, x, y);
}
inline void Mouse(Engine::PointerInput::Kind kind, float x, float y) {
    Push(kind, Engine::PointerInput::Source::Mouse, 0, x, y);
}

}  // namespace TouchEvents
