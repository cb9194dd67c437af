// Plays a touch script: each frame, before the input update, pushes the events that are due
// into the platform's event queue, as the platform would deliver real touches. Each runtime
// plays its own script.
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
    static bool isPlaying();
    // Events not yet pushed.
    static size_t remaining();

    // What one runtime plays.
    struct State;
};

}  // namespace Engine
