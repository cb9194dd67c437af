// An enemy standing on a floor; it watches the vacbot's power to know whether it can be
// swallowed.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subscription.h"
#include "game/flow/VacbotModel.h"

namespace Dustdash {

class Enemy : public Engine::Script {
public:
    // Follows `model`'s power from now on (the current value arrives at once).
    void Bind(VacbotModel& model);

    int Power() const { return _power; }
    // Whether the vacbot's power, as last seen, is enough to swallow this enemy.
    bool Weaker() const { return _vacbotPower >= _power; }

protected:
    void OnDestroy() override { _labelSubscription.Dispose(); }

private:
    int _power = 0;
    int _vacbotPower = 0;
    Engine::Subscription _labelSubscription;
    DD_FIELDS(Enemy)
};

}  // namespace Dustdash
