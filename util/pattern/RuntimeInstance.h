// The one T of the current engine runtime: made on first demand and kept for the runtime's
// life, scene loads included. What the game keeps "once per process" (the saved record, the
// settings, the parameter asset) is kept once per runtime this way, so that runtimes side by
// side each have their own and a new runtime starts afresh.
#pragma once
#include <memory>

#include "engine/core/Check.h"
#include "engine/core/Runtime.h"

namespace Dustdash::Util::Pattern {

// `make` returns a std::unique_ptr<T>. Outside any runtime (a programmer error, logged) the
// caller gets a T made for that call alone.
template <class T, class Make>
T& RuntimeInstance(Make&& make) {
    if (Engine::Runtime* runtime = Engine::Runtime::Get()) {
        std::unique_ptr<T>& slot = runtime->Slot<T>();
        if (!slot) slot = make();
        return *slot;
    }
    Engine::detail::CheckFailed("Engine::Runtime::Get()", __FILE__, __LINE__, __func__);
    thread_local std::unique_ptr<T> unowned;
    unowned = make();
    return *unowned;
}

// The current runtime's T if it has been made; null otherwise.
template <class T>
T* ExistingRuntimeInstance() {
    return Engine::Runtime::CurrentSlot<T>();
}

// Drops the current runtime's T: the next demand makes it again.
template <class T>
void ForgetRuntimeInstance() {
    if (Engine::Runtime* runtime = Engine::Runtime::Get()) runtime->Slot<T>().reset();
}

}  // namespace Dustdash::Util::Pattern
