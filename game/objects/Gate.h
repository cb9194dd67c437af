// A gate across the runner's track: the first time the runner itself passes through, the gate
// acts on its ring of batteries; after that, and for anything else, it does nothing.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"

namespace Engine {
class Collider;
}

namespace Dustdash {

class CollectorPlayer;

class Gate : public Engine::Script {
public:
    // The runner has passed through and the gate has acted (once per gate).
    Engine::Subject<Engine::Unit> onPassed;

    void OnTriggerEnter(Engine::Collider& other) override;
    bool hasActivated() const { return _hasActivated; }

protected:
    // Called once, with the runner that entered.
    virtual void OnPlayerEnter(CollectorPlayer& player) = 0;

private:
    bool _hasActivated = false;
};

}  // namespace Dustdash
