// The one boundary between the engine and game code. Every call into game code (lifecycle
// calls, stream emissions, contact messages, routine steps, tween and UI callbacks) goes
// through Guard: an exception that escapes is logged once, naming the component, its object
// and the callback; a script that threw is disabled; the caller goes on with its frame.
//
//     Guard(script, "Update", [&] { script->Update(); });
//
// The happy path costs nothing: no allocation, no copy, a zero-cost try block.
#pragma once
#include <utility>

namespace Engine {

class Object;

namespace detail {
// Called from inside the catch block; logs the exception in flight and disables the script
// that owns the callback. Defined with the object model (engine/core/ErrorBoundary.cpp).
[[gnu::cold]] void ReportEscapedException(const Object* owner, const char* callback) noexcept;
}  // namespace detail

// Runs `f`; false when an exception escaped it (and was reported). `owner` is the object
// whose code `f` runs (null when unknown); `callback` a static name for the log.
template <class F>
bool Guard(const Object* owner, const char* callback, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        detail::ReportEscapedException(owner, callback);
        return false;
    }
}

}  // namespace Engine
