// A small JSON summary of the running game (state, saved record, model, active player, carried
// batteries, frame and time), written when a run ends so that any run can be checked afterwards.
// It also tells what the run went through across scene loads: every game state entered, in
// order, with its frame and time, the money paid out and the floor cells that paid.
#pragma once
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Dustdash {

class GameReport {
public:
    GameReport() = delete;

    // The summary of the game as it stands now.
    static nlohmann::ordered_json Build();
    // Writes Build() to `path`; false with the reason in `error` when the file cannot be written.
    // The path is the user's own choice on the command line, taken as given.
    static bool Write(const std::string& path, std::string* error = nullptr);
    // Writes a summary built earlier (and perhaps added to) in the same way.
    static bool Write(const std::string& path, const nlohmann::ordered_json& report,
                      std::string* error = nullptr);
};

}  // namespace Dustdash
