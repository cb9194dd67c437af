// Progress of a timed tween: delay, start-up, eased updates, exact end and completion.
#include "engine/tween/TweenCore.h"

namespace Engine {

void TweenCore::Step(double dt) {
    if (finished()) return;
    if (TargetLost()) {
        _killed = true;
        return;
    }
    elapsed += dt;
    if (elapsed < delay) return;
    if (!_started) {
        _started = true;
        Startup();
    }
    const double local = elapsed - delay;
    if (duration <= 0.f || local >= duration) {
        ApplyEnd();
        if (onUpdate) onUpdate();
        // The update may have destroyed the target: then it completes as quietly as it stops.
        if (!_killed && !TargetLost()) Finish();
        return;
    }
    Apply(Easing::Evaluate(ease, static_cast<float>(local / duration)));
    if (onUpdate) onUpdate();
}

void TweenCore::GotoEnd() {
    if (finished()) return;
    if (TargetLost()) {
        _killed = true;
        return;
    }
    if (!_started) {
        _started = true;
        Startup();
    }
    elapsed = Duration();
    ApplyEnd();
    if (onUpdate) onUpdate();
    if (!_killed && !TargetLost()) Finish();
}

void TweenCore::Finish() {
    _complete = true;
    // Moved out first: the callback may drop the last handle, or start a new tween.
    auto callback = std::move(onComplete);
    onComplete = nullptr;
    onUpdate = nullptr;
    if (callback) callback();
}

void TweenCore::Kill(bool complete) {
    if (finished()) return;
    if (complete) {
        GotoEnd();
        return;
    }
    _killed = true;
    onUpdate = nullptr;
    onComplete = nullptr;
}

}  // namespace Engine
