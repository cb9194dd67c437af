#include "game/model/LevelOutcome.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Dustdash {

namespace {

struct Kept {
    LevelOutcome::Result result;
    bool hooked = false;
};

Kept& State() {
    static Kept kept;
    // One engine, one run: a new engine (a test) starts with nothing pending.
    if (!kept.hooked)
        if (Engine::Runtime* runtime = Engine::Runtime::Get()) {
            kept.hooked = true;
            runtime->AddHook(Engine::Phase::Shutdown, 0, [] { kept = Kept{}; });
        }
    return kept;
}

}  // namespace

void LevelOutcome::Cleared(int levelIndex, int moneyEarned) {
    State().result = {Kind::Cleared, levelIndex, std::max(moneyEarned, 0)};
}

void LevelOutcome::Failed(int levelIndex, int moneyLost) {
    State().result = {Kind::Failed, levelIndex, std::max(moneyLost, 0)};
}

const LevelOutcome::Result& LevelOutcome::Pending() {
    return State().result;
}

LevelOutcome::Result LevelOutcome::Take() {
    const Result result = State().result;
    State().result = Result{};
    return result;
}

}  // namespace Dustdash
