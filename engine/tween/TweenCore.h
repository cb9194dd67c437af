// The shared state of one running tween or sequence. Handles (Tween, Sequence) point at it
// weakly; the tween manager owns it while it runs, so a handle outliving its tween is safe.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace Engine {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Advances by dt seconds of game time (the manager, or the sequence that owns it).
    virtual void Step(double dt);
    // Jumps to the end value and completes (Kill with completion).
    virtual void GotoEnd();
    // Total length in seconds, delay included.
    virtual double Duration() const { return delay + duration; }

    virtual void Kill(bool complete);
    bool finished() const { return _killed || _complete; }
    bool complete() const { return _complete; }
    bool playing() const { return !finished() && !paused; }
    // Stops quietly once the target object is destroyed.
    bool TargetLost() const { return _target && !_target->alive; }
    void SetTarget(const Object* target) {
        _target = target ? target->ControlBlock() : nullptr;
        _targetObject = target;
    }
    // The target while it lives (the error boundary names it when a callback throws).
    const Object* target() const { return _target && _target->alive ? _targetObject : nullptr; }

    double elapsed = 0;  // delay included
    float duration = 0;
    float delay = 0;
    Ease ease = Easing::kDefault;
    bool paused = false;
    bool inSequence = false;  // driven by its sequence, not by the manager
    unsigned long long createdFrame = 0;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

protected:
    // Reads the start values; runs once, when the tween's delay has passed.
    virtual void Startup() {}
    // Sets the value at eased progress k.
    virtual void Apply(float /*k*/) {}
    // Sets the exact end value.
    virtual void ApplyEnd() {}
    void Finish();
    bool _started = false;
    bool _killed = false;
    bool _complete = false;

private:
    std::shared_ptr<detail::ObjectControl> _target;
    const Object* _targetObject = nullptr;
};

}  // namespace Engine
