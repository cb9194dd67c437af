// The runner of the first half of a level. It carries its batteries in a ring around a battery
// parent, takes every loose battery that it or a carried battery touches, gets batteries from
// addition gates and gives them up to subtraction gates, and at the end of the run sends them
// one after another into the vacbot.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reactive/Subscription.h"
#include "game/players/Player.h"

namespace Engine {
class Collider;
}

namespace Dustdash {

class Battery;
class BatteryFactory;
class VacbotPlayer;

class CollectorPlayer : public Player {
public:
    // Radius of the ring in the battery parent's horizontal plane.
    static constexpr float kRingRadius = 0.8f;
    // How many batteries stand on the ring side by side without touching (their bodies are
    // 0.36 across): a fuller ring draws this many, evenly spread, so it never fuses into one.
    static constexpr int kRingCapacity = 13;
    // Between the starts of two batteries' flights into the vacbot.
    static constexpr double kTransferInterval = 0.2;

    using BatteryCallback = std::function<void(Battery&)>;

    CollectorPlayer();

    // Enters the idle state through the base, finds the battery pool, and takes the starting
    // batteries into the ring.
    void Init(Level& level) override;

    // Takes `amount` batteries from the pool into the ring, then re-spaces the ring.
    void AddBatteries(int amount);
    // Sends back up to `amount` of the last batteries picked up; one always stays.
    void RemoveBatteries(int amount);
    // Starts one battery's flight to the target every 0.2 s, in pick-up order, and ends when the
    // last one has landed; each landing is reported to `onBatteryTrasferred` as it happens. The
    // ring's list stays as it was: the collector must be stopped while this runs.
    Engine::Routine TransferAllBatteries(VacbotPlayer* target, BatteryCallback onBatteryTrasferred);

    // A battery picked up from the track (not those a gate adds).
    Engine::Subject<Battery*> onBatteryCollected;

    void OnTriggerEnter(Engine::Collider& other) override;

    // The carried batteries in pick-up order (a destroyed one reads null).
    const std::vector<Engine::Ref<Battery>>& batteries() const { return _batteries; }
    int batteryCount() const { return static_cast<int>(_batteries.size()); }
    // How many batteries ever had their contacts forwarded to the collector.
    size_t forwardedBatteryCount() const { return _collisionDict.size(); }
    Engine::Transform* batteryParent() const { return _batteryParent.get(); }
    BatteryFactory* batteryFactory() const { return _batteryFactory.get(); }

    // Normally set in the scene file; for objects built in code.
    void SetBatteryParent(Engine::Transform* parent) { _batteryParent = parent; }
    void SetStartBatteries(std::vector<Engine::Ref<Battery>> batteries) {
        _startBattery = std::move(batteries);
    }

private:
    static Engine::Routine TransferBattery(Engine::Ref<Battery> battery,
                                           Engine::Ref<VacbotPlayer> target,
                                           BatteryCallback onBatteryTransferred);
    void Collect(Battery& other);
    void RearrangeBatteries();
    // Which of the ring's batteries are drawn (all up to kRingCapacity).
    void DrawRing();
    void HandleTrigger(Engine::Collider& other);

    std::vector<Engine::Ref<Battery>> _startBattery;
    Engine::Ref<Engine::Transform> _batteryParent;
    std::vector<Engine::Ref<Battery>> _batteries;
    // Keyed by the battery's life rather than its address, so a freed battery's place can never
    // pass for a new one.
    std::unordered_map<std::shared_ptr<Engine::detail::ObjectControl>, Engine::Subscription>
        _collisionDict;
    Engine::Ref<BatteryFactory> _batteryFactory;

    DD_FIELDS(CollectorPlayer)
};

}  // namespace Dustdash
