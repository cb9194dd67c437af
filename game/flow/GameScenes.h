// The game's scenes in the build list: build index 0 is the game's one scene, reloaded at
// the end of every level.
#pragma once

namespace Dustdash {

class GameScenes {
public:
    GameScenes() = delete;

    static constexpr int kGameScene = 0;
    static constexpr const char* kGameScenePath = "Scenes/Game";

    // Puts the game's scenes into the running engine's build list.
    static void Register();
    // Registers the scenes and loads the game's scene at once; false (after a logged error)
    // when it cannot be built.
    static bool LoadFirst();
};

}  // namespace Dustdash
