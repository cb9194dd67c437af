// Registration of the HUD.
#include "game/ui/GameUI.h"

#include "engine/assets/Reflection.h"

namespace Dustdash {

DD_COMPONENT(GameUI) {}

}  // namespace Dustdash
