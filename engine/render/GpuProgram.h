// Compiling and linking a GL program from its two stages, for every renderer of the engine.
#pragma once
#include <string>

namespace Engine {

class GpuProgram {
public:
    // The linked program's GL name, or 0 with the compiler's or linker's message in `error`
    // (naming `label` and the stage). Needs a current GL context.
    static unsigned Build(const std::string& vertex, const std::string& fragment,
                          const std::string& label, std::string& error);
};

}  // namespace Engine
