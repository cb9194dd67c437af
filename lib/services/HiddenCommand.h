// A tester's hidden gesture: the screen is a 3 x 3 grid of cells numbered 1 to 9 from the
// bottom-left (bottom row 1 2 3, top row 7 8 9); every new press adds its cell's digit to
// a word of the latest digits, and when the word spells the designers' password the match
// action runs. It watches the presses as a raycaster of the UI's event system and never
// reports a hit, so every press still reaches the game's UI and scene.
#pragma once
#include <functional>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/ui/BaseRaycaster.h"

namespace Engine {
class Camera;
}

namespace Bexlo {

class HiddenCommand : public Engine::BaseRaycaster {
public:
    // Designer settings.
    Engine::Ref<Engine::Camera> camera;  // optional; the scene's main camera otherwise
    std::string password;                // digits 1 to 9

    // What runs on a match (the ads wrapper sets it); null until someone does.
    void SetOnMatch(std::function<void()> action) { _onMatch = std::move(action); }

    void Raycast(Engine::PointerEventData& eventData,
                 std::vector<Engine::RaycastResult>& resultAppendList) override;
    Engine::Camera* eventCamera() const override;

    const std::string& word() const { return _word; }
    bool down() const { return _down; }

protected:
    void Awake() override;

private:
    std::function<void()> _onMatch;
    std::string _word;   // the latest digits, as long as the password
    bool _down = false;  // a press was seen and has not been released yet

    DD_FIELDS(HiddenCommand)
};

}  // namespace Bexlo
