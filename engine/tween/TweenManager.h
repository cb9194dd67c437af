// Runs every tween of the current runtime once a frame, after Update, with scaled frame time.
#pragma once
#include <memory>
#include <vector>

namespace Engine {

class TweenCore;

class TweenManager {
public:
    // Where the tween update runs within Phase::PostUpdate.
    static constexpr int kUpdateOrder = 0;

    // Starts playing a new tween (hooks the manager into the runtime on first use).
    static void Add(std::shared_ptr<TweenCore> tween);
    // Tweens that have not finished yet.
    static int activeCount();
    // Stops every tween, completing them when asked.
    static void KillAll(bool complete = false);

    // The running tweens of one runtime (see RuntimeSystem).
    struct State;

private:
    static void Update(State& st);
};

}  // namespace Engine
