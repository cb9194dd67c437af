// The collector's run.
#include "game/flow/CollectorGameState.h"

#include "game/flow/BatteryTransferGameState.h"
#include "game/objects/Level.h"
#include "game/players/Player.h"

namespace Dustdash::State {

// Entry and exit mirror each other: one starts the active player and subscribes to two events, the
// other stops that player and disposes of both. Without a level or an active player, entry returns
// before subscribing, so neither event can end the state.
void CollectorGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    if (!level) return;
    // Must precede ActivePlayer, whose result is the player started and listened to below.
    level->SetPlayer(Level::PlayerType::Collector);
    Player* player = level->ActivePlayer();
    if (!player) return;
    player->StartMovement();
    _subscriptions.push_back(player->onGameOver.Subscribe(Weakly(&CollectorGameState::OnGameOver)));
    _subscriptions.push_back(
        level->VacbotEventTrigger().Subscribe(Weakly(&CollectorGameState::OnVacbotTrigger)));
}

void CollectorGameState::OnExitState() {
    GameStateBase::OnExitState();
    if (Level* level = stateMachine.CurrentLevel())
        if (Player* player = level->ActivePlayer()) player->StopMovement();
    // Ends both subscriptions, so a later event can't restart the level or begin a second
    // transfer.
    for (auto& s : _subscriptions) s.Dispose();
    _subscriptions.clear();
}

void CollectorGameState::OnGameOver(const Engine::Unit&) {
    RestartAfterGameOver();
}

void CollectorGameState::OnVacbotTrigger(Player* const&) {
    MoveToNextState(std::make_shared<BatteryTransferGameState>(stateMachine));
}

}  // namespace Dustdash::State
