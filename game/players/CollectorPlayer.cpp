// Registration of the collector.
#include "game/players/CollectorPlayer.h"

namespace Dustdash {

DD_COMPONENT(CollectorPlayer) {
    f.Base<Player>();
}

}  // namespace Dustdash
