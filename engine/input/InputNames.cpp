// Input-action name matching.
#include "engine/input/InputNames.h"

namespace Engine {

// Compares text ignoring the case of ASCII letters only, and matches it against a name first and
// an id second.
bool InputNames::EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool InputNames::Matches(std::string_view name, std::string_view id, std::string_view nameOrId) {
    if (nameOrId.empty()) return false;
    if (EqualNoCase(name, nameOrId)) return true;
    // Braces are dropped only for the id comparison, so "{ab}" is compared with the id as "ab";
    // "{}" stays as it is.
    if (nameOrId.size() > 2 && nameOrId.front() == '{' && nameOrId.back() == '}')
        nameOrId = nameOrId.substr(1, nameOrId.size() - 2);
    return !id.empty() && EqualNoCase(id, nameOrId);
}

}  // namespace Engine
