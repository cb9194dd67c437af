// A timeline of callbacks, intervals and tweens, played in the order they were appended.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Engine {

class SequenceCore final : public TweenCore {
public:
    void AppendCallback(std::function<void()> callback);
    void AppendInterval(float seconds);
    void Append(std::shared_ptr<TweenCore> tween);

    void Step(double dt) override;
    void GotoEnd() override;
    void Kill(bool complete) override;
    double Duration() const override { return delay + _length; }

private:
    struct Item {
        double at = 0;
        std::function<void()> callback;
        std::shared_ptr<TweenCore> tween;
        bool done = false;
    };
    // Runs the items due by local time t; false when the sequence was killed meanwhile.
    bool RunUntil(double t);

    std::vector<Item> _items;
    size_t _firstPending = 0;
    double _length = 0;
};

}  // namespace Engine
