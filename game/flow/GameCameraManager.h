// Chooses the active virtual camera by camera type; a scene-wide service.
#pragma once
#include "engine/core/Script.h"

namespace Dustdash {

class GameCameraManager : public Engine::Script {};

}  // namespace Dustdash
