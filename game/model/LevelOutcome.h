// How the last attempt at a level ended, for the start screen of the scene that follows: the
// level cleared and the money it earned, or a game over and the money the attempt lost. Like the
// saved record it outlives the scene reload (its runtime keeps it); the start
// screen takes it once, so a fresh start, or a second reload, shows nothing.
#pragma once

namespace Dustdash {

class LevelOutcome {
public:
    enum class Kind { None, Cleared, Failed };
    struct Result {
        Kind kind = Kind::None;
        int levelIndex = 0;  // zero-based, as the record keeps it
        int money = 0;       // earned when cleared, lost when failed; never below 0
    };

    LevelOutcome() = delete;

    static void Cleared(int levelIndex, int moneyEarned);
    static void Failed(int levelIndex, int moneyLost);
    // What is waiting for the next start screen (kind None when nothing is).
    static const Result& Pending();
    // Returns what was waiting and forgets it.
    static Result Take();
};

}  // namespace Dustdash
