// The one boundary between the engine and game code. Every call into game code (lifecycle
// calls, stream emissions, contact messages, routine steps, tween, input and UI callbacks)
// goes through Guard: an exception that escapes is reported once, the caller goes on with its
// frame.
//
//     Guard(script, "Update", [&] { script->Update(); });
//
// The happy path costs nothing: no allocation, no copy, a zero-cost try block.
//
// The boundary stands here, below every layer that calls game code, and needs nothing above
// it. What a report about an engine object reads like, and what becomes of the object (a
// script that threw is disabled), is the object model's to say: it sets the reporter once
// (engine/core/ExceptionReport.cpp). Without one, the line goes to stderr.
#pragma once
#include <string_view>
#include <utility>

namespace Engine {

class Object;

// Reports an exception with message `what` that escaped `callback` (a static name for the
// log), run for `owner` (null when unknown).
using ExceptionReporter = void (*)(const Object* owner, const char* callback,
                                   std::string_view what) noexcept;
// Null returns to the plain line on stderr.
void SetExceptionReporter(ExceptionReporter reporter) noexcept;

namespace detail {
// Called from inside a catch block: reads the exception in flight and reports it.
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
