// Binding masks.
#include "engine/input/InputBinding.h"

#include <string_view>

#include "engine/input/InputNames.h"

namespace Engine {

namespace {

// True when one ';'-separated entry of `list` equals `item`.
bool ListHas(std::string_view list, std::string_view item) {
    while (!list.empty()) {
        const size_t cut = list.find(';');
        // Without a further ';' `cut` is npos and substr yields the whole rest, so the last entry
        // is compared too.
        if (InputNames::EqualNoCase(list.substr(0, cut), item)) return true;
        if (cut == std::string_view::npos) break;
        list.remove_prefix(cut + 1);
    }
    return false;
}

}  // namespace

bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.name.empty() && !InputNames::EqualNoCase(mask.name, name)) return false;
    // Ids are compared exactly, unlike the other members, so a difference in case is a mismatch.
    if (!mask.id.empty() && mask.id != id) return false;
    if (!mask.path.empty() && !InputNames::EqualNoCase(mask.path, path)) return false;
    if (!mask.action.empty() && !InputNames::EqualNoCase(mask.action, action)) return false;
    if (!mask.groups.empty()) {
        bool any = false;
        std::string_view groupsOfMask = mask.groups;
        // One shared group is enough: mask "Pen;Touch" against groups "Touch" misses on "Pen",
        // drops four characters and matches on "Touch". A binding without groups fails any mask
        // that sets them.
        while (!groupsOfMask.empty() && !any) {
            const size_t cut = groupsOfMask.find(';');
            any = ListHas(groups, groupsOfMask.substr(0, cut));
            if (cut == std::string_view::npos) break;
            groupsOfMask.remove_prefix(cut + 1);
        }
        if (!any) return false;
    }
    return true;
}

}  // namespace Engine
