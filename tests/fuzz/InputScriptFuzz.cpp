// Touch scripts: any text is a script or an error, and a script written out reads back as
// the same script.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "engine/input/InputScript.h"

DD_FUZZ_TARGET(InputScript) {
    std::string error;
    auto script = Engine::InputScript::Parse(input, "fuzz.json", error);
    if (!script) {
        if (error.empty()) std::abort();
        return;
    }
    const std::string written = script->ToJson();
    auto again = Engine::InputScript::Parse(written, "written.json", error);
    if (!again || again->ToJson() != written) std::abort();
}
