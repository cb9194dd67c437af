// Pointer input as the platform delivers it (SDL's touch, mouse and pen events, or the
// scripted input source), queued for the input system to consume once a frame.
#pragma once
#include <cstdint>
#include <vector>

namespace Engine {

struct PointerInput {
    enum class Kind { Down, Move, Up };
    enum class Source { Touch, Mouse, Pen };
    Kind kind = Kind::Down;
    Source source = Source::Touch;
    int64_t id = 0;          // finger id for touches; 0 for the mouse and the pen
    float x = 0, y = 0;      // window pixels, origin bottom-left
    bool synthetic = false;  // a mouse event SDL made up from a real touch
};

// The queue is the current runtime's: each runtime reads only the touches meant for it (the
// window's, a touch script's, the autoplay bot's). Without a runtime nothing is queued.
class PlatformEvents {
public:
    static void Push(const PointerInput& e);
    // The events since the last Clear, in arrival order.
    static const std::vector<PointerInput>& Pending();
    static void Clear();
};

}  // namespace Engine
