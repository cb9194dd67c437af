// Records the primary touch of live play as a touch script, written to a file when
// recording stops or the runtime shuts down, so that any play can be replayed. Each runtime
// records its own.
#pragma once
#include <string>

#include "engine/input/InputScript.h"

namespace Engine {

class InputRecorder {
public:
    // Right after the input update (100), before the UI event system (200).
    static constexpr int kOrder = 150;

    // Starts recording on the current runtime; false with `error` set when the file cannot
    // be written. Times count from the next frame.
    static bool Start(const std::string& path, std::string& error);
    // Writes the file and stops; false with `error` set when writing failed.
    static bool Stop(std::string& error);
    static bool isRecording();
    // What has been recorded (empty when nothing is).
    static const InputScript& script();

    // What one runtime records.
    struct State;
};

}  // namespace Engine
