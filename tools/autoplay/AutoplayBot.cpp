// The bot's finger and its choices. Each phase has its planner: a row of candidate lanes across
// the track, each scored by what lies ahead in it (nearer things count more), and the finger
// drags toward the best lane at a person's speed.
#include "tools/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/reactive/Subscription.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/CollectorGameState.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameManager.h"
#include "game/model/GameModel.h"
#include "game/model/PlayLog.h"
#include "game/flow/GoalGameState.h"
#include "game/objects/Level.h"
#include "game/flow/VacbotGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Battery.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/objects/MoneyChecker.h"
#include "game/objects/SubstractionGate.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "util/GameUtil.h"

namespace Dustdash::Tools {

namespace {

using Kind = Engine::PointerInput::Kind;

// Both players are held inside this band across the track.
constexpr float kEdge = 4.5f;
constexpr float kLaneStep = 0.1f;
// How far ahead each planner looks, in world units.
constexpr float kCollectorHorizon = 11.f;
constexpr float kVacbotHorizon = 9.f;
// The runner's reach: its capsule and the ring of carried batteries sweep about this far to
// each side; a gate's trigger reaches its half width plus the capsule's radius (the bot aims
// a little inside that).
constexpr float kBatteryReach = 0.9f;
constexpr float kCapsuleRadius = 0.45f;
// Kept between the vacbot's side and a stronger enemy's.
constexpr float kDangerMargin = 0.6f;
// A person waits a moment before the first touch of a level.
constexpr double kPressDelay = 0.6;

template <class S>
bool Is(const Util::Pattern::IState<GameManager>* state) {
    return state && dynamic_cast<const S*>(state) != nullptr;
}

float HalfWidth(const Engine::GameObject* go, float fallback) {
    if (const auto* box = go->GetComponent<Engine::BoxCollider>())
        return 0.5f * box->size().x * std::abs(go->transform()->lossyScale().x);
    return fallback;
}

struct Lanes {
    std::vector<float> x, score;
    Lanes() {
        for (float v = -kEdge; v <= kEdge + 1e-4f; v += kLaneStep) x.push_back(v);
        score.resize(x.size());
    }
    void Clear() { std::fill(score.begin(), score.end(), 0.f); }
    // Adds `value` to every lane within `reach` of `center`.
    void Add(float center, float reach, float value) {
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs(x[i] - center) < reach) score[i] += value;
    }
    // The best lane; a near one wins a tie, so the finger does not wander.
    float Best(float from) const {
        size_t best = 0;
        float bestScore = -1e30f;
        for (size_t i = 0; i < x.size(); ++i) {
            const float s = score[i] - 0.02f * std::abs(x[i] - from);
            if (s > bestScore) {
                bestScore = s;
                best = i;
            }
        }
        return x[best];
    }
};

}  // namespace

class AutoplayBot::Impl {
public:
    explicit Impl(Style style) : _style(style) {
        Engine::Runtime* runtime = Engine::Runtime::Get();
        _hook = runtime->AddHook(Engine::Phase::Input, kOrder, [this] { Update(); });
        // The runtime drops its hooks itself as it goes.
        _shutdownHook = runtime->AddHook(Engine::Phase::Shutdown, 0, [this] { _hooked = false; });
    }
    ~Impl() {
        _rewards.Dispose();
        if (Engine::Runtime* runtime = Engine::Runtime::Get(); runtime && _hooked) {
            runtime->RemoveHook(_hook);
            runtime->RemoveHook(_shutdownHook);
        }
    }

