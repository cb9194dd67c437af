// The game's music and sound effects. It listens to the public streams of the level and its
// objects and asks the sound manager for a sound at each event; the game's flow itself
// calls no sound. The music starts with the first touch (phones allow audio only after a
// gesture) and follows the player's music setting; effects follow the effects setting.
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

protected:
    void Start() override;
    void Update() override;

private:
    // Subscribes to the level's streams and its objects'; once per level.
    void Bind(Level& level);
    void OnFirstTouch();
    void OnSettingsChanged();
    void StartMusic();
    void PlayEffect(const std::string& clip);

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

    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<Level> _level;
    bool _touched = false;
    DD_FIELDS(GameSounds)
};

}  // namespace Dustdash
