// Plays a touch script: each frame, before the input update, pushes the events that are due
// into the platform's event queue, as the platform would deliver real touches.
#pragma once
#include <cstddef>

#include "engine/input/InputScript.h"

namespace Engine {

class InputScriptPlayer {
public:
    // Where the player runs within Phase::Input: after the platform's pump, before the
    // input update.
    static constexpr int kOrder = 50;

    // Starts playing on the current runtime; times count from the next frame. Replaces a
    // script already playing.
    static void Play(InputScript script);
    static void Stop();
    static bool isPlaying() { return s_playing; }
    // Events not yet pushed.
    static size_t remaining() { return s_playing ? s_script.events().size() - s_next : 0; }

private:
    static void Update();
    static void Shutdown();

    static inline InputScript s_script;
    static inline size_t s_next = 0;
    static inline bool s_playing = false;
    static inline bool s_started = false;  // the first frame has fixed the time origin
    static inline double s_origin = 0;
    static inline int s_hook = 0, s_shutdownHook = 0;
};

}  // namespace Engine