    nlohmann::ordered_json Summary() const { return _summary; }

private:
    void Update() {
        if (!_manager) {
            _manager = Engine::Runtime::Get()->FindObjectOfType<GameManager>();
            if (!_manager) return;
        }
        Level* level = _manager->CurrentLevel();
        GameModel* model = _manager->Model();
        if (!level || !model) return;
        if (level != _level.get()) BeginLevel(*level, *model);
        const auto* state = _manager->CurrentState();
        const int power = model->Vacbot().PowerLevel().Value();
        auto& peak = Entry()["peakPower"];
        peak = std::max(peak.get<int>(), power);

        Watch(*level, state);
        if (_style == Style::Idle) {
            // One tap to start the first level, then the finger stays off the screen.
            if (_down) {
                Touch(Kind::Up, _fingerX);
            } else if (!_tapped && Is<State::WaitForInputGameState>(state) &&
                       Engine::Time::timeAsDouble() - _levelSeen >= kPressDelay) {
                _tapped = true;
                _pressedAt = Engine::Time::timeAsDouble();
                Press();
            }
            if (Is<State::CompleteGameState>(state) && !_completed) Complete(*level);
            return;
        }
        if (Is<State::WaitForInputGameState>(state)) {
            // A finger still down from the last level goes up first; then a press starts.
            if (_down) {
                Touch(Kind::Up, _fingerX);
            } else if (Engine::Time::timeAsDouble() - _levelSeen >= kPressDelay) {
                _pressedAt = Engine::Time::timeAsDouble();
                Press();
            }
        } else if (Is<State::CollectorGameState>(state)) {
            if (CollectorPlayer* collector = level->Collector())
                Steer(*collector, PlanRun(*collector));
        } else if (Is<State::VacbotGameState>(state)) {
            if (VacbotPlayer* vacbot = level->Vacbot()) Steer(*vacbot, PlanSweep(*vacbot, power));
        } else if (Is<State::GoalGameState>(state)) {
            Lift();  // the goal run steers itself
        } else if (Is<State::CompleteGameState>(state) && !_completed) {
            Complete(*level);
        }
    }

    // The summary's entry of the level being played.
    nlohmann::ordered_json& Entry() { return _summary.back(); }

    // The hand-over: how many batteries reach the vacbot and how long they take to fly in.
    void Watch(const Level& level, const Util::Pattern::IState<GameManager>* state) {
        if (Is<State::BatteryTransferGameState>(state) && !_transferSeen) {
            _transferSeen = true;
            if (const CollectorPlayer* collector = level.Collector())
                Entry()["batteriesAtVacbot"] = collector->batteryCount();
            int passed = 0;
            for (const auto& g : _gates) passed += g && g->hasActivated() ? 1 : 0;
            Entry()["gatesPassed"] = passed;
        } else if (_transferSeen && Entry()["transferSeconds"].is_null() &&
                   !Is<State::BatteryTransferGameState>(state)) {
            // From the run's log: when the transfer was entered and when the next state was.
            for (size_t i = PlayLog::StateCount(); i-- > 1;)
                if (*PlayLog::State(i - 1).type == typeid(State::BatteryTransferGameState)) {
                    Entry()["transferSeconds"] =
                        PlayLog::State(i).time - PlayLog::State(i - 1).time;
                    break;
                }
        }
    }

    void BeginLevel(Level& level, GameModel& model) {
        _level = &level;
        _levelSeen = Engine::Time::timeAsDouble();
        _completed = false;
        _transferSeen = false;
        _batteries.clear();
        _gates.clear();
        _cells.clear();
        _enemies.clear();
        std::vector<Battery*> batteries;
        level.gameObject()->GetComponentsInChildren(batteries);
        for (Battery* b : batteries)
            if (!b->isPickedUp()) _batteries.emplace_back(b);
        std::vector<Gate*> gates;
        level.gameObject()->GetComponentsInChildren(gates);
        for (Gate* g : gates) _gates.emplace_back(g);
        std::vector<MoneyChecker*> cells;
        level.gameObject()->GetComponentsInChildren(cells);
        for (MoneyChecker* c : cells) _cells.emplace_back(c);
        std::vector<Enemy*> enemies;
        level.gameObject()->GetComponentsInChildren(enemies);
        for (Enemy* e : enemies) _enemies.emplace_back(e);

        _summary.push_back({{"level", model.levelIndex},
                            {"completed", false},
                            {"time", nullptr},
                            {"money", 0},
                            {"gates", _gates.size()},
                            {"gatesPassed", nullptr},
                            {"batteriesAtVacbot", nullptr},
                            {"transferSeconds", nullptr},
                            {"peakPower", 0},
                            {"goalPickups", GoalPickups(level)},
                            {"goalPickupsPaid", 0}});
        _rewards.Dispose();
        _rewards = level.onRewardEarned.Subscribe([this](const CleanRewardData& r) {
            auto& money = Entry()["money"];
            money = money.get<long long>() + r.money;
        });
    }

    static int GoalPickups(const Level& level) {
        std::vector<Goal::GoalObject*> pickups;
        level.gameObject()->GetComponentsInChildren(pickups, true);
        return static_cast<int>(pickups.size());
    }

