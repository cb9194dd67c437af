// The hidden command's grid and word.
#include "lib/services/HiddenCommand.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"

namespace Bexlo {

DD_COMPONENT(HiddenCommand) {
    f.Field("camera", &HiddenCommand::camera);
    f.Field("password", &HiddenCommand::password);
}

void HiddenCommand::Awake() {
    // No tap gives a space: without a password the command never matches.
    if (password.empty()) password = std::string(9, ' ');
    _word = std::string(password.size(), ' ');
}

Engine::Camera* HiddenCommand::eventCamera() const {
    if (Engine::Camera* c = camera.get()) return c;
    return Engine::Camera::main();
}

void HiddenCommand::Raycast(Engine::PointerEventData& eventData,
                            std::vector<Engine::RaycastResult>& /*resultAppendList*/) {
    // Raised when a press begins, lowered no later than its release.
    const bool pressed = eventData.eligibleForClick();
    if (_down) {
        _down = pressed;
        return;
    }
    if (!pressed) return;
    const Engine::Vector2 p = eventData.position();
    const float column = std::floor(p.x * 3.f / static_cast<float>(Engine::Screen::width()));
    const float row = std::floor(p.y * 3.f / static_cast<float>(Engine::Screen::height()));
    // On or beyond the right or top edge, or below 0, is outside the grid.
    if (column >= 0.f && column <= 2.f && row >= 0.f && row <= 2.f && !_word.empty()) {
        const char digit =
            static_cast<char>('1' + static_cast<int>(column) + 3 * static_cast<int>(row));
        _word.erase(0, 1);
        _word.push_back(digit);
        if (_word == password && _onMatch) _onMatch();
    }
    _down = true;
}

}  // namespace Bexlo
