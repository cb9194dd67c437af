// An animator's state machine as an asset: states that each play a clip, a default state,
// and transitions taken when a named trigger fires.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AnimationClip.h"

namespace Engine {

class AnimatorController {
public:
    struct State {
        std::string name;
        int nameHash = 0;
        std::shared_ptr<AnimationClip> clip;  // may be null: a state that holds the pose
        float speed = 1.f;
    };
    struct Transition {
        int from = -1;  // state index; -1 is any state
        int to = 0;
        int trigger = 0;  // trigger name hash
    };

    // Parses the controller file format; null with `error` naming `source` and the field.
    //   {"defaultState": "Idle",
    //    "states": [{"name": "Idle", "speed": 1, "clip": {"loop": true, "curves": [...]}}],
    //    "transitions": [{"from": "Any", "trigger": "Pickup", "to": "Swallow"}]}
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text,
                                                        std::string_view source,
                                                        std::string& error);

    const std::vector<State>& states() const { return _states; }
    const std::vector<Transition>& transitions() const { return _transitions; }
    int defaultState() const { return _defaultState; }
    int FindState(std::string_view name) const;
    // The state a trigger leads to from `current`, or -1 when no transition takes it.
    // Transitions from the state itself come before those from any state.
    int NextState(int current, int triggerHash) const;

private:
    std::vector<State> _states;
    std::vector<Transition> _transitions;
    int _defaultState = 0;
};

}  // namespace Engine
