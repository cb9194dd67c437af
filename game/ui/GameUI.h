// The HUD: level number, money counter, power gauge, reward popups and the banner.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Dustdash {

class GameModel;
class Level;

class GameUI : public Engine::Script {
public:
    // Binds the HUD to this scene's model and level.
    void Initialize(GameModel& model, Level& level) {
        _model = &model;
        _level = &level;
    }
    GameModel* model() const { return _model; }
    Level* level() const { return _level; }
    // The vacbot's power gauge: hidden through the run, shown from the battery transfer on.
    Engine::Component* PowerGauge() const { return _powerGauge.get(); }
    void SetPowerGauge(Engine::Component* gauge) { _powerGauge = gauge; }

private:
    Engine::Ref<Engine::Component> _powerGauge;
    // Both belong to the same scene as the HUD and go with it.
    GameModel* _model = nullptr;
    Level* _level = nullptr;
};

}  // namespace Dustdash