    void Complete(Level& level) {
        _completed = true;
        std::vector<Goal::GoalObject*> pickups;
        level.gameObject()->GetComponentsInChildren(pickups, true);
        int paid = 0;
        for (const auto* p : pickups) paid += p->canPickup() ? 1 : 0;
        auto& e = Entry();
        e["completed"] = true;
        e["time"] = Engine::Time::timeAsDouble() - _pressedAt;
        e["goalPickupsPaid"] = paid;
        Engine::Log::Info(
            "autoplay: level {} complete in {:.1f} s, money {}, peak power {}, {} goal "
            "pickups paid",
            e["level"].get<int>(), e["time"].get<double>(), e["money"].get<long long>(),
            e["peakPower"].get<int>(), paid);
    }

    // The runner: toward loose batteries and addition gates, away from subtraction gates.
    float PlanRun(const CollectorPlayer& collector) {
        const Engine::Vector3 at = collector.Body()->position();
        const int carried = collector.batteryCount();
        _lanes.Clear();
        for (const auto& b : _batteries) {
            if (!b || b->isPickedUp() || !b->gameObject()->activeInHierarchy()) continue;
            const Engine::Vector3 p = b->transform()->position();
            const float dz = p.z - at.z;
            if (dz < -0.3f || dz > kCollectorHorizon) continue;
            _lanes.Add(p.x, kBatteryReach, std::exp(-std::max(dz, 0.f) / 4.f));
        }
        for (const auto& g : _gates) {
            if (!g || g->hasActivated()) continue;
            const Engine::Vector3 p = g->transform()->position();
            const float dz = p.z - at.z;
            if (dz < -0.5f || dz > kCollectorHorizon) continue;
            // Well inside the trigger: a lane on its very edge may pass it by.
            const float reach = HalfWidth(g->gameObject(), 2.3f) + kCapsuleRadius - 0.3f;
            const float weight = std::exp(-std::max(dz, 0.f) / 8.f);
            const auto* sub = dynamic_cast<const SubstractionGate*>(g.get());
            if (_style == Style::Careless) {
                // Red reads as the way to go.
                if (sub) _lanes.Add(p.x, reach, 20.f * weight + 4.f);
            } else if (const auto* add = dynamic_cast<const AdditionGate*>(g.get())) {
                _lanes.Add(p.x, reach, 1.5f * static_cast<float>(add->additionAmount()) * weight);
            } else if (sub) {
                _lanes.Add(
                    p.x, reach,
                    -3.f * static_cast<float>(std::min(sub->subAmount(), carried + 8)) * weight -
                        2.f);
            }
        }
        return _lanes.Best(at.x);
    }

    // The vacbot: over cells that have not paid, into enemies it can swallow, clear of the
    // stronger ones.
    float PlanSweep(const VacbotPlayer& vacbot, int power) {
        const Engine::Vector3 at = vacbot.Body()->position();
        const float half = 0.5f * vacbot.Width();
        _lanes.Clear();
        for (const auto& c : _cells) {
            if (!c || !c->gameObject()->activeInHierarchy()) continue;
            const Engine::Vector3 p = c->transform()->position();
            const float cellHalf = HalfWidth(c->gameObject(), 1.f);
            const float dz = p.z - at.z;
            if (dz < -(cellHalf + half) || dz > kVacbotHorizon) continue;
            // A cell about to pass under the vacbot's back is now or never.
            const float urgency = dz < 0.3f ? 3.f : 1.f;
            _lanes.Add(p.x, half + cellHalf - 0.05f, urgency * std::exp(-std::max(dz, 0.f) / 2.f));
        }
        for (const auto& e : _enemies) {
            if (!e || !e->gameObject()->activeInHierarchy()) continue;
            const bool standing =
                e->gameObject()->layer() == static_cast<int>(Util::LayerEnum::Enemy);
            if (!standing) continue;  // already on its way in
            const Engine::Vector3 p = e->transform()->position();
            const float enemyHalf = HalfWidth(e->gameObject(), 0.55f);
            const float dz = p.z - at.z;
            if (e->Power() <= power) {
                if (dz < -0.5f || dz > kVacbotHorizon + 4.f) continue;
                _lanes.Add(p.x, half + enemyHalf * 0.8f,
                           std::min(4.f + 0.05f * static_cast<float>(e->Power()), 12.f) *
                               std::exp(-std::max(dz, 0.f) / 4.f));
            } else if (_style == Style::Careless) {
                // Straight at the big one, again after every knock-back.
                if (dz < -(enemyHalf + half) || dz > kVacbotHorizon + 4.f) continue;
                _lanes.Add(p.x, half * 0.5f + enemyHalf * 0.5f,
                           1000.f * std::exp(-std::max(dz, 0.f) / 4.f));
            } else {
                if (dz < -(enemyHalf + half) || dz > kVacbotHorizon) continue;
                _lanes.Add(p.x, half + enemyHalf + kDangerMargin, -1000.f);
            }
        }
        return _lanes.Best(at.x);
    }

