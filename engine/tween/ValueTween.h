// A tween of one value through a getter and a setter, from the value it reads when it
// starts to a fixed end value.
#pragma once
#include <functional>

#include "engine/tween/TweenCore.h"

namespace Engine {

template <class T>
class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T endValue)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(endValue) {}

    const T& startValue() const { return _start; }
    const T& endValue() const { return _end; }

protected:
    void Startup() override {
        if (_getter) _start = _getter();
    }
    void Apply(float k) override {
        if (_setter) _setter(_start + (_end - _start) * k);
    }
    void ApplyEnd() override {
        if (_setter) _setter(_end);
    }

private:
    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    T _start{};
    T _end{};
};

}  // namespace Engine
