// Touch recording from the touchscreen's accepted events.
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"

namespace Engine {

bool InputRecorder::Start(const std::string& path, std::string& error) {
    Runtime* runtime = Runtime::Get();
    if (!runtime) {
        error = "input recording needs a running engine";
        return false;
    }
    std::string ignored;
    if (s_recording) Stop(ignored);
    // Fail now rather than after a whole play.
    if (!InputScript().Save(path, error)) return false;
    InputSystem::Install();
    s_script.Clear();
    s_path = path;
    s_recording = true;
    s_started = false;
    s_hook = runtime->AddHook(Phase::Input, kOrder, &InputRecorder::Update);
    s_shutdownHook = runtime->AddHook(Phase::Shutdown, 0, &InputRecorder::Shutdown);
    return true;
}

bool InputRecorder::Stop(std::string& error) {
    if (!s_recording) return true;
    if (Runtime* runtime = Runtime::Get()) {
        runtime->RemoveHook(s_hook);
        runtime->RemoveHook(s_shutdownHook);
    }
    s_recording = false;
    return s_script.Save(s_path, error);
}

void InputRecorder::Update() {
    if (!s_started) {
        s_origin = Time::timeAsDouble();
        s_started = true;
    }
    const double t = Time::timeAsDouble() - s_origin;
    for (const PointerInput& p : Touchscreen::current()->acceptedEvents()) {
        InputScript::Event e;
        e.t = t;
        e.kind = p.kind;
        e.x = p.x;
        e.y = p.y;
        s_script.Add(e);
    }
}

void InputRecorder::Shutdown() {
    s_recording = false;  // the runtime's hooks die with it
    std::string error;
    if (!s_script.Save(s_path, error)) Log::Error("Input recording: {}", error);
}

}  // namespace Engine
