// The press and release tweens of a button's root.
#include "game/ui/ButtonPressAnimation.h"

#include "engine/tween/Easing.h"
#include "engine/ui/RectTransform.h"
#include "util/TweenUtils.h"

namespace Bexlo::UI {

DD_COMPONENT(ButtonPressAnimation) {
    f.Field("_root", &ButtonPressAnimation::_root);
    f.Field("_pressY", &ButtonPressAnimation::_pressY);
}

void ButtonPressAnimation::Awake() {
    if (_root) {
        const Engine::Vector2 p = _root->anchoredPosition();
        _baseAnchorPosition = Engine::Vector3{p.x, p.y, 0.f};
    }
}

void ButtonPressAnimation::OnEnable() {
    if (_root) _root->SetAnchoredPosition(Engine::Vector2{_baseAnchorPosition});
}

void ButtonPressAnimation::OnPointerDown(Engine::PointerEventData&) {
    KillTween();
    TweenRootY(_pressY, 0.05f, Engine::Easing::kDefault);
    onPressed.OnNext(Engine::unit);
}

void ButtonPressAnimation::OnPointerExit(Engine::PointerEventData&) {
    Release();
}

void ButtonPressAnimation::OnPointerUp(Engine::PointerEventData&) {
    Release();
}

void ButtonPressAnimation::Release() {
    KillTween();
    TweenRootY(0.f, 0.25f, Engine::Ease::OutBounce);
}

void ButtonPressAnimation::KillTween() {
    TweenUtils::Kill(_tweener);
}

void ButtonPressAnimation::TweenRootY(float y, float duration, Engine::Ease ease) {
    // The tween belongs to this component: it ends with it, so its completion never reaches
    // a destroyed button.
    _tweener = Engine::Tween::AnchorPosY(_root.get(), y, duration)
                   .SetEase(ease)
                   .SetTarget(this)
                   .OnComplete([this] { _tweener = {}; });
}

}  // namespace Bexlo::UI
