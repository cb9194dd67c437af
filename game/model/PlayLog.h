#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace Dustdash {

// What happened during this run, for the end-of-run report: each game state entered, the
// money paid out and the floor cells that paid. Recording costs no allocation while the game
// runs; names are worked out when the report is built. The log is the engine runtime's, kept
// until it shuts down: the game manager records each state it enters, the level each payment of its
// floors, the money checkers each cell that pays.
class PlayLog {
public:
    struct StateEntry {
        const std::type_info* type;
        std::uint64_t frame;
        double time;
    };

    PlayLog() = delete;

    static void RecordState(const std::type_info& state);
    static void RecordPayment(int money);
    static void RecordCellPaid();

    static const std::vector<StateEntry>& History();
    static long long MoneyEarned();
    static int CellsPaid();
};

}  // namespace Dustdash
