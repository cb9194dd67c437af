// Registration of the camera manager.
#include "game/flow/GameCameraManager.h"

#include "engine/assets/Reflection.h"

namespace Dustdash {

DD_COMPONENT(GameCameraManager) {}

}  // namespace Dustdash
