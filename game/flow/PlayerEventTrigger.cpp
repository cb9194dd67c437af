// Reporting players that enter the volume.
#include "game/flow/PlayerEventTrigger.h"

namespace Dustdash::EventTrigger {

DD_COMPONENT(PlayerEventTrigger) {}

}  // namespace Dustdash::EventTrigger
