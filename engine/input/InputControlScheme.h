// A control scheme of an input-action asset: a named binding group and the devices it needs.
#pragma once
#include <string>
#include <vector>

namespace Engine {

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<std::string> devices;  // device paths such as "<Touchscreen>"
};

}  // namespace Engine
