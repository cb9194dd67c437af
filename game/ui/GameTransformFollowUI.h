// Keeps a HUD element on the screen over a moving world transform: it eases toward the
// transform's projected point (plus an offset) after every frame's updates, and shrinks the
// element and its offset with the camera's distance. The offset is in the units of the
// element's canvas (its pixels on a screen of the canvas's reference size), so it keeps its
// place beside the element, which the canvas scales too, on every screen.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subscription.h"

namespace Engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Dustdash::Util {

class GameTransformFollowUI : public Engine::Script {
public:
    // Following starts when the element is next enabled (or on its first frame); an element
    // already following switches to the new transform from its next update.
    void SetFollowTransform(Engine::Transform* followTransform);
    Engine::Transform* followTransform() const { return _followTransform.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void StartFollow();
    void StopFollow();
    // Closes the fraction `ratio` of the gap per 1/60 s; 1 lands on the target at once.
    void UpdatePosition(float ratio);
    // The designers' camera; when they left it unset (or it went with its scene), the first
    // active camera that shows the followed object's layer.
    Engine::Camera* GameCamera();

    Engine::Vector2 _offsetPosition{0.f};
    float _referenceDistance = 0.f;
    Engine::Ref<Engine::Transform> _followTransform;
    Engine::Ref<Engine::Camera> _gameCamera;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Canvas> _canvas;  // the canvas it is drawn on, found at creation
    Engine::Subscription _lateUpdateObserver;

    DD_FIELDS(GameTransformFollowUI)
};

}  // namespace Dustdash::Util
