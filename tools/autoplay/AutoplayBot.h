// The autoplay bot: plays the game as a person would, with one finger. Every frame, before the
// input update, it reads the scene (where the runner, the vacbot, the batteries, gates, dirty
// cells, enemies are, and the vacbot's power) and pushes the touches of its finger into the
// platform's event queue, so its play runs the same input chain as a real touch. It never
// calls the game to move anything.
//
// It plays in one of three styles: good (the best it can: batteries, the better gate, every
// cell, the enemies it can swallow, around the stronger ones), careless (the same hands, but
// into the red gates and the stronger enemies, as a player who does not read the signs) and
// idle (one tap to start, then nothing: the runner and the vacbot go straight on).
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Dustdash::Tools {

class AutoplayBot {
public:
    // Where the bot runs within the input phase: after a touch script (50), before the input
    // update (100).
    static constexpr int kOrder = 60;
    // The finger's top speed across the screen, in screen widths a second: quick, but a
    // person's.
    static constexpr float kFingerSpeed = 2.6f;

    enum class Style { Good, Careless, Idle };
    // "good", "careless" or "idle"; anything else is the good bot.
    static Style StyleNamed(const std::string& name);

    // Starts playing on the current runtime (replacing its earlier bot); ends with it. Each
    // runtime has its own bot.
    static void Start(Style style = Style::Good);
    static void Stop();
    static bool isPlaying();

    // One entry per attempt at a level (a game over's reload starts another): the level's
    // index, whether and when it completed (seconds from the first touch), the money its
    // floors paid, the level's gates and how many the runner passed, the batteries it brought
    // to the vacbot and how long their transfer took, the vacbot's highest power, and the goal
    // row's pickups and how many of them the run paid for.
    static nlohmann::ordered_json Summary();

    class Impl;
};

}  // namespace Dustdash::Tools
