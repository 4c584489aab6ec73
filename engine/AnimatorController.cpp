/*
 * Finds states and parameters by name with a linear scan, giving nullptr for an unknown name.
 * ResolveParameters turns the names in conditions and speed parameters into positions in the
 * parameter list, so it has to run again whenever that list changes.
 */
#include "engine/AnimatorController.h"

namespace eng {

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameterName) const {
    for (const auto& p : parameters) {
        if (p.name == parameterName) return &p;
    }
    return nullptr;
}

void AnimatorController::ResolveParameters() {
    auto resolve = [&](std::vector<AnimatorTransition>& list) {
        for (auto& t : list) {
            for (auto& c : t.conditions) {
                // Reset first, so a name that matches no parameter ends at -1 even when an earlier
                // call had linked it.
                c.parameterIndex = -1;
                for (std::size_t i = 0; i < parameters.size(); ++i) {
                    if (parameters[i].name == c.parameter) c.parameterIndex = static_cast<int>(i);
                }
            }
        }
    };
    resolve(anyStateTransitions);
    for (auto& s : states) {
        resolve(s.transitions);
        s.speedParameterIndex = -1;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == s.speedParameter) s.speedParameterIndex = static_cast<int>(i);
        }
    }
}

}  // namespace eng
