// Placed in the game's scene: makes the one sound manager of the process from its template and
// keeps it across scene loads, so music that plays goes on through a level's reload. After a
// reload it finds that manager and does nothing.
#pragma once
#include "engine/assets/PrefabRef.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"

namespace Bexlo {

class SoundManager;

class SoundManagerLauncher : public Engine::Script {
protected:
    // Before the scene's first frame, so that every Start finds the manager.
    void Awake() override;

private:
    Engine::PrefabRef<SoundManager> _template;

    DD_FIELDS(SoundManagerLauncher)
};

}  // namespace Bexlo
