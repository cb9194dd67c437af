// Which sound goes with which event of the game.
#include "game/sound/GameSounds.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reactive/Subscription.h"
#include "game/flow/GameManager.h"
#include "game/objects/Level.h"
#include "game/model/PlayerSettings.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Gate.h"
#include "game/objects/GoalObject.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/ButtonPressAnimation.h"
#include "game/ui/GameUI.h"
#include "lib/sound/SoundManager.h"

namespace Dustdash {

using Bexlo::SoundManager;
using Data::PlayerSettings;

std::vector<std::string> GameSounds::ClipNames() const {
    return {_music,          _batteryPickup, _gatePlus,   _gateMinus,     _payment,
            _enemySwallowed, _knockBack,     _goalPickup, _levelComplete, _buttonPress};
}

void GameSounds::Start() {
    _gameManager = Util::Pattern::ServiceLocator::Resolve<GameManager>();
    // Loaded ahead, so that the first of each sound is not late.
    if (SoundManager* sound = SoundManager::Instance()) sound->Preload(ClipNames(), false);
    if (GameUI* hud = Util::Pattern::ServiceLocator::Resolve<GameUI>())
        hud->onBannerShown.Subscribe([this](const Engine::Unit&) { PlayEffect(_levelComplete); })
            .AddTo(*this);
    // The scene's buttons, those of hidden panels too.
    for (Bexlo::UI::ButtonPressAnimation* button :
         Engine::Runtime::Get()->FindObjectsOfType<Bexlo::UI::ButtonPressAnimation>(true))
        button->onPressed.Subscribe([this](const Engine::Unit&) { PlayEffect(_buttonPress); })
            .AddTo(*this);
    PlayerSettings::Instance()
        .onChanged.Subscribe([this](const Engine::Unit&) { OnSettingsChanged(); })
        .AddTo(*this);
}

void GameSounds::Update() {
    // The game manager builds the level before its first frame; a new level is bound once.
    Level* level = _gameManager ? _gameManager->CurrentLevel() : nullptr;
    if (level && level != _level.get()) Bind(*level);
}

void GameSounds::Bind(Level& level) {
    _level = &level;
    level.onTouchStartSubject.Subscribe([this](const Engine::Vector2&) { OnFirstTouch(); })
        .AddTo(*this);
    // Every payment of every floor.
    level.onRewardEarned.Subscribe([this](const CleanRewardData&) { OnPayment(); }).AddTo(*this);
    if (CollectorPlayer* collector = level.Collector())
        collector->onBatteryCollected
            .Subscribe([this](Battery* const&) { PlayEffect(_batteryPickup); })
            .AddTo(*this);
    if (VacbotPlayer* vacbot = level.Vacbot()) {
        vacbot->onEnemySwallowed.Subscribe([this](Enemy* const&) { PlayEffect(_enemySwallowed); })
            .AddTo(*this);
        vacbot->onKnockBack.Subscribe([this](const Engine::Unit&) { PlayEffect(_knockBack); })
            .AddTo(*this);
    }
    // Gates and goal pickups stand in the level from the start; they are looked up once.
    std::vector<Gate*> gates;
    level.gameObject()->GetComponentsInChildren(gates, true);
    for (Gate* gate : gates) {
        const std::string& clip = dynamic_cast<AdditionGate*>(gate) ? _gatePlus : _gateMinus;
        gate->onPassed.Subscribe([this, &clip](const Engine::Unit&) { PlayEffect(clip); })
            .AddTo(*this);
    }
    std::vector<Goal::GoalObject*> pickups;
    level.gameObject()->GetComponentsInChildren(pickups, true);
    for (Goal::GoalObject* pickup : pickups)
        pickup->onPickedUp.Subscribe([this](const Engine::Unit&) { PlayEffect(_goalPickup); })
            .AddTo(*this);
}

void GameSounds::OnPayment() {
    // Cells pay several times a second while the vacbot cleans, and a completed floor pays ten
    // times in half a second: a tick at most every _paymentGap, each a step higher while the
    // payments keep coming, so a streak climbs instead of rattling.
    if (!PlayerSettings::Instance().EffectsOn()) return;  // an unheard tick starts no streak
    const double now = Engine::Time::timeAsDouble();
    const double since = now - _lastPaymentSound;
    if (_paymentSounded && since < _paymentGap) return;
    _paymentStreak = _paymentSounded && since < _paymentStreakGap ? _paymentStreak + 1 : 0;
    _paymentSounded = true;
    _lastPaymentSound = now;
    PlayEffect(_payment, PaymentPitch(_paymentStreak));
}

float GameSounds::PaymentPitch(int streak) {
    // Up a major pentatonic scale over an octave and a half, then from the bottom again, so a
    // long clean climbs and climbs without ending up shrill.
    static constexpr int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19};
    constexpr int kCount = static_cast<int>(std::size(kSteps));
    const int step = kSteps[std::max(streak, 0) % kCount];
    return std::pow(2.f, static_cast<float>(step) / 12.f);
}

void GameSounds::OnFirstTouch() {
    if (_touched) return;
    _touched = true;
    StartMusic();
}

void GameSounds::OnSettingsChanged() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (!PlayerSettings::Instance().MusicOn())
        sound->StopBgm();
    else if (_touched)
        StartMusic();
}

void GameSounds::StartMusic() {
    SoundManager* sound = SoundManager::Instance();
    if (sound && PlayerSettings::Instance().MusicOn()) sound->PlayBgm(_music);
}

void GameSounds::PlayEffect(const std::string& clip, float pitch) {
    SoundManager* sound = SoundManager::Instance();
    if (sound && PlayerSettings::Instance().EffectsOn()) sound->PlaySe(clip, 0, false, true, pitch);
}

DD_COMPONENT(GameSounds) {
    f.Field("_music", &GameSounds::_music);
    f.Field("_batteryPickup", &GameSounds::_batteryPickup);
    f.Field("_gatePlus", &GameSounds::_gatePlus);
    f.Field("_gateMinus", &GameSounds::_gateMinus);
    f.Field("_payment", &GameSounds::_payment);
    f.Field("_enemySwallowed", &GameSounds::_enemySwallowed);
    f.Field("_knockBack", &GameSounds::_knockBack);
    f.Field("_goalPickup", &GameSounds::_goalPickup);
    f.Field("_levelComplete", &GameSounds::_levelComplete);
    f.Field("_buttonPress", &GameSounds::_buttonPress);
    f.Field("_paymentGap", &GameSounds::_paymentGap);
    f.Field("_paymentStreakGap", &GameSounds::_paymentStreakGap);
}

}  // namespace Dustdash
