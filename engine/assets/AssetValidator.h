// Checks every scene and template under the resources root, and the build settings: each
// error is logged once, naming its file and JSON path.
#pragma once

namespace Engine {

class AssetValidator {
public:
    // The number of errors found (0: every file is sound). Needs no running engine.
    static int Run();
};

}  // namespace Engine
