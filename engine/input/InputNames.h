// Name and id matching shared by the input-action lookups: names ignore case, ids may
// come with or without braces.
#pragma once
#include <string_view>

namespace Engine {

class InputNames {
public:
    static bool EqualNoCase(std::string_view a, std::string_view b);
    static bool Matches(std::string_view name, std::string_view id, std::string_view nameOrId);
};

}  // namespace Engine
