/*
 * Adds up frame times in its own member and writes the sum to the animator on each update. Leaving
 * the state clears both, so the next entry counts from 0 again.
 */
#include "game/battle/ResetTimer.h"

namespace gg {

void ResetTimer::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&, float dt) {
    time += dt;
    animator.SetFloat(timerName, time);
}

void ResetTimer::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&) {
    time = 0.0f;
    animator.SetFloat(timerName, 0.0f);
}

std::unique_ptr<eng::StateBehaviour> ResetTimer::Clone() const {
    return std::make_unique<ResetTimer>(*this);
}

void ResetTimer::Register() {
    eng::Animator::RegisterBehaviourType("ResetTimer", [](const eng::StateBehaviourSpec& spec) {
        auto hook = std::make_unique<ResetTimer>();
        const auto it = spec.params.find("timerName");
        // Content that gives no timerName still gets a hook, with the name left at its default.
        if (it != spec.params.end()) hook->timerName = it->second;
        return std::unique_ptr<eng::StateBehaviour>(std::move(hook));
    });
}

}  // namespace gg
