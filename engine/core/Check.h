// Checks for programmer errors (a null argument, a call out of order): a failed check logs
// its file, line, function and condition, and returns a safe value instead of going on.
//
//     DD_CHECK(target != nullptr, {});   // returns an empty handle
//     DD_CHECK(index < size(), nullptr);
//     DD_CHECK(runtime);                 // in a function returning void
//
// Bad data (files, saves, options) is reported with its file and field instead, never with this.
#pragma once
#include <string>
#include <typeinfo>

namespace Engine::detail {
[[gnu::cold]] void CheckFailed(const char* condition, const char* file, int line,
                               const char* function) noexcept;
// A class name without its namespace, for messages.
std::string TypeName(const std::type_info& type);
}  // namespace Engine::detail

#define DD_CHECK(condition, ...)                                                     \
    do {                                                                             \
        if (!(condition)) [[unlikely]] {                                             \
            ::Engine::detail::CheckFailed(#condition, __FILE__, __LINE__, __func__); \
            return __VA_ARGS__;                                                      \
        }                                                                            \
    } while (false)
