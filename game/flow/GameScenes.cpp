// The game's scenes come from the build settings asset.
#include "game/flow/GameScenes.h"

#include "engine/assets/SceneFiles.h"
#include "engine/core/Runtime.h"

namespace Dustdash {

bool GameScenes::Register() {
    return Engine::SceneFiles::RegisterBuildSettings();
}

bool GameScenes::LoadFirst() {
    return Register() && Engine::Runtime::Get()->LoadSceneNow(kGameScene);
}

}  // namespace Dustdash
