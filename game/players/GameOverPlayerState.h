// The final player state of a level: it announces the game over once and then answers no command
// until the scene is reloaded.
#pragma once
#include "game/players/PlayerStateBase.h"

namespace Dustdash::State {

class GameOverPlayerState : public PlayerStateBase {
public:
    explicit GameOverPlayerState(Player& player) : PlayerStateBase(player) {}

    void OnEnterState() override;
};

}  // namespace Dustdash::State
