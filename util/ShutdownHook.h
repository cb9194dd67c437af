// For what a static keeps as long as the engine runs (the saved record, the settings, an
// asset): it goes when the engine shuts down, so a new engine (a test) starts afresh. One hook
// per engine, however often the static is filled again meanwhile.
#pragma once
#include "engine/core/Runtime.h"

namespace Dustdash::Util {

// `hooked` is the caller's own flag, false until the hook is in; `reset` empties the static.
inline void ResetAtShutdown(bool& hooked, void (*reset)()) {
    if (hooked) return;
    if (Engine::Runtime* runtime = Engine::Runtime::Get()) {
        hooked = true;
        runtime->AddHook(Engine::Phase::Shutdown, 0, [&hooked, reset] {
            hooked = false;
            reset();
        });
    }
}

}  // namespace Dustdash::Util
