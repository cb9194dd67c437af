// Reading the exception in flight and handing it to the reporter.
#include "engine/reactive/ErrorBoundary.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

namespace Engine {

namespace {

// Set once, by the object model as the process starts; read by every report.
std::atomic<ExceptionReporter> s_reporter{nullptr};

std::string InFlightMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

void SetExceptionReporter(ExceptionReporter reporter) noexcept {
    s_reporter.store(reporter);
}

void detail::ReportEscapedException(const Object* owner, const char* callback) noexcept {
    const std::string what = InFlightMessage();
    if (ExceptionReporter report = s_reporter.load()) {
        report(owner, callback, what);
        return;
    }
    std::fprintf(stderr, "[exception] %s threw: %s\n", callback, what.c_str());
}

}  // namespace Engine
