// The check macro's failure line, and class names for messages.
#include "engine/core/Check.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"

namespace Engine {

std::string detail::TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    // Keeps what follows the last "::", so Engine::AudioSource gives AudioSource. If demangling
    // fails, the raw type name is used instead.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void detail::CheckFailed(const char* condition, const char* file, int line,
                         const char* function) noexcept {
    Log::Write(LogLevel::Error,
               fmt::format("{}:{}: {}: check failed: {}", file, line, function, condition));
}

}  // namespace Engine
