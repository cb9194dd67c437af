// The brain's choice of camera and its blends, driven from a LateUpdate hook.
#include "engine/vcam/CameraBrain.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCamera.h"

namespace Engine {

DD_ENUM(CameraBlendStyle, {{"Cut", CameraBlendStyle::Cut},
                           {"EaseInOut", CameraBlendStyle::EaseInOut},
                           {"Linear", CameraBlendStyle::Linear}});

DD_COMPONENT(CameraBrain) {
    f.Field("blendTime", &CameraBrain::_blendTime);
    f.Field("blendStyle", &CameraBrain::_blendStyle);
}

namespace {

// After the game's LateUpdates and their streams; before rendering.
constexpr int kHookOrder = 1000;

// The virtual cameras and brains of one runtime.
struct Registry : RuntimeSystem {
    explicit Registry(Runtime& runtime) {
        runtime.AddHook(Phase::LateUpdate, kHookOrder, [] { CameraBrain::UpdateAll(); });
    }
    std::vector<VirtualCamera*> cameras;  // enabled, in no particular order
    std::vector<CameraBrain*> brains;
    Ref<VirtualCamera> placed;  // the live camera of the last update
    uint64_t stamp = 0;
};

// For the components and the frame hook, which only run inside a runtime.
Registry& registry() {
    return Runtime::Get()->System<Registry>();
}

}  // namespace

uint64_t CameraBrain::Register(VirtualCamera* camera) {
    Registry& r = registry();
    if (std::find(r.cameras.begin(), r.cameras.end(), camera) == r.cameras.end())
        r.cameras.push_back(camera);
    return ++r.stamp;
}

void CameraBrain::Unregister(VirtualCamera* camera) {
    auto& v = registry().cameras;
    v.erase(std::remove(v.begin(), v.end(), camera), v.end());
}

VirtualCamera* CameraBrain::NewestVirtualCamera() {
    const Registry* r = Runtime::FindCurrentSystem<Registry>();
    if (!r) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : r->cameras)
        if (!best || c->activationStamp() > best->activationStamp()) best = c;
    return best;
}

void CameraBrain::OnEnable() {
    auto& b = registry().brains;
    if (std::find(b.begin(), b.end(), this) == b.end()) b.push_back(this);
    // Start from where the camera is, so a first blend (if any) starts there.
    _shown.position = transform()->position();
    _shown.rotation = transform()->rotation();
    if (auto* cam = GetComponent<Camera>()) _shown.fieldOfView = cam->fieldOfView();
}

void CameraBrain::OnDisable() {
    auto& b = registry().brains;
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

void CameraBrain::UpdateAll() {
    const float dt = Time::deltaTime();
    Registry& r = registry();
    // Only the live camera is placed: the others are on standby and snap to their targets
    // when they go live, so a scene full of cameras costs what one does.
    if (r.brains.empty()) return;
    VirtualCamera* live = NewestVirtualCamera();
    if (live) {
        if (live != r.placed.get())
            live->SnapToTargets();
        else
            live->UpdatePlacement(dt);
        r.placed = live;
    }
    for (CameraBrain* b : r.brains) b->ManualUpdate(dt);
}

float CameraBrain::Ease(float t) const {
    t = Math::Clamp01(t);
    return _blendStyle == CameraBlendStyle::Linear ? t : t * t * (3.f - 2.f * t);
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* newest = NewestVirtualCamera();
    if (!newest) return;  // nothing to show: the camera stays where it is
    if (newest != _active.get()) {
        // The very first camera is a cut: there is nothing to blend from.
        const bool first = !_hasShownCamera;
        _active = newest;
        _elapsed = 0.f;
        _from = _shown;
        _blending = !first && _blendStyle != CameraBlendStyle::Cut && _blendTime > 0.f;
        _hasShownCamera = true;
    } else if (_blending) {
        _elapsed += dt;
    }
    Transform* t = newest->transform();
    Pose target{t->position(), t->rotation(), newest->fieldOfView()};
    if (_blending) {
        if (_elapsed >= _blendTime - 1e-4f) {  // summed frame times fall a hair short
            _blending = false;
        } else {
            const float k = Ease(_elapsed / _blendTime);
            target.position = _from.position + (target.position - _from.position) * k;
            target.rotation = Math::Slerp(_from.rotation, target.rotation, k);
            target.fieldOfView = _from.fieldOfView + (target.fieldOfView - _from.fieldOfView) * k;
        }
    }
    Show(target);
}

void CameraBrain::Show(const Pose& pose) {
    _shown = pose;
    transform()->SetPositionAndRotation(pose.position, pose.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->SetFieldOfView(pose.fieldOfView);
}

}  // namespace Engine
