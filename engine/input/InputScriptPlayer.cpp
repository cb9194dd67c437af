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

// The script one runtime plays and its progress: `next` is the index of the first event not yet
// pushed, and so also the number already pushed.
struct InputScriptPlayer::State : RuntimeSystem {
    explicit State(Runtime&) {}
    InputScript script;
    size_t next = 0;
    bool playing = false;
    bool started = false;  // the first frame has fixed the time origin
    double origin = 0;
    Runtime::HookId hook = 0;

    void Update();
};

void InputScriptPlayer::Play(InputScript script) {
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    // Removes the hook of a script still playing; otherwise two hooks would call Update in each
    // frame.
    Stop();
    InputSystem::Install();
    State& st = runtime->System<State>();
    st.script = std::move(script);
    st.next = 0;
    st.playing = true;
    st.started = false;
    st.hook = runtime->AddHook(Phase::Input, kOrder, [] {
        if (State* playing = Runtime::FindCurrentSystem<State>()) playing->Update();
    });
}

void InputScriptPlayer::Stop() {
    State* st = Runtime::FindCurrentSystem<State>();
    if (!st || !st->playing) return;
    Runtime::Get()->RemoveHook(st->hook);
    st->playing = false;
    st->script.Clear();
    st->next = 0;
}

bool InputScriptPlayer::isPlaying() {
    const State* st = Runtime::FindCurrentSystem<State>();
    return st && st->playing;
}

size_t InputScriptPlayer::remaining() {
    const State* st = Runtime::FindCurrentSystem<State>();
    return st && st->playing ? st->script.events().size() - st->next : 0;
}

void InputScriptPlayer::State::Update() {
    if (!started) {
        origin = Time::timeAsDouble();
        started = true;
    }
    // The tolerance makes up for rounding: an event at 0.016667 is written as 0.0167, and a frame
    // at 0.016667 reaches 0.016767, so it is still due in that frame.
    const double now = Time::timeAsDouble() - origin + kTolerance;
    const auto& events = script.events();
    // A long frame pushes all the events that fell due in it, in script order; the first later one
    // waits for a following frame.
    for (; next < events.size() && events[next].t <= now; ++next) {
        const InputScript::Event& e = events[next];
        PointerInput p;
        p.kind = e.kind;
        p.source = PointerInput::Source::Touch;
        p.id = e.finger;
        p.x = e.x;
        p.y = e.y;
        PlatformEvents::Push(p);
    }
    // This comes last because Stop empties the list `events` refers to. An empty script ends here
    // on its first update.
    if (next >= events.size()) InputScriptPlayer::Stop();
}

}  // namespace Engine
