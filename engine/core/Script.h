// Base of the game's components: per-frame calls, physics messages and routines.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Engine {

class Collider;
struct Collision;

class Script : public Component {
public:
    // Starts a routine on this script; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

protected:
    friend class Runtime;
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

public:
    // Physics messages (sent by the physics world after each step).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    bool _started = false;
    bool _startPending = false;
    int _updateSlot = -1;
};

}  // namespace Engine
