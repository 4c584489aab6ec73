#pragma once
// An animation-state hook: while its state plays it counts the seconds into the
// float parameter `timerName`; leaving the state sets it back to 0.
#include <memory>
#include <string>

#include "engine/Animator.h"

namespace gg {

class ResetTimer : public eng::StateBehaviour {
public:
    std::string timerName;  // a float parameter of the animation
    float time = 0.0f;

    ResetTimer() = default;
    explicit ResetTimer(std::string name) : timerName(std::move(name)) {}

    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state,
                       float dt) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    std::unique_ptr<eng::StateBehaviour> Clone() const override;

    // Makes the hook available to state machines in content as type "ResetTimer"
    // with the parameter "timerName".
    static void Register();
};

}  // namespace gg
