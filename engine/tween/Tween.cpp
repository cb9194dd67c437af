// Tween handles and the tweens of rect transforms.
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Tween Tween::Start(std::shared_ptr<TweenCore> core, float duration) {
    // A negative duration becomes zero, and such a tween reaches its end value on the first step
    // after its delay.
    core->duration = duration > 0.f ? duration : 0.f;
    Tween handle(core);
    TweenManager::Add(std::move(core));
    return handle;
}

Tween Tween::AnchorPos(RectTransform* target, Vector2 endValue, float duration) {
    if (!target) return {};
    Ref<RectTransform> rect(target);
    Tween t = To<Vector2>([rect] { return rect ? rect->anchoredPosition() : Vector2{0.f}; },
                          [rect](const Vector2& v) {
                              if (rect) rect->SetAnchoredPosition(v);
                          },
                          endValue, duration);
    // Ties the tween's life to the rect: once it is destroyed, the next update kills the tween
    // without OnComplete. The null checks in the lambdas cover a getter or setter called in
    // between.
    t.SetTarget(target);
    return t;
}

Tween Tween::AnchorPosY(RectTransform* target, float endValue, float duration) {
    if (!target) return {};
    Ref<RectTransform> rect(target);
    Tween t = To<float>([rect] { return rect ? rect->anchoredPosition().y : 0.f; },
                        [rect](const float& y) {
                            if (!rect) return;
                            // Reads the position afresh on each update and replaces y alone, so x
                            // can be moved by other code or another tween meanwhile.
                            Vector2 p = rect->anchoredPosition();
                            p.y = y;
                            rect->SetAnchoredPosition(p);
                        },
                        endValue, duration);
    t.SetTarget(target);
    return t;
}

Tween& Tween::SetEase(Ease ease) {
    // The ease is looked up at every step, so changing it on a running tween bends the rest of the
    // way.
    if (auto c = core()) c->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto c = core()) c->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto c = core()) c->SetTarget(target);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    // Finishing and killing clear the callbacks. One stored afterwards would never run, yet would
    // keep its captures alive as long as the core.
    if (auto c = core(); c && !c->finished()) c->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto c = core(); c && !c->finished()) c->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto c = core()) c->Kill(complete);
}

void Tween::Pause() {
    // Just a flag, which the manager checks before stepping; elapsed time stands still meanwhile.
    // A sequence does not check it on its tweens, so pause the sequence instead.
    if (auto c = core()) c->paused = true;
}

void Tween::Play() {
    if (auto c = core()) c->paused = false;
}

bool Tween::IsPlaying() const {
    auto c = core();
    // A lost target is tested here too, because the core is marked killed only when it is next
    // stepped.
    return c && c->playing() && !c->TargetLost();
}

bool Tween::IsActive() const {
    auto c = core();
    return c && !c->finished() && !c->TargetLost();
}

// True only while the core still exists. The manager drops finished tweens at the end of its
// update, after which this reads false unless something else holds the core.
bool Tween::IsComplete() const {
    auto c = core();
    return c && c->complete();
}

float Tween::Elapsed() const {
    auto c = core();
    return c ? static_cast<float>(c->elapsed) : 0.f;
}

float Tween::Duration() const {
    auto c = core();
    return c ? static_cast<float>(c->Duration()) : 0.f;
}

}  // namespace Engine
