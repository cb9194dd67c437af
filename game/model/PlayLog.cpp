#include "game/model/PlayLog.h"

#include <vector>

#include "engine/core/Time.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash {

namespace {

struct RunLog {
    RunLog() { history.reserve(PlayLog::kKeptStates); }
    void Add(const PlayLog::StateEntry& entry) {
        if (history.size() < PlayLog::kKeptStates) {
            history.push_back(entry);
            return;
        }
        history[oldest] = entry;
        oldest = (oldest + 1) % PlayLog::kKeptStates;
        ++dropped;
    }
    std::vector<PlayLog::StateEntry> history;  // a ring once full; `oldest` is where it starts
    size_t oldest = 0;
    long long dropped = 0;  // entered before the kept ones
    long long moneyEarned = 0;
    int cellsPaid = 0;
};

// One runtime, one run: a new runtime (a test) starts a new log.
RunLog& Log() {
    return Util::Pattern::RuntimeInstance<RunLog>([] { return std::make_unique<RunLog>(); });
}

}  // namespace

void PlayLog::RecordState(const std::type_info& state) {
    Log().Add({&state, Engine::Time::frameCount(), Engine::Time::timeAsDouble()});
}

void PlayLog::RecordPayment(int money) {
    Log().moneyEarned += money;
}

void PlayLog::RecordCellPaid() {
    ++Log().cellsPaid;
}

size_t PlayLog::StateCount() {
    return Log().history.size();
}

const PlayLog::StateEntry& PlayLog::State(size_t i) {
    const RunLog& log = Log();
    return log.history[(log.oldest + i) % log.history.size()];
}

long long PlayLog::StatesDropped() {
    return Log().dropped;
}

long long PlayLog::MoneyEarned() {
    return Log().moneyEarned;
}

int PlayLog::CellsPaid() {
    return Log().cellsPaid;
}

}  // namespace Dustdash
