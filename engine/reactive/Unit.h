// The value of a stream that carries no data.
#pragma once

namespace Engine {
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};
inline constexpr Unit unit{};
}  // namespace Engine
