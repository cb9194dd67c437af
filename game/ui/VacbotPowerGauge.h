// The vacbot's power, "{0} W", on a label that follows the robot across the screen.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/ui/GameTransformFollowUI.h"

namespace Engine {
class Text;
}

namespace Dustdash {
class GameModel;
}

namespace Dustdash::UI {

class VacbotPowerGauge : public Util::GameTransformFollowUI {
public:
    // Shows the power of the model's vacbot from now on, its current value at once.
    void Bind(GameModel& model);
    Engine::Text* label() const { return _powerLevelLabel.get(); }

private:
    void UpdatePowerLevel(int powerLevel);

    Engine::Ref<Engine::Text> _powerLevelLabel;

    DD_FIELDS(VacbotPowerGauge)
};

}  // namespace Dustdash::UI
