// What makes the game's events felt: sparks where a battery is taken, a gate passed, an enemy
// swallowed, a payment made or a goal pickup eaten; squash and stretch on batteries and goal
// pickups; a screen shake and a red flash on a knock-back; confetti with the level-complete
// banner; and a haptic pulse with each. It only listens to the public streams of the game
// manager, the level and its objects: the game's flow never calls it, and it changes nothing
// the game reads (the shake moves the camera for the drawing only). The effects setting
// switches the visual part, the vibration setting the haptic one.
#pragma once
#include <array>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/render/ParticleSystem.h"
#include "lib/services/Vibration.h"

namespace Engine {
class Image;
class Transform;
}  // namespace Engine

namespace Dustdash {

class GameManager;
class Level;

class GameJuice : public Engine::Script {
public:
    // Whether the visual effects and the haptics play now (the player's settings).
    static bool EffectsOn();
    static bool VibrationOn();

    // Squash and stretch of `target`'s scale from its rest scale, `delay` seconds from now.
    void Squash(Engine::Transform* target, float amount, float delay = 0.f);
    // Shakes the camera for the drawing only, and flashes the screen.
    void Shake(float amplitude, float duration);
    void Flash(const Engine::Color& color, float duration);

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct SquashSlot {
        Engine::Ref<Engine::Transform> target;
        Engine::Vector3 rest{1.f};
        float age = 0.f;
        float amount = 0.f;
    };

    void Bind(Level& level);
    void OnGoalStarted();
    void Sparks(const Engine::Vector3& at, const Engine::Color& a, const Engine::Color& b,
                int count, float speed, float size);
    void Buzz(Bexlo::Vibration::Type type);
    void Confetti();
    void UpdateSquashes(float dt);
    void ApplyShake();
    void RestoreCamera();

    Engine::Ref<Engine::ParticleSystem> _sparks;
    Engine::Ref<Engine::ParticleSystem> _confetti;
    Engine::Ref<Engine::Image> _flash;
    float _squashDuration = 0.35f;
    float _paymentHapticInterval = 0.12f;

    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<Level> _level;
    std::array<SquashSlot, 24> _squashes{};
    float _shakeLeft = 0.f, _shakeDuration = 0.f, _shakeAmplitude = 0.f;
    float _flashLeft = 0.f, _flashDuration = 0.f;
    Engine::Color _flashColor{1.f, 1.f, 1.f, 0.f};
    float _lastPaymentHaptic = -1.f;
    Engine::Ref<Engine::Transform> _shakenCamera;
    Engine::Vector3 _cameraRest{0.f};
    Engine::Runtime::HookId _renderHook{}, _endHook{};
    bool _hooked = false;
    DD_FIELDS(GameJuice)
};

}  // namespace Dustdash
