// The fair-play rules of a level.
#include "game/flow/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Battery.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/Enemy.h"
#include "game/objects/Gate.h"
#include "game/objects/Level.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/MovePlayerState.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash {

namespace {

// The runner's capsule: a gate fires when it reaches the gate's trigger.
constexpr float kRunnerRadius = 0.45f;
// Gates closer than this along the track make one row.
constexpr float kRowDepth = 1.f;
// Room kept between the vacbot's side and an enemy it steers past.
constexpr float kLaneMargin = 0.2f;
// The narrowest lane, for the vacbot's centre, that a finger can keep to.
constexpr float kLeastLane = 0.5f;

// Gathers the components of type T found from the level's own object downwards; the pointers
// belong to the level and are good only while it exists.
template <class T>
std::vector<T*> All(const Level& level) {
    std::vector<T*> out;
    level.gameObject()->GetComponentsInChildren(out, true);
    return out;
}

// Half the x extent of an object's box collider, in world units (`fallback` without one).
float HalfWidth(const Engine::Component& c, float fallback) {
    const auto* box = c.gameObject()->GetComponent<Engine::BoxCollider>();
    if (!box) return fallback;
    // A box of size 3 at scale 2 gives 3. The absolute value keeps the half positive for a
    // mirrored object.
    return 0.5f * box->size().x * std::abs(c.transform()->lossyScale().x);
}
// The counterpart of HalfWidth along the track, used to tell which enemies stand close enough
// together to be steered around as one.
float HalfDepth(const Engine::Component& c, float fallback) {
    const auto* box = c.gameObject()->GetComponent<Engine::BoxCollider>();
    if (!box) return fallback;
    return 0.5f * box->size().z * std::abs(c.transform()->lossyScale().z);
}

std::string NameOf(const Engine::Component& c) {
    return c.gameObject()->name();
}

// z is that of the row's first gate and does not move as further gates join.
struct Row {
    float z;
    std::vector<const Gate*> gates;
};

std::vector<Row> GateRows(const Level& level) {
    std::vector<const Gate*> gates;
    for (const Gate* g : All<Gate>(level)) gates.push_back(g);
    // The rows are built in one pass that looks only at the latest row, so the gates must come in
    // order of z.
    std::sort(gates.begin(), gates.end(), [](const Gate* a, const Gate* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    std::vector<Row> rows;
    for (const Gate* g : gates) {
        const float z = g->transform()->position().z;
        // The distance is measured from the row's first gate, not from the previous one. Gates at
        // z 10, 10.6 and 11.2 make two rows: 10.6 joins 10, but 11.2 is 1.2 away and starts its
        // own.
        if (rows.empty() || z - rows.back().z > kRowDepth) rows.push_back({z, {}});
        rows.back().gates.push_back(g);
    }
    return rows;
}

// Whether the lane of the vacbot's centre, [-limit, limit] less the `blocked` spans, keeps an
// opening at least `least` wide.
bool HasLane(std::vector<std::pair<float, float>> blocked, float limit, float least) {
    // The spans are swept from left to right, with `from` as the right end of what is covered so
    // far. With limit 3, least 0.5 and spans -4 to -1 and -2 to 2.8, `from` goes from -3 to -1 to
    // 2.8; the 0.2 left over is too narrow, so the answer is false.
    std::sort(blocked.begin(), blocked.end());
    float from = -limit;
    for (const auto& [a, b] : blocked) {
        if (a - from >= least) return true;
        // The maximum matters when a span lies inside an earlier one: its smaller right end must
        // not uncover ground again.
        from = std::max(from, b);
    }
    return limit - from >= least;
}

}  // namespace

// With 6 batteries on the level, a row offering +5 and +3 and a row offering only -2, the result
// is 6 + 5 + 0 = 11.
int LevelRules::MostBatteriesAtVacbot(const Level& level) {
    // Carried at the start or lying on the track.
    int count = static_cast<int>(All<Battery>(level).size());
    for (const Row& row : GateRows(level)) {
        // Starting at 0 means that a row whose gates only take batteries, or hold no AdditionGate,
        // adds nothing.
        int best = 0;
        for (const Gate* g : row.gates)
            if (const auto* add = dynamic_cast<const AdditionGate*>(g))
                best = std::max(best, add->additionAmount());
        count += best;
    }
    return count;
}

std::vector<std::string> LevelRules::Problems(const Level& level, const std::string& file) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(file + ": " + std::move(text)); };

