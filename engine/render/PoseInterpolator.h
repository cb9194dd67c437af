// Smooth motion between physics steps. Bodies move on the physics clock (50 steps a second)
// while frames come at the screen's pace (60 a second): drawn where the last step left them, a
// moving body would stand still one frame in six and jump the next. An object with a
// PoseInterpolator is drawn instead on its way from where the step before the last left it to
// where the last step left it, as far along as the frame is past the last step, and its whole
// subtree goes with it (a carried child is drawn where its holder is drawn). Moved between
// steps (placed, teleported) it is drawn where it is at once; moved in a frame that also ran
// a step, it travels there over that step.
//
// Only what is drawn moves: the transforms keep the physics pose, so the game, its physics and
// everything they work out stay exactly as they are. Renderers draw with renderMatrix(), and
// cameras that follow a body ask Position() for where it is drawn.
#pragma once
#include <cstdint>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform;

class PoseInterpolator : public Component {
public:
    // Where `t` is drawn this frame: between the last two physics steps when it carries a
    // PoseInterpolator and moves, its own position otherwise.
    static Vector3 Position(const Transform& t);

    // Off: everything the current runtime draws is where its transform stands (on by default).
    static bool enabled();
    static void SetEnabled(bool on);

    // The physics steps' poses this frame's interpolation runs between, and how far along.
    const Vector3& fromPosition() const { return _fromPosition; }
    const Vector3& toPosition() const { return _toPosition; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PoseInterpolation;
    Vector3 _fromPosition{0.f}, _toPosition{0.f};
    Quaternion _fromRotation{1.f, 0.f, 0.f, 0.f}, _toRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 _drawnPosition{0.f};
    Matrix4 _correction{1.f};  // from the physics pose to the drawn one, this frame
    bool _moving = false;      // this frame's drawn pose is not the physics pose
    bool _seen = false;        // a pose has been taken since it was enabled
    int _slot = -1;

    DD_FIELDS(PoseInterpolator)
};

}  // namespace Engine
