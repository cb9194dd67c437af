// Reading, checking and writing touch scripts.
#include "engine/input/InputScript.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {

using Json = nlohmann::json;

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

bool Number(const Json& entry, const char* key, double& out) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

// A number with at most `decimals` places and no trailing zeros ("1.25", "270").
std::string Format(double v, int decimals) {
    std::string s = fmt::format("{:.{}f}", v, decimals);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view source,
                                              std::string& error) {
    error.clear();
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = fmt::format("{}: not valid JSON", source);
        return std::nullopt;
    }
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
            if (key != "t" && key != "touch" && key != "x" && key != "y" && key != "finger")
                return fail(fmt::format("unknown field \"{}\"", key));
        }
        Event ev;
        if (!Number(e, "t", ev.t) || ev.t < 0)
            return fail("\"t\" must be a number of seconds, 0 or more");
        if (ev.t < lastT)
            return fail(fmt::format("\"t\" {} is earlier than the entry before ({})", ev.t, lastT));
        lastT = ev.t;
        auto touch = e.find("touch");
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
        if (!Number(e, "x", x)) return fail("\"x\" must be a number of pixels");
        if (!Number(e, "y", y)) return fail("\"y\" must be a number of pixels");
        ev.x = static_cast<float>(x);
        ev.y = static_cast<float>(y);
        if (auto f = e.find("finger"); f != e.end()) {
            if (!f->is_number_integer()) return fail("\"finger\" must be a whole number");
            ev.finger = f->get<int64_t>();
        }
        bool& isDown = down[ev.finger];
        if (ev.kind == PointerInput::Kind::Down && isDown)
            return fail(fmt::format("finger {} goes down again before it went up", ev.finger));
        if (ev.kind != PointerInput::Kind::Down && !isDown)
            return fail(fmt::format("\"{}\" of finger {} that is not down", kind, ev.finger));
        isDown = ev.kind != PointerInput::Kind::Up;
        script._events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

std::string InputScript::ToJson() const {
    // One event per line, so that recordings read and diff well.
    std::string out = "[";
    for (size_t i = 0; i < _events.size(); ++i) {
        const Event& e = _events[i];
        out += i ? ",\n " : "\n ";
        out += fmt::format(R"({{"t": {}, "touch": "{}", "x": {}, "y": {})", Format(e.t, 4),
                           KindName(e.kind), Format(e.x, 3), Format(e.y, 3));
        if (e.finger != 0) out += fmt::format(R"(, "finger": {})", e.finger);
        out += "}";
    }
    out += _events.empty() ? "]\n" : "\n]\n";
    return out;
}

bool InputScript::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << ToJson();
    if (!out) {
        error = fmt::format("{}: cannot be written", path);
        return false;
    }
    return true;
}

}  // namespace Engine
