// Helpers over the tweens: killing a tween or sequence held in a variable without tripping
// over a finished or empty one, swapping a sequence for a fresh one, and fading a
// material's emission colour.
#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Material;
}

class TweenUtils {
public:
    TweenUtils() = delete;

    // Kills the held tween (without completing it) only while it is playing: a paused one
    // stays alive and paused. The variable is cleared either way.
    static void Kill(Engine::Tween& tween);
    static void Kill(Engine::Sequence& sequence);
    // Kills the held sequence as Kill does and stores a new empty one, which it returns.
    static Engine::Sequence KillAndNew(Engine::Sequence& sequence);

    // Tweens the material's "_EmissionColor" from its value now to `color` with the default
    // ease, writing the material on every update. The tween holds the material weakly and
    // leaves it alone once it is gone; killing the tween leaves the colour where it is.
    static Engine::Tween DOEmmison(const std::shared_ptr<Engine::Material>& self,
                                   const Engine::Color& color, float duration);
    static Engine::Color GetEmmisionColor(const Engine::Material& self);
    static void SetEmmisionColor(Engine::Material& self, const Engine::Color& color);
};
