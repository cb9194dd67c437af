// Registration of the battery pool.
#include "game/objects/BatteryFactory.h"

#include "engine/assets/Reflection.h"

namespace Dustdash {

DD_COMPONENT(BatteryFactory) {}

}  // namespace Dustdash
