// The follow element's easing toward its world transform.
#include "game/ui/GameTransformFollowUI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CameraLookup.h"
#include "game/ui/PositionUtil.h"
#include "util/EaseUtil.h"

namespace Dustdash::Util {

// Eases a HUD element toward the screen point of a world transform. Enabling it with a target
// jumps there and subscribes to the object's late-update stream, each event of which closes part
// of the remaining gap; disabling drops the subscription. The camera is looked up when first
// needed and then kept, and without a target or camera an update changes nothing.
DD_ABSTRACT_COMPONENT(GameTransformFollowUI) {
    f.Field("_offsetPosition", &GameTransformFollowUI::_offsetPosition);
    f.Field("_referenceDistance", &GameTransformFollowUI::_referenceDistance);
    f.Field("_followTransform", &GameTransformFollowUI::_followTransform);
    f.Field("_gameCamera", &GameTransformFollowUI::_gameCamera);
}

void GameTransformFollowUI::SetFollowTransform(Engine::Transform* followTransform) {
    _followTransform = followTransform;
}

void GameTransformFollowUI::Awake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    _canvas = GetComponentInParent<Engine::Canvas>();
}

void GameTransformFollowUI::OnEnable() {
    if (!_followTransform) return;
    // Jumps first, so the element doesn't glide in from wherever it was last left.
    UpdatePosition(1.f);
    StartFollow();
}

void GameTransformFollowUI::Start() {
    // Catches a target assigned after OnEnable found none.
    if (_followTransform) StartFollow();
}

void GameTransformFollowUI::OnDisable() {
    StopFollow();
}

void GameTransformFollowUI::StartFollow() {
    // OnEnable and Start may both get here; a second live subscription would ease twice per frame.
    StopFollow();
    _lateUpdateObserver = gameObject()
                              ->LateUpdateStream()
                              .Subscribe([this](const Engine::Unit&) { UpdatePosition(0.5f); })
                              .AddTo(*this);
}

void GameTransformFollowUI::StopFollow() {
    _lateUpdateObserver.Dispose();
}

Engine::Camera* GameTransformFollowUI::GameCamera() {
    // The layer comes from the target, so there is no lookup without one; a failed lookup is
    // retried on the next call.
    if (!_gameCamera && _followTransform)
        _gameCamera = UI::FindCameraShowingLayer(_followTransform->gameObject()->layer());
    return _gameCamera.get();
}

void GameTransformFollowUI::UpdatePosition(float ratio) {
    Engine::Transform* target = _followTransform.get();
    Engine::Camera* camera = GameCamera();
    if (!target || !camera) return;
    const Engine::Vector3 p = target->position();
    const float distance = glm::length(camera->transform()->position() - p);
    // A camera right at the followed point has no scale to give: the element keeps its last
    // place and size this frame, and nothing non-finite reaches the transform.
    if (!(distance > 1e-5f) || !std::isfinite(distance)) return;
    const Engine::Vector2 s = PositionUtil::WorldPositionToCanvasOverlayWorldPosition(camera, p);
    // With a reference distance of 10, a camera 20 away gives 0.5, half size.
    const float k = _referenceDistance / distance;
    const float units = _canvas ? _canvas->scaleFactor() : 1.f;
    // An x offset of 40 at k 0.5 and canvas scale 2 moves the goal 40 pixels.
    const Engine::Vector3 goal{s.x + k * units * _offsetPosition.x,
                               s.y + k * units * _offsetPosition.y, 0.f};
    // A non-finite position would persist, since later frames ease from the current one.
    if (!std::isfinite(goal.x) || !std::isfinite(goal.y) || !std::isfinite(k)) return;
    // `ratio` per 1/60 s, converted to this frame's length; 1 is a jump whatever the length.
    const float blend =
        ratio >= 1.f ? 1.f : 1.f - std::pow(1.f - ratio, 60.f * Engine::Time::deltaTime());
    Engine::Transform* self = transform();
    // At ratio 0.5, a 1/30 s frame closes 1 - 0.5^2 = 0.75 of the gap, like two frames of 1/60 s.
    self->SetPosition(EaseUtil::Lerp(self->position(), goal, blend, EaseType::Linear));
    // Scale is set outright, not eased.
    self->SetLocalScale(Engine::Vector3{k});
}

}  // namespace Dustdash::Util
