// The touch input map: any text is the game's map or an error.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "game/input/GameInputAction.h"

DD_FUZZ_TARGET(InputMap) {
    std::string error;
    auto map = Dustdash::Input::GameInputAction::FromJson(input, error);
    if (!map && error.empty()) std::abort();
}
