// Sparks, squashes, shake, flash, confetti and haptics at the game's events.
#include "game/juice/GameJuice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reactive/Subscription.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/GoalGameState.h"
#include "game/objects/Level.h"
#include "game/model/PlayerSettings.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Battery.h"
#include "game/objects/Enemy.h"
#include "game/objects/Gate.h"
#include "game/objects/GoalObject.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/GameUI.h"

namespace Dustdash {

using Bexlo::Vibration;
using Data::PlayerSettings;
using Engine::Color;
using Engine::Vector3;

namespace {

// Render order before the GL renderer (0) and the UI: the shaken pose is what gets drawn.
constexpr int kShakeRenderOrder = -100;

// Each A and B pair gives the two colours of one burst. The goal pickups cross two pairs and use
// kGoldA with kSwallowA.
const Color kBatteryA{0.35f, 1.f, 0.45f, 1.f}, kBatteryB{1.f, 0.95f, 0.3f, 1.f};
const Color kPlusA{0.3f, 0.65f, 1.f, 1.f}, kPlusB{0.75f, 0.95f, 1.f, 1.f};
const Color kMinusA{1.f, 0.3f, 0.35f, 1.f}, kMinusB{1.f, 0.65f, 0.3f, 1.f};
const Color kGoldA{1.f, 0.82f, 0.2f, 1.f}, kGoldB{1.f, 1.f, 0.6f, 1.f};
const Color kSwallowA{0.8f, 0.45f, 1.f, 1.f}, kSwallowB{0.45f, 1.f, 0.9f, 1.f};
const Color kHitA{1.f, 1.f, 1.f, 1.f}, kHitB{1.f, 0.35f, 0.3f, 1.f};
// The alpha is the opacity the flash starts with; Update fades it to zero from there.
const Color kFlashHit{1.f, 0.2f, 0.2f, 0.45f};

}  // namespace

bool GameJuice::EffectsOn() {
    return PlayerSettings::Instance().effects;
}

bool GameJuice::VibrationOn() {
    return PlayerSettings::Instance().vibration;
}

// The manager and the HUD are looked up once. If either is missing, its reactions are left out and
// the rest still works. The goal phase is recognised by the type of the entered state.
void GameJuice::Start() {
    _gameManager = Util::Pattern::ServiceLocator::Resolve<GameManager>();
    if (GameManager* manager = _gameManager.get())
        manager->onStateEntered
            .Subscribe([this](Util::Pattern::IState<GameManager>* const& state) {
                if (dynamic_cast<State::GoalGameState*>(state)) OnGoalStarted();
            })
            .AddTo(*this);
    if (GameUI* hud = Util::Pattern::ServiceLocator::Resolve<GameUI>())
        hud->onBannerShown
            .Subscribe([this](const Engine::Unit&) {
                Confetti();
                Buzz(Vibration::Type::Success);
            })
            .AddTo(*this);
}

// The flag keeps a repeated enable from adding the hooks twice. Without a runtime it stays false,
// so a later enable tries again.
void GameJuice::OnEnable() {
    if (_hooked) return;
    Engine::Runtime* rt = Engine::Runtime::Get();
    if (!rt) return;
    _renderHook = rt->AddHook(Engine::Phase::Render, kShakeRenderOrder, [this] { ApplyShake(); });
    _endHook = rt->AddHook(Engine::Phase::EndOfFrame, 0, [this] { RestoreCamera(); });
    _hooked = true;
}

// The camera is put back before the hooks go, since a disable between the render and end-of-frame
// hooks would otherwise leave it at its shaken position.
void GameJuice::OnDisable() {
    RestoreCamera();
    if (!_hooked) return;
    if (Engine::Runtime* rt = Engine::Runtime::Get()) {
        rt->RemoveHook(_renderHook);
        rt->RemoveHook(_endHook);
    }
    _hooked = false;
}

// The level is compared on each update, so a newly loaded one is bound here without a separate
// event. The squashes, the shake and the flash all count down on the same scaled frame time.
void GameJuice::Update() {
    Level* level = _gameManager ? _gameManager->CurrentLevel() : nullptr;
    if (level && level != _level.get()) Bind(*level);
    const float dt = Engine::Time::deltaTime();
    UpdateSquashes(dt);
    _shakeLeft = std::max(0.f, _shakeLeft - dt);
    if (Engine::Image* flash = _flash.get()) {
        _flashLeft = std::max(0.f, _flashLeft - dt);
        Color c = _flashColor;
        // Opacity falls in a straight line with the time left. For the hit flash, 0.45 over 0.25
        // seconds, 0.15 seconds left gives 0.45 * 0.6 = 0.27. A zero duration gives zero instead
        // of a division by it.
        c.a = _flashDuration > 0.f ? _flashColor.a * (_flashLeft / _flashDuration) : 0.f;
        // An unchanged alpha is not written again, so a faded-out flash leaves its image alone.
        if (c.a != flash->color().a) flash->SetColor(c);
    }
}

// The level is remembered first, so Update does not bind it again on the next frame and double
// every effect.
void GameJuice::Bind(Level& level) {
    _level = &level;
    level.onRewardEarned
        .Subscribe([this](const CleanRewardData& reward) {
            Sparks(reward.position + Vector3(0.f, 0.3f, 0.f), kGoldA, kGoldB, 6, 3.f, 0.26f);
            // A floor pays cell after cell: one pulse per short while, not one per cell.
            const float now = Engine::Time::unscaledTime();
            // A negative time means no pulse has been given yet, so the first payment is felt at
            // once. Unscaled time keeps the interval the same when the game's time scale changes.
            if (_lastPaymentHaptic < 0.f || now - _lastPaymentHaptic >= _paymentHapticInterval) {
                _lastPaymentHaptic = now;
                Buzz(Vibration::Type::Selection);
            }
        })
        .AddTo(*this);
    if (CollectorPlayer* collector = level.Collector())
        collector->onBatteryCollected
            .Subscribe([this](Battery* const& battery) {
                if (!battery) return;
                Sparks(battery->transform()->position() + Vector3(0.f, 0.5f, 0.f), kBatteryA,
                       kBatteryB, 12, 3.5f, 0.3f);
                // A battery without this child still sparks and buzzes, as Squash ignores a null
                // target.
                Squash(battery->transform()->Find("Rotator"), 0.45f);
                Buzz(Vibration::Type::LightImpact);
            })
            .AddTo(*this);
    if (VacbotPlayer* vacbot = level.Vacbot()) {
        // The handlers hold a Ref and test it before use, so an event that arrives after the
        // vacbot is gone does nothing.
        Engine::Ref<VacbotPlayer> v = vacbot;
        vacbot->onEnemySwallowed
            .Subscribe([this, v](Enemy* const& enemy) {
                if (!enemy || !v) return;
                Sparks(v->transform()->position() + Vector3(0.f, 0.8f, 0.f), kSwallowA, kSwallowB,
                       26, 5.f, 0.38f);
                Buzz(Vibration::Type::MediumImpact);
            })
            .AddTo(*this);
        vacbot->onKnockBack
            .Subscribe([this, v](const Engine::Unit&) {
                if (!v) return;
                // Just ahead of the vacbot, where it ran into the enemy.
                const Vector3 front = v->transform()->position() +
                                      v->transform()->forward() * (0.5f * v->Width()) +
                                      Vector3(0.f, 0.8f, 0.f);
                Sparks(front, kHitA, kHitB, 20, 6.f, 0.34f);
                Shake(0.28f, 0.3f);
                Flash(kFlashHit, 0.25f);
                Buzz(Vibration::Type::HeavyImpact);
            })
            .AddTo(*this);
    }
    std::vector<Gate*> gates;
    level.gameObject()->GetComponentsInChildren(gates, true);
    for (Gate* gate : gates) {
        // The kind is settled while binding. Any gate that is not an AdditionGate gets the red
        // burst and the warning pulse.
        const bool plus = dynamic_cast<AdditionGate*>(gate) != nullptr;
        Engine::Ref<Gate> g = gate;
        gate->onPassed
            .Subscribe([this, g, plus](const Engine::Unit&) {
                if (!g) return;
                Sparks(g->transform()->position() + Vector3(0.f, 1.2f, 0.f),
                       plus ? kPlusA : kMinusA, plus ? kPlusB : kMinusB, 36, 6.f, 0.4f);
                Buzz(plus ? Vibration::Type::Success : Vibration::Type::Warning);
            })
            .AddTo(*this);
    }
    std::vector<Goal::GoalObject*> goals;
    level.gameObject()->GetComponentsInChildren(goals, true);
    for (Goal::GoalObject* goal : goals)
        goal->onPickedUp
            .Subscribe([this, pickup = Engine::Ref<Goal::GoalObject>(goal)](const Engine::Unit&) {
                if (!pickup) return;
                Sparks(pickup->transform()->position() + Vector3(0.f, 0.8f, 0.f), kGoldA, kSwallowA,
                       24, 5.f, 0.38f);
                Buzz(Vibration::Type::LightImpact);
            })
            .AddTo(*this);
}

// This relies on the level bound by Update and does nothing before that.
void GameJuice::OnGoalStarted() {
    Level* level = _level.get();
    if (!level) return;
    // The goal row wobbles as the vacbot lines up, the near pickups first.
    std::vector<Goal::GoalObject*> goals;
    level->gameObject()->GetComponentsInChildren(goals, true);
    float delay = 0.f;
    for (Goal::GoalObject* goal : goals) {
        if (Engine::Transform* anim = goal->transform()->Find("Anim"))
            if (Engine::Transform* scale = anim->Find("Scale"))
                Squash(scale->Find("Squash"), 0.3f, delay);
        // The delay grows for each pickup, even one without the squash node, so the third in the
        // list always starts 0.12 seconds after the first.
        delay += 0.06f;
    }
}

// The effects setting is checked here and in the other visual helpers, so callers need not ask.
// Haptics go through Buzz and follow their own setting.
void GameJuice::Sparks(const Vector3& at, const Color& a, const Color& b, int count, float speed,
                       float size) {
    Engine::ParticleSystem* sparks = _sparks.get();
    if (!sparks || !EffectsOn()) return;
    Engine::ParticleSystem::Burst burst;
    burst.position = at;
    burst.count = count;
    burst.color = a;
    burst.color2 = b;
    burst.speed = speed;
    burst.size = size;
    burst.upward = 0.55f;
    burst.lifetime = 0.55f;
    burst.spread = 0.15f;
    sparks->Emit(burst);
}

void GameJuice::Confetti() {
    Engine::ParticleSystem* confetti = _confetti.get();
    Engine::Camera* cam = Engine::Camera::main();
    if (!confetti || !cam || !EffectsOn()) return;
    const Engine::Transform* t = cam->transform();
    static const Color colours[][2] = {{{1.f, 0.3f, 0.45f, 1.f}, {1.f, 0.8f, 0.2f, 1.f}},
                                       {{0.3f, 0.7f, 1.f, 1.f}, {0.45f, 1.f, 0.5f, 1.f}},
                                       {{0.75f, 0.4f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}}};
    for (int side = -1; side <= 1; ++side) {
        // Three fountains below the banner, the outer ones leaning inward.
        Engine::ParticleSystem::Burst burst;
        // Placement is relative to the camera: 8 units ahead, 2 down, and 1.7 left, 0 or 1.7 right
        // for side -1, 0 and 1. The same side plus one picks the colour pair, 0 to 2.
        burst.position = t->position() + t->forward() * 8.f - t->up() * 2.f +
                         t->right() * (1.7f * static_cast<float>(side));
        burst.count = 60;
        burst.color = colours[side + 1][0];
        burst.color2 = colours[side + 1][1];
        burst.speed = 11.f;
        burst.upward = 0.7f;
        burst.size = 0.16f;
        burst.lifetime = 2.4f;
        burst.spread = 0.4f;
        confetti->Emit(burst);
    }
}

void GameJuice::Buzz(Vibration::Type type) {
    if (VibrationOn()) Vibration::Vibrate(type);
}

// A target that is already wobbling is looked for before a free slot is taken. Its current scale
// is deformed, and storing that as the rest scale would leave it misshapen for good.
void GameJuice::Squash(Engine::Transform* target, float amount, float delay) {
    if (!target || !EffectsOn()) return;
    SquashSlot* slot = nullptr;
    for (SquashSlot& s : _squashes)
        if (s.target.get() == target) {
            slot = &s;  // squashed again: restart from its rest scale
            break;
        }
    if (!slot)
        for (SquashSlot& s : _squashes)
            if (!s.target) {
                slot = &s;
                // The rest scale is read only here, when the target has no slot and so is not
                // being deformed by this class.
                slot->rest = target->localScale();
                break;
            }
    if (!slot) return;  // this many at once: the newest goes without
    slot->target = target;
    // A negative age serves as the delay: 0.12 starts at -0.12, and UpdateSquashes leaves the
    // scale alone until the age reaches zero.
    slot->age = -delay;
    slot->amount = amount;
}

void GameJuice::UpdateSquashes(float dt) {
    for (SquashSlot& s : _squashes) {
        Engine::Transform* t = s.target.get();
        // An empty target marks a free slot, whether its wobble ended or its object was destroyed.
        if (!t) continue;
        s.age += dt;
        if (s.age < 0.f) continue;
        const float u = s.age / _squashDuration;
        if (u >= 1.f) {
            // The exact rest scale is written at the end, so no rounding or last wobble step
            // remains, and clearing the target frees the slot.
            t->SetLocalScale(s.rest);
            s.target = nullptr;
            continue;
        }
        // A damped wobble: flat and wide first, then tall and thin, settling at rest.
        const float k = -s.amount * std::cos(u * 3.14159265f * 2.5f) * (1.f - u);
        // The sides move against the height at half strength. With amount 0.45, the start has k =
        // -0.45, so height 0.55 and width 1.225; at u = 0.4 the cosine is -1 and k = 0.27, so
        // height 1.27 and width 0.865.
        const float side = 1.f - 0.5f * k;
        t->SetLocalScale({s.rest.x * side, s.rest.y * (1.f + k), s.rest.z * side});
    }
}

// A new shake replaces a running one instead of adding to it, so hits in quick succession cannot
// build up a larger amplitude.
void GameJuice::Shake(float amplitude, float duration) {
    if (!EffectsOn()) return;
    _shakeAmplitude = amplitude;
    _shakeDuration = duration;
    _shakeLeft = duration;
}

void GameJuice::Flash(const Color& color, float duration) {
    if (!EffectsOn()) return;
    _flashColor = color;
    _flashDuration = duration;
    _flashLeft = duration;
}

// The offset lives only from this render hook to the end-of-frame hook. Game code that moves the
// camera in its update therefore starts from the unshaken position, and offsets do not add up from
// frame to frame.
void GameJuice::ApplyShake() {
    if (_shakeLeft <= 0.f || _shakeDuration <= 0.f) return;
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return;
    Engine::Transform* t = cam->transform();
    _shakenCamera = t;
    _cameraRest = t->position();
    // The fade runs from 1 to 0. For the knock-back, amplitude 0.28 over 0.3 seconds, 0.15 seconds
    // left halves it: at most 0.14 sideways and 0.084 up or down.
    const float fade = _shakeLeft / _shakeDuration;
    const float time = Engine::Time::unscaledTime() * 60.f;
    // The two axes swing at different rates, so the camera does not travel back and forth along
    // one line.
    const Vector3 offset = t->right() * (std::sin(time * 1.3f) * _shakeAmplitude * fade) +
                           t->up() * (std::cos(time * 1.7f) * _shakeAmplitude * 0.6f * fade);
    t->SetPosition(_cameraRest + offset);
}

// Clearing the reference makes a second call harmless: without a new shake, the old rest position
// is not written over a camera that has moved since.
void GameJuice::RestoreCamera() {
    if (Engine::Transform* t = _shakenCamera.get()) t->SetPosition(_cameraRest);
    _shakenCamera = nullptr;
}

// Only the scene references and the two timings are registered; hooks, squash slots and countdowns
// are runtime state.
DD_COMPONENT(GameJuice) {
    f.Field("_sparks", &GameJuice::_sparks);
    f.Field("_confetti", &GameJuice::_confetti);
    f.Field("_flash", &GameJuice::_flash);
    f.Field("_squashDuration", &GameJuice::_squashDuration);
    f.Field("_paymentHapticInterval", &GameJuice::_paymentHapticInterval);
}

}  // namespace Dustdash
