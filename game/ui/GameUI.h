// The HUD: level number, money counter, power gauge, reward popups and the banner.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Script.h"

namespace Engine {
class Transform;
}

namespace Dustdash {

class GameModel;
class Level;

class GameUI : public Engine::Script {
public:
    // Binds the HUD to this scene's model and level: every payment of the level is credited to
    // the model's money.
    void Initialize(GameModel& model, Level& level);
    GameModel* model() const { return _model; }
    Level* level() const { return _level; }
    // The vacbot's power gauge: hidden through the run, shown from the battery transfer on.
    Engine::Component* PowerGauge() const { return _powerGauge.get(); }
    void SetPowerGauge(Engine::Component* gauge) { _powerGauge = gauge; }

    // Pops the level-complete banner in (a no-op wait of the same length without one).
    Engine::Routine LevelCompleteAnimation();

private:
    Engine::Ref<Engine::Component> _powerGauge;
    // Both belong to the same scene as the HUD and go with it.
    GameModel* _model = nullptr;
    Level* _level = nullptr;
    Engine::Ref<Engine::Transform> _levelCompleteLabel;
    float _levelCompleteDuration = 0.35f;
    DD_FIELDS(GameUI)
};

}  // namespace Dustdash
