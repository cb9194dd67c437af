// One binding of an input-action asset as it stands in the file, and its use as a mask:
// a mask matches the bindings that agree with every member the mask sets.
#pragma once
#include <string>

namespace Engine {

struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;  // control schemes, separated by ';'
    std::string action;  // the action's name or id
    bool isComposite = false;
    bool isPartOfComposite = false;

    // Members left empty in the mask match anything; groups match when the binding is in
    // one of the mask's groups.
    bool Matches(const InputBinding& mask) const;
};

}  // namespace Engine
