// A value that tells its subscribers when it changes. A new subscriber receives the
// current value at once; setting an equal value notifies nobody.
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

    const T& Value() const override { return _value; }
    void SetValue(const T& v) {
        if (v == _value) return;
        _value = v;
        _changed.OnNext(_value);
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
};

}  // namespace Engine
