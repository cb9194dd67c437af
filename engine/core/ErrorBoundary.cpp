// What happens when game code throws: one log line with the script's type, its object and
// the callback, and the script is disabled so it does not throw again every frame.
#include "engine/reactive/ErrorBoundary.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"

namespace Engine {

namespace {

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

std::string detail::TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void detail::ReportEscapedException(const Object* owner, const char* callback) noexcept {
    const std::string what = InFlightMessage();
    const auto* component = dynamic_cast<const Component*>(owner);
    // Only game code is switched off; an engine component stays, its callback is gone.
    auto* script = const_cast<Script*>(dynamic_cast<const Script*>(owner));
    if (component && component->gameObject()) {
        Log::Write(LogLevel::Exception,
                   fmt::format("{} on '{}' threw in {}: {}{}", TypeName(typeid(*component)),
                               component->gameObject()->name(), callback, what,
                               script && script->IsAlive() && script->enabled()
                                   ? "; the component is disabled"
                                   : ""));
    } else if (owner) {
        Log::Write(LogLevel::Exception,
                   fmt::format("'{}' threw in {}: {}", owner->name(), callback, what));
    } else {
        Log::Write(LogLevel::Exception, fmt::format("{} threw: {}", callback, what));
    }
    if (script && script->IsAlive()) script->SetEnabled(false);
}

void detail::CheckFailed(const char* condition, const char* file, int line,
                         const char* function) noexcept {
    Log::Write(LogLevel::Error,
               fmt::format("{}:{}: {}: check failed: {}", file, line, function, condition));
}

}  // namespace Engine
