// Handing out and starting popups.
#include "game/ui/RewardFactory.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Dustdash::UI {

DD_COMPONENT(RewardFactory) {
    RewardFactory::DescribeFields(f);
    f.Field("_templateObject", &RewardFactory::_templateObject);
}

void RewardFactory::SetRewardDisplay(const CleanRewardData& rewardData, Engine::Vector3 targetPos,
                                     std::function<void(int)> onComplete) {
    RewardDisplay* popup = GetIdleObject(_templateObject);
    if (!popup) {
        // Nothing to show it with; the money must still arrive.
        if (onComplete) onComplete(rewardData.money);
        return;
    }
    popup->Init(rewardData);
    if (!popup->hasScreenPosition() && !_warnedNoCamera) {
        _warnedNoCamera = true;
        Engine::Log::Warning(
            "{}: no camera shows the Default layer; reward popups start at the money counter",
            gameObject()->name());
    }
    if (popup->hasScreenPosition()) Spread(*popup, Engine::Vector2{targetPos.x, targetPos.y});
    StartRoutine(popup->PlayRewardAnimation(targetPos, std::move(onComplete)));
}

bool RewardFactory::Crosses(const RewardDisplay::Flight& a, const RewardDisplay::Flight& b,
                            float gap) {
    const double d = RewardDisplay::kFlightDuration;
    // Both are shown, each on its straight line, while both fly.
    const double from = std::max(a.launchTime, b.launchTime);
    const double to = std::min(a.launchTime, b.launchTime) + d;
    if (!(to > from)) return false;
    // Where each is (its drawn centre) at time t, and the difference, which moves linearly.
    auto at = [d](const RewardDisplay::Flight& f, double t) {
        const double u = std::clamp((t - f.launchTime) / d, 0.0, 1.0);
        return Engine::Vector2{static_cast<float>(f.start.x + (f.target.x - f.start.x) * u),
                               static_cast<float>(f.start.y + (f.target.y - f.start.y) * u)} +
               f.drawnOffset;
    };
    const Engine::Vector2 r0 = at(a, from) - at(b, from);
    const Engine::Vector2 r1 = at(a, to) - at(b, to);
    const Engine::Vector2 reach = a.halfSize + b.halfSize + Engine::Vector2{gap};
    // The part of [0, 1] over which |r.x| < reach.x, then the same for y: they cross when the
    // two parts meet.
    double lo = 0.0, hi = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        const double p = r0[axis], v = r1[axis] - r0[axis], w = reach[axis];
        if (std::abs(v) < 1e-9) {
            if (std::abs(p) >= w) return false;
            continue;
        }
        double t0 = (-w - p) / v, t1 = (w - p) / v;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo >= hi) return false;
    }
    return true;
}

void RewardFactory::Spread(RewardDisplay& popup, Engine::Vector2 target) {
    // A few pixels of air between two popups' coins and amounts.
    constexpr float kGap = 4.f;
    RewardDisplay::Flight flight = popup.flight();
    flight.target = target;
    const float step = 2.4f * std::max(flight.halfSize.y, 1.f);
    // Beside its place first (nearest first, up before down), later only if need be.
    static constexpr std::array<std::array<float, 2>, 17> kOffsets{{{0, 0},
                                                                    {0, 1},
                                                                    {-1, 0.5f},
                                                                    {1, 0.5f},
                                                                    {-1, -0.5f},
                                                                    {1, -0.5f},
                                                                    {0, -1},
                                                                    {-1.6f, 0},
                                                                    {1.6f, 0},
                                                                    {0, 2},
                                                                    {-2, 1},
                                                                    {2, 1},
                                                                    {-2, -1},
                                                                    {2, -1},
                                                                    {0, -2},
                                                                    {-3, 0},
                                                                    {3, 0}}};
    const Engine::Screen::Area screen = Engine::Screen::safeArea();
    const double dt = Engine::Time::fixedDeltaTime();
    const double now = popup.flight().launchTime;
    for (int delay = 0; delay <= kMaxDelaySteps; ++delay) {
        for (const auto& o : kOffsets) {
            const Engine::Vector2 offset{o[0] * step * 1.6f, o[1] * step};
            RewardDisplay::Flight candidate = flight;
            candidate.start += offset;
            candidate.launchTime = now + delay * dt;
            // A start off the safe part of the screen would only be hidden.
            const Engine::Vector2 c = candidate.start + candidate.drawnOffset;
            if (offset != Engine::Vector2{0.f} && (c.x - candidate.halfSize.x < screen.x ||
                                                   c.x + candidate.halfSize.x > screen.xMax() ||
                                                   c.y - candidate.halfSize.y < screen.y ||
                                                   c.y + candidate.halfSize.y > screen.yMax()))
                continue;
            bool clear = true;
            for (const auto& [prefab, list] : preparedObjects()) {
                for (const Engine::Ref<RewardDisplay>& ref : list) {
                    const RewardDisplay* other = ref.get();
                    if (!other || other == &popup || other->IsIdle() || !other->hasScreenPosition())
                        continue;
                    if (Crosses(candidate, other->flight(), kGap)) {
                        clear = false;
                        break;
                    }
                }
                if (!clear) break;
            }
            if (clear) {
                popup.SetLaunch(offset, delay);
                return;
            }
        }
    }
    // Nowhere clear: it flies from its place, and the HUD's layout hides it where it would
    // cover another.
}

}  // namespace Dustdash::UI
