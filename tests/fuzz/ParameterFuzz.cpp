// The parameter asset: any text is an asset whose every level is a template, or an error.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "game/flow/GameParameter.h"
#include "game/flow/Level.h"

DD_FUZZ_TARGET(Parameter) {
    std::string error;
    auto parameter = Dustdash::Data::GameParameter::FromJson(input, "fuzz.json", error);
    if (!parameter) {
        if (error.empty()) std::abort();
        return;
    }
    for (const auto& level : parameter->levels())
        if (!level) std::abort();
}
