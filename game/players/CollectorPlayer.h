// The runner of the first half of a level, which gathers batteries into a ring.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/players/Player.h"

namespace Dustdash {

class BatteryFactory;

class CollectorPlayer : public Player {
public:
    // Enters the idle state through the base, then finds the battery pool.
    void Init(Level& level) override;

    BatteryFactory* batteryFactory() const { return _batteryFactory.get(); }

private:
    Engine::Ref<BatteryFactory> _batteryFactory;

    DD_FIELDS(CollectorPlayer)
};

}  // namespace Dustdash
