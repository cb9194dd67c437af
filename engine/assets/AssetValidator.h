// Checks every scene and template under the resources root, and the build settings: each
// error is logged once, naming its file and JSON path.
#pragma once

namespace Engine {

class AssetValidator {
public:
    // The number of errors found (0: every file is sound). Needs no running engine.
    static int Run();
    // A check beyond the files' own shape (the game's levels), run by Run() after the files;
    // it logs each problem as an error and returns their number.
    static void AddCheck(int (*check)());
};

}  // namespace Engine
