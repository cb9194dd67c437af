// Checks every scene and template under the resources root, the build settings and the
// resources that other code registers a check for: each error is logged once, naming its
// file and JSON path.
#pragma once
#include <functional>

namespace Engine {

class AssetValidator {
public:
    // The number of errors found (0: every file is sound). Needs no running engine: without
    // one it reads the files into a headless runtime of its own.
    // `addedChecks` false checks only scenes, templates and build settings (a resources
    // root that is not the game's).
    static int Run(bool addedChecks = true);

    // A resource that is not a scene or template (a data asset, an input map) is checked by
    // the code that loads it: `check` loads it as the game would and logs each error it
    // finds. Checks run in the order added, after the scenes and templates.
    static bool AddCheck(std::function<void()> check);
};

}  // namespace Engine
