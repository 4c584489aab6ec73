#pragma once
// The description of an animation state machine, loaded from content. The clips
// carry only timing: length, looping and events at set times; what a clip looks
// like belongs to the host's art.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// An event raised by a clip: the receiver's function name and its arguments.
struct AnimationEvent {
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    float time = 0;  // seconds into the clip
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds at speed 1; at least 1/600
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
};

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: non-zero is true
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
    int parameterIndex = -1;  // into AnimatorController::parameters (set by ResolveParameters)
};

struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Normalized time (1 = end of the clip) the state must have reached first.
    std::optional<float> exitTime;
};

// A state hook named in content, built through Animator::RegisterBehaviourType.
struct StateBehaviourSpec {
    std::string type;
    std::map<std::string, std::string> params;  // values as text
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    // A float parameter that multiplies the speed; empty: none.
    std::string speedParameter;
    int speedParameterIndex = -1;  // into AnimatorController::parameters (set by ResolveParameters)
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourSpec> behaviours;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    // Checked before the current state's own transitions; never to the current state.
    std::vector<AnimatorTransition> anyStateTransitions;
    std::string defaultState;  // the first state when empty

    const AnimatorState* FindState(const std::string& stateName) const;
    const AnimatorParameter* FindParameter(const std::string& parameterName) const;
    // Links every condition to its parameter's index (the registry does this).
    void ResolveParameters();
};

}  // namespace eng
