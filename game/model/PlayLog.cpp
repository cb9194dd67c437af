#include "game/model/PlayLog.h"

#include "engine/core/Time.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash {

namespace {

struct RunLog {
    RunLog() { history.reserve(1024); }
    std::vector<PlayLog::StateEntry> history;
    long long moneyEarned = 0;
    int cellsPaid = 0;
};

// One runtime, one run: a new runtime (a test) starts a new log.
RunLog& Log() {
    return Util::Pattern::RuntimeInstance<RunLog>([] { return std::make_unique<RunLog>(); });
}

}  // namespace

void PlayLog::RecordState(const std::type_info& state) {
    Log().history.push_back({&state, Engine::Time::frameCount(), Engine::Time::timeAsDouble()});
}

void PlayLog::RecordPayment(int money) {
    Log().moneyEarned += money;
}

void PlayLog::RecordCellPaid() {
    ++Log().cellsPaid;
}

const std::vector<PlayLog::StateEntry>& PlayLog::History() {
    return Log().history;
}

long long PlayLog::MoneyEarned() {
    return Log().moneyEarned;
}

int PlayLog::CellsPaid() {
    return Log().cellsPaid;
}

}  // namespace Dustdash
