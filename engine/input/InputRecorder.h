// Records the primary touch of live play as a touch script, written to a file when
// recording stops or the engine shuts down, so that any play can be replayed.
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
    static bool isRecording() { return s_recording; }
    static const InputScript& script() { return s_script; }

private:
    static void Update();
    static void Shutdown();

    static inline InputScript s_script;
    static inline std::string s_path;
    static inline bool s_recording = false;
    static inline bool s_started = false;
    static inline double s_origin = 0;
    static inline int s_hook = 0, s_shutdownHook = 0;
};

}  // namespace Engine
