// Checking the levels of the parameter asset.
#include "game/flow/LevelCheck.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/assets/AssetValidator.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/LevelRules.h"
#include "game/model/GameParameter.h"
#include "game/objects/Level.h"
#include "game/objects/PlayerEventTrigger.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Battery.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash {

namespace {

// Power that one battery stands for in the sum below; it weighs the batteries in the level and
// those handed out by addition gates alike.
constexpr long long kBatteryPower = 10;

template <class T>
std::vector<T*> All(const Level& level) {
    std::vector<T*> out;
    level.gameObject()->GetComponentsInChildren(out, true);
    return out;
}

// "Goal/GoalPickup3": where an object sits below the level's root.
std::string PathOf(const Engine::GameObject* go, const Engine::GameObject* root) {
    // The path grows from the object upwards, each parent put in front. The walk stops before the
    // root, whose name is left out, or at the top of the tree if the root is never met.
    std::string path = go->name();
    for (auto* t = go->transform()->parent(); t && t->gameObject() != root; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// Initialising this constant at program start is what hands the check to the validator; nothing
// reads the value, hence maybe_unused. Run's count is dropped here, because the problems have
// already been logged.
[[maybe_unused]] const bool registered =
    Engine::AssetValidator::AddCheck([] { LevelCheck::Run(); });

}  // namespace

// An upper bound, not a forecast: every addition gate counts, even two side by side in one row.
// With 5 batteries, gates of +3 and -2 and enemies of 20 and 15, the result is 50 + 30 + 0 + 35 =
// 115.
long long LevelCheck::MaxReachablePower(const Level& level) {
    long long power = 0;
    power += kBatteryPower * static_cast<long long>(All<Battery>(level).size());
    // Clamping at 0 keeps a gate that takes batteries from lowering the bound, since a run may
    // miss that gate.
    for (const AdditionGate* g : All<AdditionGate>(level))
        power += kBatteryPower * std::max(g->additionAmount(), 0);
    for (const Enemy* e : All<Enemy>(level)) power += std::max(e->Power(), 0);
    return power;
}

std::vector<std::string> LevelCheck::Problems(const Level& level, const std::string& file) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(file + ": " + std::move(text)); };
    const Engine::GameObject* root = level.gameObject();
    const auto* collector = level.Collector();
    const auto* vacbot = level.Vacbot();
    const auto* vacbotEvent = level.vacbotEvent();
    const auto* goalEvent = level.goalEvent();
    // Unset fields are the field check's to report; here only what they make of the level.
    if (!collector || !vacbot || !vacbotEvent || !goalEvent) {
        // The checks below read the positions of all four objects, so the function has to stop
        // here if one is missing.
        problem(
            "the level cannot be played without _collector, _vacbot, _vacbotEvent and "
            "_goalEvent");
        return problems;
    }
    const float collectorZ = collector->transform()->position().z;
    const float vacbotEventZ = vacbotEvent->transform()->position().z;
    const float vacbotZ = vacbot->transform()->position().z;
    const float goalEventZ = goalEvent->transform()->position().z;
    // Play runs towards larger z, so each trigger must lie strictly ahead of the player that is to
    // reach it. Equal z is reported too.
    if (vacbotEventZ <= collectorZ)
        problem(fmt::format("/_vacbotEvent: the trigger (z {}) lies behind the collector (z {})",
                            vacbotEventZ, collectorZ));
    if (goalEventZ <= vacbotZ)
        problem(fmt::format("/_goalEvent: the trigger (z {}) lies behind the vacbot (z {})",
                            goalEventZ, vacbotZ));

    std::vector<Goal::GoalObject*> row = All<Goal::GoalObject>(level);
    if (row.empty()) {
        problem("the level has no goal row (no GoalObject): the goal run would never end");
        // The last-pickup check calls row.back(), which needs at least one entry.
        return problems;
    }
    // Sorting by z makes row.back() the pickup farthest along the run.
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    for (const Goal::GoalObject* pickup : row) {
        const Engine::Vector3 at = pickup->transform()->position();
        const auto* box = pickup->gameObject()->GetComponent<Engine::BoxCollider>();
        // Half the box's width in world units: size 2 at scale 1.5 gives 1.5. The absolute value
        // covers mirrored objects with a negative scale. Without a box the half is 0, so the test
        // below reports the pickup wherever it stands.
        const float half =
            box ? 0.5f * box->size().x * std::abs(pickup->transform()->lossyScale().x) : 0.f;
        // The line x = 0 must pass strictly inside the box: with a half of 1.5, a pickup at x 1.4
        // passes and one at 1.5 is reported.
        if (std::abs(at.x) >= half)
            problem(fmt::format("{}: the pickup (x {}) is off the goal run's centre line",
                                PathOf(pickup->gameObject(), root), at.x));
        if (at.z <= goalEventZ)
            problem(fmt::format("{}: the pickup (z {}) lies before the goal trigger (z {})",
                                PathOf(pickup->gameObject(), root), at.z, goalEventZ));
    }
    const long long reachable = MaxReachablePower(level);
    const Goal::GoalObject* last = row.back();
    // Only the last pickup has to stop the vacbot; the ones before it may be paid. Power equal to
    // the price counts as paying it, so with 115 reachable a price of 115 is reported and 116
    // passes.
    if (last->PowerValue() <= reachable)
        problem(
            fmt::format("{}: /_powerValue: {} is paid by the most power the level gives "
                        "({}): the goal run would not end",
                        PathOf(last->gameObject(), root), last->PowerValue(), reachable));
    return problems;
}

int LevelCheck::Run() {
    // A tree without the parameter asset has no levels to check.
    std::string file, error;
    if (!Engine::Resources::Locate("Parameters/GameParameter", {".json"}, file, error)) return 0;
    auto parameter = Engine::Resources::Load<Data::GameParameter>("Parameters/GameParameter");
    if (!parameter) return 0;  // the asset's own errors are reported by its loader
    // The levels are built on a headless engine of their own when none runs.
    std::optional<Engine::Runtime> own;
    if (!Engine::Runtime::Get()) own.emplace();
    int count = 0;
    const auto& levels = parameter->levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& ref = levels[i];
        // An empty entry is skipped but still counts in i, so the index in a message matches the
        // asset's own list.
        if (!ref) continue;
        Engine::GameObject* built = Engine::Instantiate(*ref.get());
        const Level* level = built ? built->GetComponent<Level>() : nullptr;
        const std::string file = ref.path() + ".json";
        std::vector<std::string> problems;
        // Null covers two cases: nothing was built, or the built root has no Level component.
        if (!level)
            problems.push_back(
                fmt::format("Parameters/GameParameter.json: /_levels/{}: \"{}\" "
                            "does not build a level",
                            i, ref.path()));
        else {
            problems = Problems(*level, file);
            // And that it plays fair.
            for (std::string& rule : LevelRules::Problems(*level, file))
                problems.push_back(std::move(rule));
        }
        for (const std::string& p : problems) Engine::Log::Error(p);
        count += static_cast<int>(problems.size());
        // Each level goes before the next is built, so no two of them share the engine. The
        // problems are plain strings and hold no pointers into it.
        if (built) Engine::Object::DestroyImmediate(built);
    }
    return count;
}

}  // namespace Dustdash
