// The animation-state timer: counts the seconds of its state into a float
// parameter and sets it back to 0 when the state is left.
#include <gtest/gtest.h>

#include <memory>

#include "game/battle/ResetTimer.h"
#include "engine/Animator.h"
#include "engine/Engine.h"

namespace gg {
namespace {

// Builds two looping states that switch on `Busy`. The flag decides whether the timer is attached
// through the controller's data or left for the test to attach in code.
std::shared_ptr<eng::AnimatorController> Controller(bool withHookInContent) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->parameters = {{"Busy", eng::AnimatorParameterType::Bool, 0},
                     {"Elapsed", eng::AnimatorParameterType::Float, 0}};
    eng::AnimatorState idle;
    idle.name = "Idle";
    idle.clip.length = 1;
    idle.clip.loop = true;
    idle.transitions.push_back({"Cooling", {{"Busy", eng::AnimatorCondition::Mode::If, 0}}, {}});
    eng::AnimatorState cooling;
    cooling.name = "Cooling";
    cooling.clip.length = 1;
    cooling.clip.loop = true;
    cooling.transitions.push_back({"Idle", {{"Busy", eng::AnimatorCondition::Mode::IfNot, 0}}, {}});
    // The hook is given by class name and a named parameter, the form in which content describes
    // it.
    if (withHookInContent) cooling.behaviours.push_back({"ResetTimer", {{"timerName", "Elapsed"}}});
    c->states = {idle, cooling};
    c->defaultState = "Idle";
    c->ResolveParameters();
    return c;
}

class ResetTimerTest : public ::testing::TestWithParam<bool> {};

TEST_P(ResetTimerTest, CountsWhileTheStatePlaysAndResetsOnLeaving) {
    // The controller's data names the class only as text, so it must be registered before a
    // controller using it is set.
    ResetTimer::Register();
    eng::Engine engine;
    eng::GameObject* o = engine.CreateGameObject("Reset");
    auto* animator = o->AddComponent<eng::Animator>();
    animator->SetController(Controller(GetParam()));
    // Added only when the data holds no hook, so one timer runs in either variant.
    if (!GetParam())
        animator->AddStateBehaviour("Cooling", std::make_unique<ResetTimer>("Elapsed"));
    engine.Run(2);
    animator->SetBool("Busy", true);
    // 31 frames at 60 per second are about 0.517 s. The tolerance of 1/30 s allows two frames
    // either way for the state change.
    engine.Run(31);
    EXPECT_TRUE(animator->IsInState("Cooling"));
    EXPECT_NEAR(animator->GetFloat("Elapsed"), 0.5f, 1.0f / 30.0f);
    animator->SetBool("Busy", false);
    engine.Run(2);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->GetFloat("Elapsed"), 0.0f);
}

// Runs the test with false and true, so both ways of attaching the timer must behave alike.
INSTANTIATE_TEST_SUITE_P(HookFromContentOrCode, ResetTimerTest, ::testing::Bool());

}  // namespace
}  // namespace gg
