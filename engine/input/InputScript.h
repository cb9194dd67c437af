// A touch script: timed touch events as JSON, played through the platform's event queue
// (so scripted play runs the real input chain) or written from live play.
//
//   [{"t": 1.25, "touch": "down", "x": 270, "y": 480}, {"t": 1.3, "touch": "move", ...}, ...]
//
// Times are seconds of game time from the first frame, non-decreasing; positions are window
// pixels from the bottom-left. An optional "finger" (an integer, 0 by default) tells fingers
// apart; each finger's events go down, move..., up.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PlatformEvents.h"

namespace Engine {

class InputScript {
public:
    struct Event {
        double t = 0;
        PointerInput::Kind kind = PointerInput::Kind::Down;
        int64_t finger = 0;
        float x = 0, y = 0;
    };

    // Null with `error` set (naming `source` and the entry) when the text is not a valid
    // script.
    static std::optional<InputScript> Parse(std::string_view text, std::string_view source,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    const std::vector<Event>& events() const { return _events; }
    void Add(const Event& e) { _events.push_back(e); }
    void Clear() { _events.clear(); }

    // Always text that Parse reads back (times and places clamped into its ranges).
    std::string ToJson() const;
    bool Save(const std::string& path, std::string& error) const;

private:
    std::vector<Event> _events;
};

}  // namespace Engine
