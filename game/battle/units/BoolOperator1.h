#pragma once
// An animation-state hook: on entering its state, sets one bool parameter and
// clears the triggers "combo" and "roll".
#include <memory>
#include <string>

#include "engine/Animator.h"

namespace gg {

class BoolOperator1 : public eng::StateBehaviour {
public:
    std::string boolName;
    bool status = false;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&) override {
        animator.SetBool(boolName, status);
        animator.ResetTrigger("combo");
        animator.ResetTrigger("roll");
    }
    std::unique_ptr<eng::StateBehaviour> Clone() const override {
        return std::make_unique<BoolOperator1>(*this);
    }
};

}  // namespace gg
