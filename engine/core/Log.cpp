#include "engine/core/Log.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Engine {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool g_verbose = true;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "log";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // A line goes on past an embedded NUL: it shows as "\0", so the text that a path or
    // name was refused for is not cut off where the reason lies.
    std::string escaped;
    if (message.find('\0') != std::string_view::npos) {
        escaped.reserve(message.size() + 8);
        for (char c : message) {
            if (c == '\0')
                escaped += "\\0";
            else
                escaped += c;
        }
        message = escaped;
    }
    auto& sink = CurrentSink();
    if (sink) {
        sink(level, message);
        return;
    }
    if (level == LogLevel::Info && !g_verbose) return;
#ifdef __EMSCRIPTEN__
    // The browser's console at the line's own level (the page keeps the last lines too);
    // stderr would make every line a warning.
    EM_ASM(
        {
            var text = UTF8ToString($1, $2);
            if (Module.dustdashLogLine)
                Module.dustdashLogLine($0, text);
            else
                ($0 == 0 ? console.info : $0 == 1 ? console.warn : console.error)(text);
        },
        static_cast<int>(level), message.data(), static_cast<int>(message.size()));
    return;
#endif
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
}

void Log::Exception(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception");
    }
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetVerbose(bool verbose) {
    g_verbose = verbose;
}

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : _lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : _lines) n += l.level == level ? 1 : 0;
    return n;
}

}  // namespace Engine