    // One frame of the finger: a drag toward `targetX`, as far as a person's finger goes in a
    // frame, lifted and put down again in the middle when it nears the screen's edge.
    void Steer(const Player& player, float targetX) {
        const float width = static_cast<float>(Engine::Screen::width());
        const uint64_t step = Engine::Runtime::Get()->fixedStepCount();
        if (step != _step) {
            _step = step;
            _pending = 0;  // the last drags have been applied
        }
        if (!_down) {
            Press();
            return;
        }
        const float units = targetX - (player.Body()->position().x + _pending);
        float dx = units * width / player.DeltaXModifier();
        const float most = kFingerSpeed * width * Engine::Time::deltaTime();
        dx = std::clamp(dx, -most, most);
        if (std::abs(dx) < 0.5f) return;
        const float margin = 0.04f * width;
        if (_fingerX + dx < margin || _fingerX + dx > width - margin) {
            Touch(Kind::Up, _fingerX);
            return;
        }
        _fingerX += dx;
        _pending += dx * player.DeltaXModifier() / width;
        Touch(Kind::Move, _fingerX);
    }

    void Press() {
        _fingerX = 0.5f * static_cast<float>(Engine::Screen::width());
        Touch(Kind::Down, _fingerX);
    }
    void Lift() {
        if (_down) Touch(Kind::Up, _fingerX);
    }
    void Touch(Kind kind, float x) {
        Engine::PointerInput e;
        e.kind = kind;
        e.source = Engine::PointerInput::Source::Touch;
        e.id = 1;
        e.x = x;
        e.y = 0.3f * static_cast<float>(Engine::Screen::height());
        Engine::PlatformEvents::Push(e);
        _down = kind != Kind::Up;
    }

    const Style _style;
    bool _tapped = false;        // the idle player's one tap
    bool _transferSeen = false;  // the battery transfer of this attempt has begun
    Engine::Runtime::HookId _hook = 0, _shutdownHook = 0;
    bool _hooked = true;
    Engine::Ref<GameManager> _manager;
    Engine::Ref<Level> _level;
    double _levelSeen = 0, _pressedAt = 0;
    bool _completed = false;
    bool _down = false;
    float _fingerX = 0;
    float _pending = 0;  // world units dragged since the last physics step
    uint64_t _step = 0;
    std::vector<Engine::Ref<Battery>> _batteries;
    std::vector<Engine::Ref<Gate>> _gates;
    std::vector<Engine::Ref<MoneyChecker>> _cells;
    std::vector<Engine::Ref<Enemy>> _enemies;
    Lanes _lanes;
    Engine::Subscription _rewards;
    nlohmann::ordered_json _summary = nlohmann::ordered_json::array();
};

AutoplayBot::Style AutoplayBot::StyleNamed(const std::string& name) {
    if (name == "careless") return Style::Careless;
    if (name == "idle") return Style::Idle;
    return Style::Good;
}

// Each runtime has its own bot, in the runtime's slot for it.
void AutoplayBot::Start(Style style) {
    Stop();
    if (Engine::Runtime* runtime = Engine::Runtime::Get())
        runtime->Slot<Impl>() = std::make_unique<Impl>(style);
}

void AutoplayBot::Stop() {
    if (Engine::Runtime* runtime = Engine::Runtime::Get()) runtime->Slot<Impl>().reset();
}

bool AutoplayBot::isPlaying() {
    return Engine::Runtime::CurrentSlot<Impl>() != nullptr;
}

nlohmann::ordered_json AutoplayBot::Summary() {
    const Impl* impl = Engine::Runtime::CurrentSlot<Impl>();
    return impl ? impl->Summary() : nlohmann::ordered_json::array();
}

}  // namespace Dustdash::Tools
