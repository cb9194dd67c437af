// The game's scenes: build index 0 (the first entry of "BuildSettings") is the game's one
// scene, reloaded at the end of every level.
#pragma once

namespace Dustdash {

class GameScenes {
public:
    GameScenes() = delete;

    static constexpr int kGameScene = 0;

    // Puts the scenes of the build settings into the running engine's build list.
    static bool Register();
    // Registers the scenes and loads the game's scene at once; false (after a logged error)
    // when the settings cannot be read or the scene is missing.
    static bool LoadFirst();
};

}  // namespace Dustdash
