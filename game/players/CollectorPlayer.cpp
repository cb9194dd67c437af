// The collector's set-up.
#include "game/players/CollectorPlayer.h"

#include "game/flow/ServiceLocator.h"
#include "game/objects/BatteryFactory.h"

namespace Dustdash {

void CollectorPlayer::Init(Level& level) {
    Player::Init(level);
    _batteryFactory = Util::Pattern::ServiceLocator::Resolve<BatteryFactory>();
}

DD_COMPONENT(CollectorPlayer) {
    f.Base<Player>();
}

}  // namespace Dustdash
