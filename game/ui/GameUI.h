// The HUD: level number, money counter, power gauge, reward popups and the banner.
#pragma once
#include "engine/core/Script.h"

namespace Dustdash {

class GameUI : public Engine::Script {};

}  // namespace Dustdash
