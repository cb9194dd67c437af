// The build settings: any text is a list of scene paths that the resource layer accepts, or an
// error that says why; registering them and loading the first scene fails with a line, never
// worse.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "PrefabFuzz.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"

DD_FUZZ_TARGET(BuildSettings) {
    Fuzz::ScratchAssets assets;
    assets.Write("BuildSettings.json", input);
    std::vector<std::string> scenes;
    std::string error;
    if (!Engine::SceneFiles::ReadBuildSettings("BuildSettings", scenes, error)) {
        if (error.empty()) std::abort();
        return;
    }
    for (const std::string& scene : scenes) {
        std::string why;
        if (!Engine::Resources::CheckPath(scene, why)) std::abort();
    }
    Fuzz::HeadlessEngine engine;
    if (!Engine::SceneFiles::RegisterBuildSettings("BuildSettings")) std::abort();
    if (!scenes.empty()) engine.runtime.LoadSceneNow(0);
}
