// The rules a level keeps so that it plays fair, checked on the built level (the asset check
// runs them on every level of the parameter asset, and a test does too):
//   - nothing pays before the first touch: the vacbot starts off every dirty floor;
//   - the gates of a row are a choice: a run straight down the middle passes at most one, and
//     the gap between two gates of a row is wider than the runner's ring of batteries;
//   - the battery transfer stays short: even a run that takes every battery and the better
//     gate of every row brings at most kMostBatteriesAtVacbot to the vacbot (0.2 s each);
//   - a vacbot knocked back by an enemy can steer around it: beside every enemy a lane as wide
//     as the largest vacbot stays clear of it and of the enemies beside it.
#pragma once
#include <string>
#include <vector>

namespace Dustdash {

class Level;

class LevelRules {
public:
    // 24 batteries fly in 0.2 s apart: the transfer lasts under 6 s.
    static constexpr int kMostBatteriesAtVacbot = 24;

    // The most batteries a run can bring to the vacbot: those it starts with, every one lying
    // on the track, and the larger addition of every row of gates.
    static int MostBatteriesAtVacbot(const Level& level);
    // Every rule `level` breaks, one line each, naming `file`.
    static std::vector<std::string> Problems(const Level& level, const std::string& file);
};

}  // namespace Dustdash
