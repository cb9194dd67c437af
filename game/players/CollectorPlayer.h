// The runner of the first half of a level, which gathers batteries into a ring.
#pragma once
#include "game/players/Player.h"

namespace Dustdash {

class CollectorPlayer : public Player {};

}  // namespace Dustdash