    // Nothing pays before the first touch.
    if (const VacbotPlayer* vacbot = level.Vacbot()) {
        const Engine::Vector3 at = vacbot->transform()->position();
        // The wider of the start width and the box's full width counts, and its half serves along
        // both x and z, so the vacbot is treated as a square.
        const float half = 0.5f * std::max(vacbot->StartWidth(), 2.f * HalfWidth(*vacbot, 0.f));
        for (const DirtyFloor* floor : All<DirtyFloor>(level)) {
            const auto* plane = floor->gameObject()->GetComponent<Engine::MeshRenderer>();
            // Without a mesh there are no bounds to compare, so such a floor is passed over.
            if (!plane || !plane->mesh()) continue;
            const Engine::Bounds& b = plane->bounds();
            // Two rectangles overlap only if they do so on both axes. The comparisons are strict,
            // so a floor whose edge just touches the vacbot's is allowed.
            const bool under = at.x + half > b.min().x && at.x - half < b.max().x &&
                               at.z + half > b.min().z && at.z - half < b.max().z;
            if (under)
                problem(fmt::format(
                    "{}: the vacbot starts on this dirty floor (z {} to {}): its cells would pay "
                    "before the first touch",
                    NameOf(*floor), b.min().z, b.max().z));
        }
    }

    // The gates of a row are a choice.
    float ring = CollectorPlayer::kRingRadius;
    if (const auto batteries = All<Battery>(level); !batteries.empty())
        ring += HalfWidth(*batteries.front(), 0.f);
    for (const Row& row : GateRows(level)) {
        std::vector<std::pair<float, float>> spans;
        int middle = 0;
        for (const Gate* g : row.gates) {
            const float x = g->transform()->position().x;
            const float half = HalfWidth(*g, 0.f);
            spans.emplace_back(x - half, x + half);
            // A gate counts as passed when its half width plus the runner's radius reaches x = 0.
            // With a half of 1, a gate at x 1.4 counts (limit 1.45) and one at 1.5 does not.
            if (std::abs(x) < half + kRunnerRadius) ++middle;
        }
        if (middle > 1)
            problem(
                fmt::format("the gates at z {}: a run straight down the middle passes {} of them",
                            row.z, middle));
        // GateRows orders by z only, so the spans are sorted by their left edge here to put
        // neighbours next to each other.
        std::sort(spans.begin(), spans.end());
        // Starting at 1 skips rows with a single gate, which have no gap. Overlapping gates give a
        // negative gap and are reported as well.
        for (size_t i = 1; i < spans.size(); ++i)
            if (spans[i].first - spans[i - 1].second <= 2.f * ring)
                problem(fmt::format(
                    "the gates at z {}: {:.2f} apart, no wider than the ring of batteries "
                    "({:.2f})",
                    row.z, spans[i].first - spans[i - 1].second, 2.f * ring));
    }

    // The transfer stays short.
    if (const int most = MostBatteriesAtVacbot(level); most > kMostBatteriesAtVacbot)
        problem(fmt::format(
            "a run can bring {} batteries to the vacbot, more than {}: the transfer would take "
            "{:.1f} s",
            most, kMostBatteriesAtVacbot, 0.2 * most + 0.8));

    // Around every enemy, a lane.
    if (const VacbotPlayer* vacbot = level.Vacbot()) {
        // The largest width is used, so a lane that passes here is wide enough at every size up to
        // it.
        const float width = vacbot->MaxWidth();
        const auto enemies = All<Enemy>(level);
        for (const Enemy* e : enemies) {
            const Engine::Vector3 at = e->transform()->position();
            const float depth = HalfDepth(*e, 0.5f);
            std::vector<std::pair<float, float>> blocked;
            // The enemy itself is among the others, at distance 0, so its own span is blocked too.
            for (const Enemy* o : enemies) {
                const Engine::Vector3 p = o->transform()->position();
                // Enemies farther apart than both half depths plus one vacbot width leave room to
                // pass between them. With half depths of 0.5 and a width of 2, one 2.9 away still
                // blocks and one 3 away does not.
                if (std::abs(p.z - at.z) >= depth + HalfDepth(*o, 0.5f) + width) continue;
                // The lane is for the vacbot's centre, so each enemy is widened by half the vacbot
                // and the margin. A half width of 0.5 and a vacbot of 2 give 0.5 + 1 + 0.2 = 1.7,
                // so an enemy at x 1 blocks -0.7 to 2.7.
                const float reach = HalfWidth(*o, 0.5f) + 0.5f * width + kLaneMargin;
                blocked.emplace_back(p.x - reach, p.x + reach);
            }
            // kLeastLane is the free play of the centre, not the width of the gap; the message
            // quotes the vacbot's width instead.
            if (!HasLane(blocked, State::MovePlayerState::kTrackHalfWidth, kLeastLane))
                problem(
                    fmt::format("{} (power {}, x {}, z {}): no lane {:.1f} wide beside it and its "
                                "neighbours for a vacbot to steer around",
                                NameOf(*e), e->Power(), at.x, at.z, width));
        }
    }
    return problems;
}

}  // namespace Dustdash
