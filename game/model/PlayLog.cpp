#include "game/model/PlayLog.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Dustdash {

namespace {

struct RunLog {
    RunLog() { history.reserve(1024); }
    std::vector<PlayLog::StateEntry> history;
    long long moneyEarned = 0;
    int cellsPaid = 0;
    bool hooked = false;
};

RunLog& Log() {
    static RunLog log;
    // One engine, one run: a new engine (a test) starts a new log.
    if (!log.hooked)
        if (Engine::Runtime* runtime = Engine::Runtime::Get()) {
            log.hooked = true;
            runtime->AddHook(Engine::Phase::Shutdown, 0, [] { log = RunLog{}; });
        }
    return log;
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
