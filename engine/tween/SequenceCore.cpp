// Sequence playback: callbacks fire when the playhead reaches them, tweens follow it.
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace Engine {
namespace {
// Frame times are floats; a callback due at 0.2 s must not slip a frame over rounding.
constexpr double kEpsilon = 1e-6;
}  // namespace

void SequenceCore::AppendCallback(std::function<void()> callback) {
    if (!callback) return;
    _items.push_back({_length, std::move(callback), nullptr});
}

void SequenceCore::AppendInterval(float seconds) {
    if (seconds > 0.f) _length += seconds;
}

// The flag makes the manager stop stepping the tween. Its duration, delay included, is read once
// here to place whatever is appended next, so set the delay before appending.
void SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    if (!tween || tween->finished()) return;
    tween->inSequence = true;
    const double at = _length;
    _length += tween->Duration();
    _items.push_back({at, nullptr, std::move(tween)});
}

// Items lie in ascending start time, so the first one not yet due ends the pass. A long frame may
// run several items in one call.
bool SequenceCore::RunUntil(double t) {
    for (size_t i = _firstPending; i < _items.size(); ++i) {
        Item& item = _items[i];
        if (item.done) continue;
        if (item.at > t + kEpsilon) break;
        if (item.callback) {
            // Marked done before the call: a callback that completes the sequence re-enters this
            // loop and must not fire again.
            item.done = true;
            auto callback = std::move(item.callback);
            callback();
        } else if (item.tween) {
            TweenCore& tw = *item.tween;
            // Step takes a difference, not a position. For an item at 1.0 with t = 1.3 and 0.2
            // already played, it gets 0.1.
            const double local = std::min(t - item.at, tw.Duration());
            if (local + kEpsilon >= tw.Duration())
                tw.GotoEnd();
            else
                tw.Step(local - tw.elapsed);
            item.done = tw.finished();
        }
        // A callback or tween may have killed the sequence; the remaining items must then not run.
        if (_killed) return false;
        if (i == _firstPending && item.done) ++_firstPending;
    }
    return true;
}

void SequenceCore::Step(double dt) {
    if (finished()) return;
    if (TargetLost()) {
        _killed = true;
        return;
    }
    elapsed += dt;
    if (elapsed + kEpsilon < delay) return;
    _started = true;
    if (!RunUntil(elapsed - delay)) return;
    if (onUpdate) onUpdate();
    if (_killed) return;
    // Both tests are needed: the length keeps a trailing interval playing after the last item is
    // done.
    if (elapsed - delay + kEpsilon >= _length && _firstPending >= _items.size()) Finish();
}

void SequenceCore::GotoEnd() {
    if (finished()) return;
    if (TargetLost()) {
        Kill(false);
        return;
    }
    _started = true;
    elapsed = Duration();
    // Runs everything still pending at once, skipped callbacks included, before completing.
    if (!RunUntil(_length)) return;
    if (onUpdate) onUpdate();
    if (!_killed) Finish();
}

void SequenceCore::Kill(bool complete) {
    if (finished()) return;
    if (complete) {
        GotoEnd();
        return;
    }
    // The base call marks the sequence killed and drops its callbacks.
    TweenCore::Kill(false);
    // Tweens inside stop where they are, with the sequence.
    for (Item& item : _items)
        if (item.tween && !item.done) item.tween->Kill(false);
}

}  // namespace Engine
