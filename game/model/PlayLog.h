#pragma once
#include <cstdint>
#include <cstddef>
#include <typeinfo>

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

    // Of the states, the latest kKeptStates are kept: a game left running for days keeps a log
    // of fixed size, held from the start so that entering a state never allocates.
    static constexpr size_t kKeptStates = 1024;

    static void RecordState(const std::type_info& state);
    static void RecordPayment(int money);
    static void RecordCellPaid();

    // The kept states, oldest first (i < StateCount()), and how many were entered before them.
    static size_t StateCount();
    static const StateEntry& State(size_t i);
    static long long StatesDropped();
    static long long MoneyEarned();
    static int CellsPaid();
};

}  // namespace Dustdash
