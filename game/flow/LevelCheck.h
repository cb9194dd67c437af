// The asset check of the game's levels: what a level needs to be played to its end. Each level
// of the parameter asset is built (headless) and checked for its two players and two trigger
// volumes, a goal row the goal run can reach, and a last pickup that no reachable power pays,
// so that every run of the level ends.
#pragma once
#include <string>
#include <vector>

namespace Dustdash {

class Level;

class LevelCheck {
public:
    // The most power a vacbot can have in `level`: 10 for every battery (carried at the start,
    // lying on the track, or handed out by an addition gate) and every enemy's power. Gates
    // that take batteries and knock-backs only lower it.
    static long long MaxReachablePower(const Level& level);
    // What keeps a built level from being played to its end, one line each, naming `file`.
    static std::vector<std::string> Problems(const Level& level, const std::string& file);
    // Builds and checks every level of the parameter asset, logging each problem as an error;
    // the number of problems.
    static int Run();
};

}  // namespace Dustdash
