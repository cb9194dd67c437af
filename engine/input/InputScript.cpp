// Reading, checking and writing touch scripts.
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/platform/FileSystem.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// The three names are the ones Parse accepts for "touch", which lets written scripts be read back.
const char* KindName(PointerInput::Kind k) {
    switch (k) {
        case PointerInput::Kind::Down:
            return "down";
        case PointerInput::Kind::Move:
            return "move";
        case PointerInput::Kind::Up:
            return "up";
    }
    return "?";
}

// A finite number no larger than `limit` either way; JSON's 1e400 reads as infinity.
bool Number(const Json& entry, const char* key, double limit, double& out) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return false;
    out = it->get<double>();
    // On a value out of range `out` has already been overwritten, so callers must not use it after
    // false.
    return std::isfinite(out) && std::fabs(out) <= limit;
}

// Window pixels far past any screen, yet well inside float range.
constexpr double kMaxCoordinate = 1e7;
// About three years of play.
constexpr double kMaxSeconds = 1e8;

// NaN compares false with both bounds, so clamp cannot be relied on to bring it into range; it is
// replaced beforehand.
double InRange(double v, double low, double high, double ifNaN) {
    return std::isnan(v) ? ifNaN : std::clamp(v, low, high);
}

// A number with at most `decimals` places and no trailing zeros ("1.25", "270").
std::string Format(double v, int decimals) {
    // With three decimals 270 becomes "270.000", then "270." and finally "270".
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // Zeros are stripped only behind a decimal point; otherwise "270" printed with no decimals
    // would shrink to "27".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // Small negative values round to this: -0.0001 with three decimals gives "-0.000", which is
    // stripped to "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

// Walks the entries once in order, carrying the latest time and the down state of each finger. The
// first fault ends the walk, so no partial script is returned.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view source,
                                              std::string& error) {
    error.clear();
    Json root;
    if (!JsonText::Parse(text, source, root, error)) return std::nullopt;
    if (!root.is_array()) {
        error = fmt::format("{}: expected a list of touch events", source);
        return std::nullopt;
    }
    InputScript script;
    std::map<int64_t, bool> down;  // finger -> currently down
    double lastT = 0;
    for (size_t i = 0; i < root.size(); ++i) {
        const Json& e = root[i];
        auto fail = [&](const std::string& what) {
            error = fmt::format("{}: entry {}: {}", source, i, what);
            return std::nullopt;
        };
        if (!e.is_object())
            return fail(
                "expected an object such as {\"t\": 0.5, \"touch\": \"down\", \"x\": 270, \"y\": "
                "480}");
        for (const auto& [key, value] : e.items()) {
            // Without this check a misspelt "finger" would be ignored and its event would silently
            // go to finger 0.
            if (key != "t" && key != "touch" && key != "x" && key != "y" && key != "finger")
                return fail(fmt::format("unknown field \"{}\"", key));
        }
        Event ev;
        if (!Number(e, "t", kMaxSeconds, ev.t) || ev.t < 0)
            return fail(fmt::format("\"t\" must be a number of seconds, 0 to {:.0f}", kMaxSeconds));
        // Equal times pass, so several fingers can act at the same moment: 0.5 after 0.5 is
        // accepted, 0.4 after 0.5 is not.
        if (ev.t < lastT)
            return fail(fmt::format("\"t\" {} is earlier than the entry before ({})", ev.t, lastT));
        lastT = ev.t;
        auto touch = e.find("touch");
        // The type is tested before get, which would throw on a non-string. A missing or wrongly
        // typed value ends in the last branch below.
        const std::string kind =
            touch != e.end() && touch->is_string() ? touch->get<std::string>() : "";
        if (kind == "down")
            ev.kind = PointerInput::Kind::Down;
        else if (kind == "move")
            ev.kind = PointerInput::Kind::Move;
        else if (kind == "up")
            ev.kind = PointerInput::Kind::Up;
        else
            return fail("\"touch\" must be \"down\", \"move\" or \"up\"");
        double x, y;
        const std::string pixels =
            fmt::format("must be a number of pixels, -{0:.0f} to {0:.0f}", kMaxCoordinate);
        if (!Number(e, "x", kMaxCoordinate, x)) return fail("\"x\" " + pixels);
        if (!Number(e, "y", kMaxCoordinate, y)) return fail("\"y\" " + pixels);
        // Whole pixels survive the narrowing exactly, since the limit of 1e7 lies below 2^24
        // (16,777,216), up to which a float holds every integer.
        ev.x = static_cast<float>(x);
        ev.y = static_cast<float>(y);
        if (auto f = e.find("finger"); f != e.end()) {
            // The test is on the JSON type, so 1.0 is refused although its value is whole.
            if (!f->is_number_integer()) return fail("\"finger\" must be a whole number");
            ev.finger = f->get<int64_t>();
        }
        // A finger seen for the first time is inserted as not down, so its first event must be a
        // "down". The reference lets the state be updated below without a second lookup.
        bool& isDown = down[ev.finger];
        if (ev.kind == PointerInput::Kind::Down && isDown)
            return fail(fmt::format("finger {} goes down again before it went up", ev.finger));
        if (ev.kind != PointerInput::Kind::Down && !isDown)
            return fail(fmt::format("\"{}\" of finger {} that is not down", kind, ev.finger));
        // Down and move leave the finger down, up releases it; after down, move, up another move
        // is refused. A finger still down at the end of the list is accepted.
        isDown = ev.kind != PointerInput::Kind::Up;
        script._events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!FileSystem::ReadFile(path, JsonText::maxBytes, text, error)) return std::nullopt;
    // The path doubles as the source name in the errors.
    return Parse(text, path, error);
}

std::string InputScript::ToJson() const {
    // One event per line, so that recordings read and diff well.
    // Every number written is one that Parse accepts: JSON has no infinity, and a value out
    // of range (or not a number at all) is written as the nearest one in range.
    std::string out = "[";
    double lastT = 0;
    for (size_t i = 0; i < _events.size(); ++i) {
        const Event& e = _events[i];
        // The previous time is the lower bound, which keeps the output non-decreasing: times 2 and
        // 1.5 are written as 2 and 2, and NaN repeats the time before it.
        lastT = InRange(e.t, lastT, kMaxSeconds, lastT);
        out += i ? ",\n " : "\n ";
        out += fmt::format(R"({{"t": {}, "touch": "{}", "x": {}, "y": {})", Format(lastT, 4),
                           KindName(e.kind),
                           Format(InRange(e.x, -kMaxCoordinate, kMaxCoordinate, 0), 3),
                           Format(InRange(e.y, -kMaxCoordinate, kMaxCoordinate, 0), 3));
        // Parse takes 0 when the field is absent, so leaving it out loses nothing.
        if (e.finger != 0) out += fmt::format(R"(, "finger": {})", e.finger);
        out += "}";
    }
    out += _events.empty() ? "]\n" : "\n]\n";
    return out;
}

bool InputScript::Save(const std::string& path, std::string& error) const {
    // Truncation empties an existing file as soon as it is opened, before any text is written.
    // Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << ToJson();
    if (!out) {
        error = fmt::format("{}: cannot be written", path);
        return false;
    }
    return true;
}

}  // namespace Engine
