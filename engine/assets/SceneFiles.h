// The build settings asset ("BuildSettings": {"scenes": ["Scenes/Main", ...]}, build index =
// position) and the scene builders it registers with the SceneManager.
#pragma once
#include <string>
#include <vector>

namespace Engine {

class SceneFiles {
public:
    // Registers one build entry per listed scene; each builds its scene from its file when
    // loaded. False (after logged errors) when the settings can't be read.
    static bool RegisterBuildSettings(const std::string& settingsPath = "BuildSettings");
    // The scene paths of a build settings asset, in build order.
    static bool ReadBuildSettings(const std::string& settingsPath, std::vector<std::string>& scenes,
                                  std::string& error);
    // Builds a scene file's objects as scene roots.
    static bool BuildScene(const std::string& scenePath);
};

}  // namespace Engine
