// The pool of batteries by type, a scene-wide service.
#pragma once
#include "engine/core/Script.h"

namespace Dustdash {

class BatteryFactory : public Engine::Script {};

}  // namespace Dustdash
