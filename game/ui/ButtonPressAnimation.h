// Gives a UI button a physical feel: while the pointer is held on it, its visual root sinks
// quickly; released or left, the root springs back to rest with a bounce.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "engine/tween/Tween.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace Engine {
class RectTransform;
}

namespace Bexlo::UI {

class ButtonPressAnimation : public Engine::Script,
                             public Engine::IPointerDownHandler,
                             public Engine::IPointerExitHandler,
                             public Engine::IPointerUpHandler {
public:
    // The button has been pressed down.
    Engine::Subject<Engine::Unit> onPressed;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    // Both the press and the release assume the button rests at anchored y 0: the release
    // bounces to 0, whatever y the root had when the button was made.
    void Release();
    void KillTween();
    void TweenRootY(float y, float duration, Engine::Ease ease);

    Engine::Ref<Engine::RectTransform> _root;
    float _pressY = -15.f;
    Engine::Tween _tweener;
    Engine::Vector3 _baseAnchorPosition{0.f};

    DD_FIELDS(ButtonPressAnimation)
};

}  // namespace Bexlo::UI
