// The comforts around the play: a "TAP TO START" hint with a moving hand while the game waits
// for the first touch, a thin progress bar along the level during the run, and a settings
// button that opens a small panel with music, effects and vibration switches (kept in the
// settings file). While the panel is open the game stands still. Like the juice it only
// listens to the game's public streams.
#pragma once
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/ui/IPointerClickHandler.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Dustdash {

class GameManager;
class Level;

class PlayerComforts : public Engine::Script {
public:
    bool settingsOpen() const { return _settingsOpen; }
    void SetSettingsOpen(bool open);
    // Flips one of "music", "effects", "vibration"; any other name does nothing.
    void ToggleSetting(const std::string& name);
    // How far along the level the active player is, 0 at the start, 1 at the goal.
    float Progress() const { return _progress; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind(Level& level);
    void RefreshToggles();
    void UpdateProgress();

    Engine::Ref<Engine::GameObject> _hint;
    Engine::Ref<Engine::RectTransform> _hand;
    Engine::Ref<Engine::GameObject> _progressBar;
    Engine::Ref<Engine::RectTransform> _progressFill;
    Engine::Ref<Engine::GameObject> _settingsPanel;
    Engine::Ref<Engine::Text> _musicLabel;
    Engine::Ref<Engine::Text> _effectsLabel;
    Engine::Ref<Engine::Text> _vibrationLabel;
    Engine::Ref<Engine::Image> _musicSwitch;
    Engine::Ref<Engine::Image> _effectsSwitch;
    Engine::Ref<Engine::Image> _vibrationSwitch;
    Engine::Ref<Engine::RectTransform> _settingsButton;
    float _handTravel = 220.f;

    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<Level> _level;
    float _startZ = 0.f, _endZ = 1.f;
    float _progress = 0.f;
    bool _touched = false;
    bool _settingsOpen = false;
    float _timeScaleBeforePanel = 1.f;
    float _hintClock = 0.f;
    Engine::Vector2 _handRest{0.f};
    DD_FIELDS(PlayerComforts)
};

// A UI button of the comforts: opens or closes the settings panel, or flips one setting.
class ComfortButton : public Engine::Script, public Engine::IPointerClickHandler {
public:
    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    Engine::Ref<PlayerComforts> _comforts;
    std::string _action = "settings";  // "settings", "close", "music", "effects", "vibration"
    DD_FIELDS(ComfortButton)
};

}  // namespace Dustdash
