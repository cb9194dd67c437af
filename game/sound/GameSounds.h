// The game's music and sound effects. It listens to the public streams of the level and its
// objects and asks the sound manager for a sound at each event; the game's flow itself
// calls no sound. The music starts with the first touch (phones allow audio only after a
// gesture) and follows the player's music setting; the sound manager outlives the scene, so
// once started the music carries on through every level's reload. Effects follow the effects
// setting; payments tick at a steady rate, rising in pitch through a streak.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Dustdash {

class GameManager;
class Level;

class GameSounds : public Engine::Script {
public:
    // Every clip it plays, by name under the sound manager's root folder, the music first.
    std::vector<std::string> ClipNames() const;
    // The payment tick's pitch for the n-th tick of a streak (0 for the first).
    static float PaymentPitch(int streak);

protected:
    void Start() override;
    void Update() override;

private:
    // Subscribes to the level's streams and its objects'; once per level.
    void Bind(Level& level);
    void OnFirstTouch();
    void OnSettingsChanged();
    void StartMusic();
    void OnPayment();
    void PlayEffect(const std::string& clip, float pitch = 1.f);

    std::string _music = "Bgm";
    std::string _batteryPickup = "Battery";
    std::string _gatePlus = "GatePlus";
    std::string _gateMinus = "GateMinus";
    std::string _payment = "Payment";
    std::string _enemySwallowed = "Swallow";
    std::string _knockBack = "KnockBack";
    std::string _goalPickup = "Goal";
    std::string _levelComplete = "Complete";
    std::string _buttonPress = "Button";

    // Payment ticks: at most one per _paymentGap seconds of game time (six a second); ticks
    // closer than _paymentStreakGap to the one before rise in pitch.
    float _paymentGap = 1.f / 6.f;
    float _paymentStreakGap = 0.6f;

    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<Level> _level;
    bool _touched = false;
    bool _paymentSounded = false;
    double _lastPaymentSound = 0;
    int _paymentStreak = 0;
    DD_FIELDS(GameSounds)
};

}  // namespace Dustdash
