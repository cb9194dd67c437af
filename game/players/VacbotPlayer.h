// The robot vacuum of the second half of a level: its power comes from the model.
#pragma once
#include "engine/reactive/Subscription.h"
#include "game/flow/VacbotModel.h"
#include "game/players/Player.h"

namespace Dustdash {

class VacbotPlayer : public Player {
public:
    void Init(Level& level) override;
    // Follows the model's power from now on; the current value arrives at once.
    void Bind(VacbotModel& model);

    VacbotModel* Model() const { return _model; }
    int MaxPower() const { return _maxPower; }
    int DisplayedPower() const { return _displayedPower; }

protected:
    void OnDestroy() override { _powerSubscription.Dispose(); }

private:
    void UpdateDisplay(int powerLevel) { _displayedPower = powerLevel; }

    VacbotModel* _model = nullptr;  // owned by the game model, which outlives the level
    Engine::Subscription _powerSubscription;
    int _maxPower = 500;
    int _displayedPower = 0;
};

}  // namespace Dustdash
