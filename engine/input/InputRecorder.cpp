// Touch recording from the touchscreen's accepted events.
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"

namespace Engine {

// Keeps one recording per runtime: the script, its path, the hook and the time origin. Start tests
// the file, resets this state and hooks Update into the input phase; Update then appends the
// touchscreen's accepted events frame by frame. Stop removes the hook and saves, and the shutdown
// hook saves a recording that was not stopped.
struct InputRecorder::State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        // A recording still running when the runtime ends is written then.
        runtime.AddHook(Phase::Shutdown, 0, [this] {
            if (!recording) return;
            recording = false;
            std::string error;
            if (!script.Save(path, error)) Log::Error("Input recording: {}", error);
        });
    }
    InputScript script;
    std::string path;
    bool recording = false;
    bool started = false;
    double origin = 0;
    Runtime::HookId hook = 0;

    void Update();
};

bool InputRecorder::Start(const std::string& path, std::string& error) {
    Runtime* runtime = Runtime::Get();
    if (!runtime) {
        error = "input recording needs a running engine";
        return false;
    }
    // A recording already running is written out first; a failure to write it does not keep the
    // new one from starting.
    std::string ignored;
    Stop(ignored);
    // Fail now rather than after a whole play.
    if (!InputScript().Save(path, error)) return false;
    InputSystem::Install();
    State& st = runtime->System<State>();
    st.script.Clear();
    st.path = path;
    st.recording = true;
    st.started = false;
    st.hook = runtime->AddHook(Phase::Input, kOrder, [] {
        if (State* recorder = Runtime::FindCurrentSystem<State>()) recorder->Update();
    });
    return true;
}

bool InputRecorder::Stop(std::string& error) {
    State* st = Runtime::FindCurrentSystem<State>();
    if (!st || !st->recording) return true;
    Runtime::Get()->RemoveHook(st->hook);
    // Cleared before saving, so a failed save still ends the recording and shutdown does not write
    // it again. The script itself stays readable until the next Start.
    st->recording = false;
    return st->script.Save(st->path, error);
}

bool InputRecorder::isRecording() {
    const State* st = Runtime::FindCurrentSystem<State>();
    return st && st->recording;
}

const InputScript& InputRecorder::script() {
    static const InputScript none;
    const State* st = Runtime::FindCurrentSystem<State>();
    return st ? st->script : none;
}

void InputRecorder::State::Update() {
    // The first update fixes the origin: if it runs at game time 12.5, an event at 12.75 is
    // recorded as 0.25.
    if (!started) {
        origin = Time::timeAsDouble();
        started = true;
    }
    const double t = Time::timeAsDouble() - origin;
    for (const PointerInput& p : Touchscreen::current()->acceptedEvents()) {
        // The finger keeps its default of 0, so all recorded events belong to one finger.
        InputScript::Event e;
        e.t = t;
        e.kind = p.kind;
        e.x = p.x;
        e.y = p.y;
        script.Add(e);
    }
}

}  // namespace Engine
