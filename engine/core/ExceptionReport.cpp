// What the error boundary reports when game code throws: one log line with the component's
// type, its object and the callback, and a script that threw is disabled so that it does not
// throw again every frame. Set as the boundary's reporter when the process starts.
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

namespace {

void Report(const Object* owner, const char* callback, std::string_view what) noexcept {
    const auto* component = dynamic_cast<const Component*>(owner);
    // Only game code is switched off; an engine component stays, its callback is gone.
    auto* script = const_cast<Script*>(dynamic_cast<const Script*>(owner));
    if (component && component->gameObject()) {
        Log::Write(LogLevel::Exception,
                   fmt::format("{} on '{}' threw in {}: {}{}", detail::TypeName(typeid(*component)),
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

[[maybe_unused]] const bool installed = (SetExceptionReporter(&Report), true);

}  // namespace

}  // namespace Engine
