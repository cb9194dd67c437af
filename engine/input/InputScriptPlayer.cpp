// Scripted touches pushed into the platform queue at their time.
#include "engine/input/InputScriptPlayer.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace Engine {

namespace {
// Recorded times are rounded to 0.1 ms; an event is due when the frame is that close.
constexpr double kTolerance = 1e-4;
}  // namespace

void InputScriptPlayer::Play(InputScript script) {
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    Stop();
    InputSystem::Install();
    s_script = std::move(script);
    s_next = 0;
    s_playing = true;
    s_started = false;
    s_hook = runtime->AddHook(Phase::Input, kOrder, &InputScriptPlayer::Update);
    s_shutdownHook = runtime->AddHook(Phase::Shutdown, 0, &InputScriptPlayer::Shutdown);
}

void InputScriptPlayer::Stop() {
    if (!s_playing) return;
    if (Runtime* runtime = Runtime::Get()) {
        runtime->RemoveHook(s_hook);
        runtime->RemoveHook(s_shutdownHook);
    }
    s_playing = false;
    s_script.Clear();
    s_next = 0;
}

void InputScriptPlayer::Update() {
    if (!s_started) {
        s_origin = Time::timeAsDouble();
        s_started = true;
    }
    const double now = Time::timeAsDouble() - s_origin + kTolerance;
    const auto& events = s_script.events();
    for (; s_next < events.size() && events[s_next].t <= now; ++s_next) {
        const InputScript::Event& e = events[s_next];
        PointerInput p;
        p.kind = e.kind;
        p.source = PointerInput::Source::Touch;
        p.id = e.finger;
        p.x = e.x;
        p.y = e.y;
        PlatformEvents::Push(p);
    }
    if (s_next >= events.size()) Stop();
}

void InputScriptPlayer::Shutdown() {
    // The runtime's hooks die with it.
    s_playing = false;
    s_script.Clear();
    s_next = 0;
}

}  // namespace Engine
