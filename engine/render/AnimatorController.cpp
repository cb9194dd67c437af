// Controller parsing and transition lookup.
#include "engine/render/AnimatorController.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/render/Animator.h"

namespace Engine {

namespace {
// Controllers are JSON files under Animations/, by resource path.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<AnimatorController>(
        {".json"},
        [](const AssetFile& file, std::string& error) {
            return AnimatorController::FromJson(file.bytes, file.path + file.extension, error);
        },
        true);
    return true;
}();
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 std::string_view source,
                                                                 std::string& error) {
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    auto fail = [&](const std::string& field, const char* expected) {
        error = fmt::format("{}: {}: expected {}", source, field, expected);
        return nullptr;
    };
    if (j.is_discarded()) {
        error = fmt::format("{}: not valid JSON", source);
        return nullptr;
    }
    if (!j.is_object()) return fail("(root)", "an object");
    auto c = std::make_shared<AnimatorController>();
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return fail("states", "a non-empty list of states");
    const auto& states = j["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& sj = states[i];
        const std::string at = fmt::format("states[{}]", i);
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
            return fail(at + ".name", "a state name");
        State s;
        s.name = sj["name"].get<std::string>();
        s.nameHash = Animator::StringToHash(s.name);
        if (c->FindState(s.name) >= 0) return fail(at + ".name", "a name no other state has");
        if (sj.contains("speed")) {
            if (!sj["speed"].is_number()) return fail(at + ".speed", "a number");
            s.speed = sj["speed"].get<float>();
        }
        if (sj.contains("clip")) {
            std::string clipError;
            s.clip = AnimationClip::FromJson(sj["clip"], at + ".clip", clipError);
            if (!s.clip) {
                error = fmt::format("{}: {}", source, clipError);
                return nullptr;
            }
        }
        c->_states.push_back(std::move(s));
    }
    if (j.contains("defaultState")) {
        const auto& d = j["defaultState"];
        c->_defaultState = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
        if (c->_defaultState < 0) return fail("defaultState", "the name of a state");
    }
    if (j.contains("transitions")) {
        const auto& ts = j["transitions"];
        if (!ts.is_array()) return fail("transitions", "a list of transitions");
        for (size_t i = 0; i < ts.size(); ++i) {
            const auto& tj = ts[i];
            const std::string at = fmt::format("transitions[{}]", i);
            if (!tj.is_object()) return fail(at, "an object");
            Transition t;
            // Checked before reading: a "from" of another type would make value() throw.
            if (tj.contains("from") && !tj["from"].is_string())
                return fail(at + ".from", "a state name or \"Any\"");
            const auto from = tj.value("from", std::string("Any"));
            t.from = from == "Any" ? -1 : c->FindState(from);
            if (from != "Any" && t.from < 0) return fail(at + ".from", "a state name or \"Any\"");
            if (!tj.contains("to") || !tj["to"].is_string() ||
                (t.to = c->FindState(tj["to"].get<std::string>())) < 0)
                return fail(at + ".to", "the name of a state");
            if (!tj.contains("trigger") || !tj["trigger"].is_string() ||
                tj["trigger"].get<std::string>().empty())
                return fail(at + ".trigger", "a trigger name");
            t.trigger = Animator::StringToHash(tj["trigger"].get<std::string>());
            c->_transitions.push_back(t);
        }
    }
    return c;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::NextState(int current, int triggerHash) const {
    for (const auto& t : _transitions)
        if (t.from == current && t.trigger == triggerHash) return t.to;
    for (const auto& t : _transitions)
        if (t.from < 0 && t.trigger == triggerHash && t.to != current) return t.to;
    return -1;
}

}  // namespace Engine
