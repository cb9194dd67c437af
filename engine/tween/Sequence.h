// A handle on a sequence: callbacks, intervals and tweens played one after another.
// Build it in the frame it is created; it starts playing at that frame's tween update.
#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

class SequenceCore;

class Sequence : public Tween {
public:
    Sequence() = default;
    // A new, empty sequence that plays at once.
    static Sequence Create();

    // At the current end of the sequence.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& AppendInterval(float seconds);
    // The tween leaves the manager and plays as part of the sequence.
    Sequence& Append(const Tween& tween);

private:
    explicit Sequence(const std::shared_ptr<TweenCore>& core) : Tween(core) {}
    std::shared_ptr<SequenceCore> sequence() const;
};

}  // namespace Engine
