#include "game/model/LevelOutcome.h"

#include <algorithm>

#include "util/pattern/RuntimeInstance.h"

namespace Dustdash {

namespace {

struct Kept {
    LevelOutcome::Result result;
};

// Kept for the runtime's life, across the reload that shows the card: a new runtime (a test)
// starts with nothing pending.
Kept& State() {
    return Util::Pattern::RuntimeInstance<Kept>([] { return std::make_unique<Kept>(); });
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
