// The pool of batteries by kind, a scene-wide service: the runner's addition gates take
// batteries from it, and every battery that leaves the ring comes back to it by going idle.
#pragma once
#include <vector>

#include "engine/assets/Reflection.h"
#include "game/objects/Battery.h"
#include "game/objects/BatteryDictionary.h"
#include "game/objects/BatteryType.h"
#include "util/GameObjectFactory.h"

namespace Dustdash {

class BatteryFactory : public Util::Pattern::GameObjectFactory<Battery> {
public:
    using GameObjectFactory::GetIdleObject;
    // An idle or new battery of the first table entry of that kind; null when the table has no
    // such entry or the entry no template (the pool is not touched then).
    Battery* GetIdleObject(BatteryType type);

    std::vector<BatteryDictionary> _batteryDictionary;

private:
    DD_FIELDS(BatteryFactory)
};

}  // namespace Dustdash
