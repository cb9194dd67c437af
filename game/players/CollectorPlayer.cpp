// The collector's ring: collecting, re-spacing, gates' additions and removals, and the flights
// into the vacbot.
#include "game/players/CollectorPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/Battery.h"
#include "game/objects/BatteryFactory.h"
#include "game/players/VacbotPlayer.h"
#include "util/GameUtil.h"

namespace Dustdash {

CollectorPlayer::CollectorPlayer() {
    // A level's worth of batteries without the lists growing mid-run.
    _batteries.reserve(64);
    _collisionDict.reserve(64);
}

void CollectorPlayer::Init(Level& level) {
    Player::Init(level);
    _batteryFactory = Util::Pattern::ServiceLocator::Resolve<BatteryFactory>();
    // Collected directly rather than through HandleTrigger, so the starting batteries are not
    // announced on onBatteryCollected. The ring is spaced once, after the last of them.
    for (const Engine::Ref<Battery>& battery : _startBattery)
        if (Battery* b = battery.get()) Collect(*b);
    RearrangeBatteries();
}

void CollectorPlayer::AddBatteries(int amount) {
    for (int i = 0; i < amount; ++i) {
        Battery* battery =
            _batteryFactory ? _batteryFactory->GetIdleObject(BatteryType::Small) : nullptr;
        // Without a factory or an idle battery this turn adds nothing, so fewer than `amount` may
        // join the ring.
        if (!battery) continue;
        // Switched on before the next request: an inactive battery counts as idle, so the pool
        // could hand out the same one again and Collect would drop it as a duplicate.
        battery->gameObject()->SetActive(true);
        Collect(*battery);
    }
    RearrangeBatteries();
}

void CollectorPlayer::RemoveBatteries(int amount) {
    // With 7 batteries and an amount of 10, min(6, 10) removes 6 and leaves one. An empty ring
    // gives -1 and a negative amount stays negative; both are raised to 0, so back() below is not
    // called on an empty list.
    const int n = std::max(0, std::min(batteryCount() - 1, amount));
    for (int i = 0; i < n; ++i) {
        // Inactive, it is idle again for the pool; its forwarding stays for its next turn.
        if (Battery* last = _batteries.back().get()) last->gameObject()->SetActive(false);
        _batteries.pop_back();
    }
    RearrangeBatteries();
}

void CollectorPlayer::OnTriggerEnter(Engine::Collider& other) {
    HandleTrigger(other);
}

// Both the collector's own contacts and those forwarded by its batteries end here, so a loose
// battery joins the ring whichever of them touched it.
void CollectorPlayer::HandleTrigger(Engine::Collider& other) {
    Battery* battery = other.gameObject()->GetComponent<Battery>();
    if (!battery) return;
    // Collect does not say whether it took the battery, so the count tells. Two carried batteries
    // touching each other leave it unchanged and nothing is announced. The event comes after the
    // re-spacing, so its listeners find the ring in order.
    const int before = batteryCount();
    Collect(*battery);
    RearrangeBatteries();
    if (batteryCount() > before) onBatteryCollected.OnNext(battery);
}

void CollectorPlayer::Collect(Battery& other) {
    // Compared as pointers: clang finds Ref == pointer ambiguous with its reversed form.
    if (std::any_of(_batteries.begin(), _batteries.end(),
                    [&other](const Engine::Ref<Battery>& b) { return b.get() == &other; }))
        return;
    other.PickUp();
    other.transform()->SetParent(_batteryParent.get(), true);
    _batteries.emplace_back(&other);
    // A battery that was removed and is later taken again still has its entry, so it gets no
    // second subscription; with two, each of its contacts would be handled twice.
    auto [entry, fresh] = _collisionDict.try_emplace(other.ControlBlock());
    if (fresh)
        entry->second = other.onTrigger
                            .Subscribe([this](Engine::Collider* const& c) {
                                if (c) HandleTrigger(*c);
                            })
                            .AddTo(*this);
}

void CollectorPlayer::RearrangeBatteries() {
    const size_t n = _batteries.size();
    // An empty ring has no step to compute: the division below needs at least one battery.
    if (n == 0) return;
    // Four batteries stand 90 degrees apart. The first is at angle 0, at local (0, 0, 0.8),
    // because the rotated vector's y becomes the ring's z.
    const float step = 360.f / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        Battery* battery = _batteries[i].get();
        if (!battery) continue;
        const Engine::Vector2 around =
            Util::GameUtil::GetRotated(Engine::Vector2(0.f, 1.f), step * static_cast<float>(i));
        battery->transform()->SetLocalPosition(
            Engine::Vector3(around.x * kRingRadius, 0.f, around.y * kRingRadius));
    }
    DrawRing();
}

