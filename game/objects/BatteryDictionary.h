// One entry of the battery pool's table: the template the pool copies for a kind of battery.
#pragma once
#include "engine/assets/Reflection.h"
#include "game/objects/Battery.h"
#include "game/objects/BatteryType.h"

namespace Dustdash {

struct BatteryDictionary {
    BatteryType type = BatteryType::Small;
    Engine::PrefabRef<Battery> templateObject;
    DD_FIELDS(BatteryDictionary)
};

}  // namespace Dustdash
