// Controller parsing and transition lookup.
#include "engine/render/AnimatorController.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "engine/assets/Resources.h"
#include "engine/render/Animator.h"

namespace Engine {

namespace {
// Controllers are JSON files under Animations/, by resource path.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    // Reads a controller's JSON into states and transitions that refer to each other by index, and
    // answers which state a trigger leads to. The loader hands a file's bytes to FromJson, which
    // lifts the clips out, reads the other fields through the records below, and adds the states
    // before it resolves the default state and the transitions, since those look names up with
    // FindState. Checking goes on after an error is noted in the shared AssetReader, and its ok()
    // decides at the end whether a controller is returned. NextState then works on indices and
    // hashes alone.
    Resources::RegisterLoader<AnimatorController>(
        {".json"},
        [](const AssetFile& file, std::string& error) {
            return AnimatorController::FromJson(file.bytes, file.path + file.extension, error);
        },
        true);
    // An animator whose controller cannot be read is left without one: it keeps its pose.
    Resources::RegisterStandIn<AnimatorController>([] { return nullptr; });
    return true;
}();
}  // namespace

namespace {

// The controller's file form, as its fields. A state's clip is read as a clip of its own.
struct StateFile {
    std::string name;
    float speed = 1.f;
};
struct TransitionFile {
    // The same word that FromJson turns into index -1, so an entry left at this default applies in
    // any state.
    std::string from = "Any";
    std::string to;
    std::string trigger;
};
struct ControllerFile {
    std::string defaultState;
    std::vector<StateFile> states;
    std::vector<TransitionFile> transitions;
};
DD_RECORD(StateFile) {
    f.Field("name", &StateFile::name);
    f.Field("speed", &StateFile::speed);
}
DD_RECORD(TransitionFile) {
    f.Field("from", &TransitionFile::from);
    f.Field("to", &TransitionFile::to);
    f.Field("trigger", &TransitionFile::trigger);
}
DD_RECORD(ControllerFile) {
    f.Field("defaultState", &ControllerFile::defaultState);
    f.Field("states", &ControllerFile::states);
    f.Field("transitions", &ControllerFile::transitions);
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 std::string_view source,
                                                                 std::string& error) {
    AssetReader reader(source);
    nlohmann::json doc;
    if (!reader.Parse(text, doc)) return reader.Fail(error);
    // Clips are read apart: take them out of the states before the record reads the rest.
    std::vector<std::pair<size_t, nlohmann::json>> clips;
    if (doc.is_object() && doc.contains("states") && doc["states"].is_array()) {
        auto& states = doc["states"];
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].is_object() && states[i].contains("clip")) {
                // The index travels with the clip because states without one leave gaps: clips on
                // states 0 and 2 give entries 0 and 2. Moving the value leaves the key behind, so
                // it is erased; StateFile has no field for it.
                clips.emplace_back(i, std::move(states[i]["clip"]));
                states[i].erase("clip");
            }
    }
    ControllerFile data;
    if (!reader.Read(doc, data)) return reader.Fail(error);

    auto c = std::make_shared<AnimatorController>();
    if (data.states.empty()) reader.Error("/states", "expected a non-empty list of states");
    for (size_t i = 0; i < data.states.size(); ++i) {
        const StateFile& sf = data.states[i];
        const std::string at = fmt::format("/states/{}/name", i);
        // FindState sees only the states pushed so far, so of two equal names the later one is
        // reported.
        if (sf.name.empty())
            reader.Error(at, "expected a state name");
        else if (c->FindState(sf.name) >= 0)
            reader.Error(at, "expected a name no other state has");
        State s;
        s.name = sf.name;
        s.nameHash = Animator::StringToHash(s.name);
        s.speed = sf.speed;
        // Pushed even after a naming error, so that index i means the same state in the file, in
        // clips and in the error paths.
        c->_states.push_back(std::move(s));
    }
    for (auto& [i, clip] : clips) {
        if (i >= c->_states.size()) continue;
        c->_states[i].clip = AnimationClip::Read(clip, reader, fmt::format("/states/{}/clip", i));
    }
    // Without the key the index stays 0, the first state. A key that is present but empty is still
    // looked up, so it does not pass for an absent one.
    if (!data.defaultState.empty() || doc.contains("defaultState")) {
        c->_defaultState = c->FindState(data.defaultState);
        if (c->_defaultState < 0) reader.Error("/defaultState", "expected the name of a state");
    }
    for (size_t i = 0; i < data.transitions.size(); ++i) {
        const TransitionFile& tf = data.transitions[i];
        const std::string at = fmt::format("/transitions/{}", i);
        Transition t;
        // "Any" is tested before the lookup, so a state of that name cannot be a source by name.
        // As -1 is also FindState's "not found", the check below has to compare the name again.
        t.from = tf.from == "Any" ? -1 : c->FindState(tf.from);
        if (tf.from != "Any" && t.from < 0)
            reader.Error(at + "/from", "expected a state name or \"Any\"");
        t.to = c->FindState(tf.to);
        if (t.to < 0) reader.Error(at + "/to", "expected the name of a state");
        if (tf.trigger.empty()) reader.Error(at + "/trigger", "expected a trigger name");
        t.trigger = Animator::StringToHash(tf.trigger);
        c->_transitions.push_back(t);
    }
    // Transitions with a failed lookup were pushed with -1 as their target; returning here keeps
    // them from a caller.
    if (!reader.ok()) return reader.Fail(error);
    return c;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Two passes, each in file order with the first match winning. The second skips targets equal to
// `current`: with Any to Swallow (1) on Pickup, state 0 gets 1, but state 1 gets -1 and its clip
// is not restarted. A transition that names its own state as target is found in the first pass and
// does restart it.
int AnimatorController::NextState(int current, int triggerHash) const {
    for (const auto& t : _transitions)
        if (t.from == current && t.trigger == triggerHash) return t.to;
    for (const auto& t : _transitions)
        if (t.from < 0 && t.trigger == triggerHash && t.to != current) return t.to;
    return -1;
}

}  // namespace Engine
