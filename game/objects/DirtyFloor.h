// An area of the level that the vacbot cleans; every payment it makes leaves on one stream.
#pragma once
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "game/objects/CleanRewardData.h"

namespace Dustdash {

class DirtyFloor : public Engine::Script {
public:
    Engine::Subject<CleanRewardData> onRewardEarned;

    // Makes the floor ready for cleaning; the level calls it once while it initialises.
    void Init();
    bool initialized() const { return _initialized; }

private:
    bool _initialized = false;
};

}  // namespace Dustdash
