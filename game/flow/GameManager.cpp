// The game manager's machine and level loading.
#include "game/flow/GameManager.h"

#include "game/flow/GameCameraManager.h"
#include "game/model/PlayLog.h"
#include "game/flow/InitializeGameState.h"
#include "game/objects/Level.h"
#include "util/pattern/ServiceLocator.h"
#include "game/ui/GameUI.h"

namespace Dustdash {

// Drives the game states one at a time, from the first one created in Start to each later one
// passed to SetState.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Start() {
    // Both services are resolved before the first state is entered, so its entry work can already
    // ask the manager for them.
    _cameraManager = Util::Pattern::ServiceLocator::Resolve<GameCameraManager>();
    _ui = Util::Pattern::ServiceLocator::Resolve<GameUI>();
    SetState(std::make_shared<State::InitializeGameState>(*this));
}

void GameManager::SetState(std::shared_ptr<Util::Pattern::IState<GameManager>> newState) {
    if (_currentState) _currentState->OnExitState();
    // The old state has exited by now and loses the manager's hold here; it lives on only if
    // something else, such as a running routine, shares it. Null leaves no current state.
    _currentState = newState;
    if (newState) {
        const Util::Pattern::IState<GameManager>& entered = *newState;
        PlayLog::RecordState(typeid(entered));
        onStateEntered.OnNext(newState.get());
        newState->OnEnterState();
    }
}

void GameManager::LoadLevel(const Engine::PrefabRef<Level>& level) {
    // Only the component of a level still present goes; the game loads one level a scene.
    if (Level* previous = _currentLevel.get()) Engine::Object::DestroyImmediate(previous);
    _currentLevel =
        Engine::Instantiate(level, Engine::Vector3{0.f}, Engine::Math::Identity, transform());
}

DD_COMPONENT(GameManager) {}

}  // namespace Dustdash
