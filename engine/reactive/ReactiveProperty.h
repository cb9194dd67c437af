// A value that tells its subscribers when it changes. A new subscriber receives the
// current value at once; setting an equal value notifies nobody. A subscriber may set it
// again: the value being delivered reaches everyone first, then the newest one does, so every
// subscriber sees the changes in order. A subscriber may also destroy the property.
#pragma once
#include <functional>

#include "engine/reactive/Subject.h"

namespace Engine {

template <class T>
class IReadOnlyReactiveProperty : public IObservable<T> {
public:
    virtual const T& Value() const = 0;
};

template <class T>
class ReactiveProperty final : public IReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : _value(std::move(initial)) {}
    ~ReactiveProperty() override {
        if (_destroyed) *_destroyed = true;
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const override { return _value; }
    void SetValue(const T& v) {
        if (v == _value) return;
        _value = v;
        if (_destroyed) return;  // inside an emission: it goes out when that one is done
        bool destroyed = false;
        _destroyed = &destroyed;
        for (;;) {
            // A copy: subscribers may set the value while it is being delivered.
            const T delivered = _value;
            _changed.OnNext(delivered);
            if (destroyed) return;
            if (_value == delivered) break;
        }
        _destroyed = nullptr;
    }
    ReactiveProperty& operator=(const T& v) {
        SetValue(v);
        return *this;
    }

    Subscription Subscribe(std::function<void(const T&)> onNext) override {
        onNext(_value);
        return _changed.Subscribe(std::move(onNext));
    }

    // Owners hand this out: subscribers can read and listen, never set.
    IReadOnlyReactiveProperty<T>& AsReadOnly() { return *this; }

private:
    T _value{};
    Subject<T> _changed;
    bool* _destroyed = nullptr;  // set while an emission runs; tells it the property is gone
};

}  // namespace Engine