void CollectorPlayer::DrawRing() {
    const size_t n = _batteries.size();
    const size_t shown = static_cast<size_t>(kRingCapacity);
    // The full redraw matters after a toll: when 20 batteries shrink to 13, the one at index 2 was
    // hidden at 20 and has to be drawn again.
    if (n <= shown) {
        for (const Engine::Ref<Battery>& b : _batteries)
            if (Battery* battery = b.get()) battery->SetDrawn(true);
        return;
    }
    // `shown` of them, the k-th the battery standing nearest k / shown of the way round, drawn
    // exactly there: the ring shows evenly spaced batteries that never overlap. The others are
    // carried unseen.
    for (const Engine::Ref<Battery>& b : _batteries)
        if (Battery* battery = b.get()) battery->SetDrawn(false);
    const Engine::Transform* parent = _batteryParent.get();
    for (size_t k = 0; k < shown; ++k) {
        // With n = 20, k = 1 picks index 1 and k = 12 picks 240 / 13 = 18. As n is larger than
        // `shown`, the indices are all different and stay below n.
        const size_t i = k * n / shown;
        Battery* battery = _batteries[i].get();
        if (!battery) continue;
        const Engine::Vector2 around = Util::GameUtil::GetRotated(
            Engine::Vector2(0.f, 1.f), 360.f * static_cast<float>(k) / static_cast<float>(shown));
        const Engine::Vector3 wanted{around.x * kRingRadius, 0.f, around.y * kRingRadius};
        // Only the drawing is shifted; the battery's own local position stays as
        // RearrangeBatteries set it. With 20 batteries, index 1 stands at 18 degrees and is drawn
        // at about 27.7. The shift is in the parent's space, so it is turned and scaled by the
        // parent before it is handed over.
        const Engine::Vector3 shift = wanted - battery->transform()->localPosition();
        battery->SetDrawn(
            true, parent ? parent->TransformDirection(shift) * parent->lossyScale() : shift);
    }
}

Engine::Routine CollectorPlayer::TransferAllBatteries(VacbotPlayer* target,
                                                      BatteryCallback onBatteryTrasferred) {
    // The routine runs on its caller's host: everything of the collector's is reached through
    // references that read null once it is gone.
    Engine::Ref<CollectorPlayer> self(this);
    Engine::Ref<VacbotPlayer> to(target);
    std::vector<Engine::RoutineHandle> flights;
    flights.reserve(_batteries.size());
    // The collector and its list are looked up again after every wait, since the collector may be
    // destroyed in between; the loop then ends without starting more flights.
    for (size_t i = 0; self && i < self->_batteries.size(); ++i) {
        flights.push_back(
            self->StartRoutine(TransferBattery(self->_batteries[i], to, onBatteryTrasferred)));
        co_await Engine::WaitSeconds{kTransferInterval};
    }
    // Flights overlap when one takes longer than the interval, so the routine ends only after
    // waiting for each of them.
    for (Engine::RoutineHandle& flight : flights) co_await flight;
}

Engine::Routine CollectorPlayer::TransferBattery(Engine::Ref<Battery> battery,
                                                 Engine::Ref<VacbotPlayer> target,
                                                 BatteryCallback onBatteryTransferred) {
    if (!battery) co_return;
    co_await battery->TransferAnimation(target ? target->transform() : nullptr);
    // Checked again because the battery may have been destroyed during its flight; an empty
    // callback is allowed too.
    if (battery && onBatteryTransferred) onBatteryTransferred(*battery);
}

DD_COMPONENT(CollectorPlayer) {
    f.Base<Player>();
    f.Field("_startBattery", &CollectorPlayer::_startBattery);
    f.Field("_batteryParent", &CollectorPlayer::_batteryParent);
}

}  // namespace Dustdash
