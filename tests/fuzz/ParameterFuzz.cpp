// The parameter asset: any text is an asset or an error; each of its levels, read when asked
// for, is a template or empty after a logged error.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "engine/core/Log.h"
#include "game/model/GameParameter.h"
#include "game/objects/Level.h"

DD_FUZZ_TARGET(Parameter) {
    std::string error;
    auto parameter = Dustdash::Data::GameParameter::FromJson(input, "fuzz.json", error);
    if (!parameter) {
        if (error.empty()) std::abort();
        return;
    }
    Engine::LogCapture log;
    int empty = 0;
    for (const auto& level : parameter->levels())
        if (!level) ++empty;
    if (empty > log.Count(Engine::LogLevel::Error)) std::abort();
}
