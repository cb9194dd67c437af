// The vacbot's power for one level's play.
#pragma once
#include "engine/reactive/ReactiveProperty.h"

namespace Dustdash {

class VacbotModel {
public:
    explicit VacbotModel(int startingPowerLevel);

    Engine::IReadOnlyReactiveProperty<int>& PowerLevel() { return _powerLevel; }

    // No upper bound: only the vacbot's display caps at the level's maximum.
    void AddPower(int value);
    // Never below zero for a non-negative damage.
    void TakeDamage(int value);

private:
    Engine::ReactiveProperty<int> _powerLevel;
};

}  // namespace Dustdash
