// Owns the phases of a level: the machine of the game states, the holder of the current
// level, the camera manager, the HUD and the game model, and the host of the states'
// routines.
#pragma once
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "game/model/GameModel.h"
#include "util/pattern/IStateMachine.h"

namespace Dustdash {

class Level;
class GameCameraManager;
class GameUI;

class GameManager : public Engine::Script, public Util::Pattern::IStateMachine<GameManager> {
public:
    GameManager();
    ~GameManager() override;

    // Every state as it is entered (after the one before has exited, before its own entry
    // work), in the order the game goes through them.
    Engine::Subject<Util::Pattern::IState<GameManager>*> onStateEntered;

    Level* CurrentLevel() const { return _currentLevel.get(); }
    GameCameraManager* CameraManager() const { return _cameraManager.get(); }
    GameUI* UI() const { return _ui.get(); }
    GameModel* Model() const { return _model.get(); }
    void SetModel(std::unique_ptr<GameModel> model) { _model = std::move(model); }

    void SetState(std::shared_ptr<Util::Pattern::IState<GameManager>> newState) override;
    Util::Pattern::IState<GameManager>* CurrentState() const { return _currentState.get(); }

    // Instantiates the template at the origin under this object and makes its Level the
    // current level (null when the template cannot be built).
    void LoadLevel(const Engine::PrefabRef<Level>& level);

protected:
    void Start() override;

private:
    Engine::Ref<Level> _currentLevel;
    Engine::Ref<GameCameraManager> _cameraManager;
    Engine::Ref<GameUI> _ui;
    std::unique_ptr<GameModel> _model;
    std::shared_ptr<Util::Pattern::IState<GameManager>> _currentState;
};

}  // namespace Dustdash
