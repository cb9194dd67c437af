// The autoplay bot: plays the game as a person would, with one finger. Every frame, before the
// input update, it reads the scene (where the runner, the vacbot, the batteries, gates, dirty
// cells, enemies are, and the vacbot's power) and pushes the touches of its finger into the
// platform's event queue, so its play runs the same input chain as a real touch. It never
// calls the game to move anything.
#pragma once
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

    // Starts playing on the current runtime (replacing its earlier bot); ends with it. Each
    // runtime has its own bot.
    static void Start();
    static void Stop();
    static bool isPlaying();

    // One entry per level the bot has started: its index, whether and when it completed
    // (seconds from the first touch), the money its floors paid, the vacbot's highest power
    // and how many goal pickups the run paid for.
    static nlohmann::ordered_json Summary();

    class Impl;
};

}  // namespace Dustdash::Tools
