// What a pooled scene object promises its pool: to say when it may be handed out again. The
// object alone decides when that changes; the pool only reads it.
#pragma once
#include "engine/core/Script.h"

namespace Dustdash::Util::Pattern {

class FactoryObject : public Engine::Script {
public:
    // True while the object may be handed out again.
    virtual bool IsIdle() const = 0;

protected:
    virtual void SetIsIdle(bool idle) = 0;
};

}  // namespace Dustdash::Util::Pattern
