// A handle on a running tween, and the ways to start one. The handle is weak: once the
// tween has finished or was killed it reads as inactive, and every call on it is harmless.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

class RectTransform;

class Tween {
public:
    Tween() = default;

    // Tweens a value through a getter and a setter, from the value the getter gives when
    // the tween starts to `endValue`. Values: float, Vector2, Vector3, Vector4 / Color.
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(const T&)>> setter, T endValue,
                    float duration);
    // A rect transform's anchored position, and its anchored y alone. The tween stops
    // quietly when the rect transform is destroyed.
    static Tween AnchorPos(RectTransform* target, Vector2 endValue, float duration);
    static Tween AnchorPosY(RectTransform* target, float endValue, float duration);

    // Settings; they return the handle for chaining and do nothing on an inactive one.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // The tween stops quietly (no callbacks) when `target` is destroyed.
    Tween& SetTarget(const Object* target);
    // Runs after every update of the value, the last one included.
    Tween& OnUpdate(std::function<void()> callback);
    // Runs once, after the end value is set; never for a killed tween.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. Without `complete` the value stays where it is and OnComplete does
    // not run; with it, the end value is set and OnComplete runs.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // Running and not paused.
    bool IsPlaying() const;
    // Not finished and not killed (paused counts as active).
    bool IsActive() const;
    bool IsComplete() const;
    // Seconds played so far, delay included.
    float Elapsed() const;
    float Duration() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween& a, const Tween& b) { return a.core() == b.core(); }

    // The shared state; null once the tween has finished.
    std::shared_ptr<TweenCore> core() const { return _core.lock(); }

protected:
    explicit Tween(const std::shared_ptr<TweenCore>& core) : _core(core) {}
    static Tween Start(std::shared_ptr<TweenCore> core, float duration);

private:
    std::weak_ptr<TweenCore> _core;
};

}  // namespace Engine

#include "engine/tween/ValueTween.h"

namespace Engine {

template <class T>
Tween Tween::To(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(const T&)>> setter, T endValue,
                float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                      std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>,
                  "tweens run over float, Vector2, Vector3 and Vector4 / Color");
    return Start(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue),
                 duration);
}

}  // namespace Engine
