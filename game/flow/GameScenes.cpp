// Building the game's scene from its file.
#include "game/flow/GameScenes.h"

#include <memory>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace Dustdash {

namespace {
bool s_lastBuildOk = false;
}

void GameScenes::Register() {
    Engine::SceneManager::SetBuildEntry(kGameScene, "Game", [] {
        // Cached after the first load: a reload rebuilds from the parsed file.
        auto scene = Engine::Resources::Load<Engine::Prefab>(kGameScenePath);
        s_lastBuildOk = scene && scene->Build(nullptr, nullptr, nullptr, nullptr);
        return s_lastBuildOk;
    });
}

bool GameScenes::LoadFirst() {
    Register();
    s_lastBuildOk = false;
    return Engine::Runtime::Get()->LoadSceneNow(kGameScene) && s_lastBuildOk;
}

}  // namespace Dustdash
