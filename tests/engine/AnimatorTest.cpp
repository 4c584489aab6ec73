// Animation controllers from content: transitions on parameters, clip events at
// the speed set by a parameter and by the time scale, state hooks, copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

using eng::Animator;
using eng::Component;
using eng::Engine;
using eng::GameObject;

// Loads the sample content on the first call and shares one registry among the engines of these
// tests. Tests must therefore not alter what it holds; the one that reorders parameters works on a
// copy of the controller.
std::shared_ptr<eng::Assets> SampleAssets() {
    static std::shared_ptr<eng::Assets> assets = [] {
        auto a = std::make_shared<eng::Assets>();
        eng::AssetLoadReport r =
            a->LoadDirectory(std::string(GG_SOURCE_DIR) + "/content/engine/sample");
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        return a;
    }();
    return assets;
}

// Notes the frame in which each event arrived next to its text, such as "Attack(1)", so that tests
// can check timing as well as order.
struct EventLog : Component {
    std::vector<std::pair<long long, std::string>> events;
    void OnAnimationEvent(const eng::AnimationEvent& e) override {
        events.push_back({engine().time().frameCount,
                          e.functionName + "(" + std::to_string(e.intParameter) + ")"});
    }
};

// Counts seconds in its state into a float parameter, like a charge timer.
struct SampleTimer : eng::StateBehaviour {
    std::string parameter;
    float time = 0;
    void OnStateUpdate(Animator& a, const eng::AnimatorStateInfo&, float dt) override {
        time += dt;
        a.SetFloat(parameter, time);
    }
    // Clears the member and the parameter together, so the next visit to the state counts from
    // zero and readers do not see the old total.
    void OnStateExit(Animator& a, const eng::AnimatorStateInfo&) override {
        time = 0;
        a.SetFloat(parameter, 0);
    }
};

class Anim : public ::testing::Test {
protected:
    // Runs before the first fixture is constructed, so the type is known by the time an Animator
    // takes up a controller that names it.
    static void SetUpTestSuite() {
        Animator::RegisterBehaviourType("SampleTimer", [](const eng::StateBehaviourSpec& spec) {
            auto t = std::make_unique<SampleTimer>();
            // at() throws when the content gives no timerName, so the mistake shows at once.
            t->parameter = spec.params.at("timerName");
            return t;
        });
    }
    Anim() : e(Config()) {
        unit = e.CreateGameObject("Unit");
        animator = unit->AddComponent<Animator>("Sample/Unit");
        log = unit->AddComponent<EventLog>();
    }
    // Static, so the constructor can call it while initialising e, and so tests can build further
    // engines with the same assets.
    static eng::EngineConfig Config() {
        eng::EngineConfig c;
        c.assets = SampleAssets();
        return c;
    }
    Engine e;
    GameObject* unit;
    Animator* animator;
    EventLog* log;
};

TEST_F(Anim, StartsInTheDefaultStateAndFollowsBoolParameters) {
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("Attack", true);
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Attack");
    animator->SetBool("Attack", false);
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("Dead", true);
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Dead");
    // "Dead" is still true during these frames, so the condition for the transition holds in every
    // one of them.
    e.Run(5);
    EXPECT_EQ(animator->currentStateName(), "Dead") << "the any-state transition does not re-enter";
}

// Events at 0.25 s (Attack(1)) and 0.5 s (Attack(2)) of a 1 s looping clip, paced by "Speed".
TEST_F(Anim, EventsFollowTheSpeedParameterAndTheTimeScale) {
    struct Case {
        float speed;
        float timeScale;
        long long firstEventFrame;   // Attack(1)
        long long secondEventFrame;  // Attack(2)
    };
    // At 60 frames a second an event falls in frame time * 60 / (speed * timeScale), rounded up.
    // With speed 2 and scale 1 the first is 0.25 * 60 / 2 = 7.5, hence frame 8, and the second is
    // exactly 15.
    const Case cases[] = {
        {1.0f, 1.0f, 15, 30}, {2.0f, 1.0f, 8, 15},  {1.5f, 1.0f, 10, 20},
        {1.0f, 0.5f, 30, 60}, {2.0f, 0.5f, 15, 30},
    };
    for (const Case& c : cases) {
        Engine en(Config());
        GameObject* u = en.CreateGameObject("Unit");
        auto* a = u->AddComponent<Animator>("Sample/Unit");
        auto* l = u->AddComponent<EventLog>();
        en.time().timeScale = c.timeScale;
        a->SetFloat("Speed", c.speed);
        a->SetBool("Attack", true);
        // Long enough for the slowest case, whose second event comes in frame 60. The clip loops,
        // so later passes add more events, and just the first two are compared.
        en.Run(200);
        ASSERT_GE(l->events.size(), 2u);
        EXPECT_EQ(l->events[0], (std::pair<long long, std::string>{c.firstEventFrame, "Attack(1)"}))
            << "speed " << c.speed << " scale " << c.timeScale;
        EXPECT_EQ(l->events[1],
                  (std::pair<long long, std::string>{c.secondEventFrame, "Attack(2)"}))
            << "speed " << c.speed << " scale " << c.timeScale;
    }
}

TEST_F(Anim, LoopingClipRaisesItsEventsOncePerPassAndPauseFreezesIt) {
    animator->SetBool("Attack", true);
    e.Run(600);  // 10 s at speed 1: ten passes
    // Two events per pass over ten passes.
    EXPECT_EQ(log->events.size(), 20u);
    e.time().timeScale = 0;
    e.Run(600);
    EXPECT_EQ(log->events.size(), 20u);
    EXPECT_EQ(animator->currentStateName(), "Attack");
    animator->SetBool("Attack", false);
    // The parameter has changed already, but a time scale of 0 holds the transition back until the
    // first step after the pause.
    e.Run(10);
    EXPECT_EQ(animator->currentStateName(), "Attack") << "no transition while paused";
    e.time().timeScale = 1;
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(Anim, ClipThatDoesNotLoopRaisesItsEndEventOnce) {
    animator->SetBool("Dead", true);
    // Two seconds, four times the length of the clip, in which a looping clip would have raised
    // the event again.
    e.Run(120);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].second, "DeadComplete(0)");
    EXPECT_EQ(log->events[0].first, 30);  // entered in frame 1, 0.5 s long
}

TEST_F(Anim, TriggerIsUsedUpAndExitTimeReturnsToIdle) {
    animator->SetTrigger("Hit");
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Flinch");
    // The step above entered Flinch, and these eleven make it 12 frames, or 0.2 s. The state still
    // shows Flinch here and leaves on the following step.
    e.Run(11);  // 0.2 s clip: done after 12 frames
    EXPECT_EQ(animator->currentStateName(), "Flinch");
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    e.Run(5);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "the trigger was consumed";
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events[0].second, "Flinch(0)");
}

TEST_F(Anim, StateHooksNamedInContentRunWithTheState) {
    animator->SetBool("Attack", true);
    e.Run(30);
    // Thirty steps of 1/60 s add up to 0.5, with a tolerance for the rounding of repeated float
    // additions. After the exit the value is assigned, not summed, so it can be compared exactly.
    EXPECT_NEAR(animator->GetFloat("AccumulateSpeed"), 30.0f / 60.0f, 1e-4);
    animator->SetBool("Attack", false);
    e.Step();
    EXPECT_EQ(animator->GetFloat("AccumulateSpeed"), 0.0f);
}

TEST_F(Anim, UnknownParametersAreIgnoredWithAWarning) {
    eng::Debug::ClearWarnings();
    animator->SetBool("Nope", true);
    animator->SetFloat("Attack", 1.0f);  // a bool, not a float
    EXPECT_FALSE(animator->GetBool("Nope"));
    // One warning for the unknown name and one for the wrong type; the read of the unknown
    // parameter in between gives false and does not raise the count.
    EXPECT_EQ(eng::Debug::Warnings().size(), 2u);
    EXPECT_TRUE(eng::Debug::Lines().empty() ||
                eng::Debug::Lines().back().find("Nope") == std::string::npos);
}

TEST_F(Anim, ParametersByIdActLikeByNameAndFollowANewController) {
    const int attack = animator->ParameterId("Attack");
    ASSERT_GE(attack, 0);
    EXPECT_EQ(animator->ParameterId("Nope"), -1);
    animator->SetBool(attack, true);
    EXPECT_TRUE(animator->GetBool("Attack"));
    e.Step();
    EXPECT_EQ(animator->currentStateName(), "Attack");

    // AnimatorParam takes the id again for another controller, and a name the
    // controller lacks warns as the by-name call does.
    eng::AnimatorParam speed("Speed"), missing("Nope");
    speed.SetFloat(*animator, 2.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    // Works on a copy because the original belongs to the registry that the other tests share.
    // Swapping the first and last parameters changes their positions, so an id taken from the old
    // controller can no longer be relied on.
    auto copy = std::make_shared<eng::AnimatorController>(*animator->controller());
    std::swap(copy->parameters.front(), copy->parameters.back());
    copy->ResolveParameters();
    animator->SetController(copy);
    speed.SetFloat(*animator, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    eng::Debug::ClearWarnings();
    missing.SetBool(*animator, true);
    // Asks for the id again instead of using attack, which was taken from the earlier controller.
    animator->SetFloat(animator->ParameterId("Attack"), 1.0f);  // a bool, not a float
    EXPECT_EQ(eng::Debug::Warnings().size(), 2u);
}

TEST_F(Anim, EventsReachOnlyComponentsOnTheAnimatorsObject) {
    GameObject* parent = e.CreateGameObject("Holder");
    auto* parentLog = parent->AddComponent<EventLog>();
    unit->transform().SetParent(&parent->transform());
    animator->SetBool("Attack", true);
    e.Run(30);
    // At speed 1 the events fall in frames 15 and 30, so both have arrived by now. The parent's
    // log staying empty shows that they are not passed up the hierarchy.
    EXPECT_EQ(log->events.size(), 2u);
    EXPECT_TRUE(parentLog->events.empty());
}

TEST_F(Anim, CopiesPlayOnTheirOwn) {
    // Set before the copy is made, to show that current parameter values are carried over.
    // "Attack" is set on the copy alone, which shows that the two no longer share values
    // afterwards.
    animator->SetFloat("Speed", 2);
    GameObject* copy = e.Instantiate(*unit);
    auto* ca = copy->GetComponent<Animator>();
    auto* cl = copy->GetComponent<EventLog>();
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca->GetFloat("Speed"), 2.0f);
    ca->SetBool("Attack", true);
    e.Run(60);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(ca->currentStateName(), "Attack");
    // Sixty frames at speed 2 play two seconds of the clip: two passes with two events each.
    EXPECT_EQ(cl->events.size(), 4u);
    EXPECT_TRUE(log->events.empty());
    EXPECT_NE(ca->GetBehaviour<SampleTimer>("Attack"), nullptr);
}

// A path without a controller must leave a component that can still be stepped and queried: no
// controller, an empty state name, and a warning that names the path.
TEST_F(Anim, MissingControllerLeavesTheAnimatorIdle) {
    eng::Debug::ClearWarnings();
    auto* a = e.CreateGameObject("X")->AddComponent<Animator>("No/Such");
    e.Run(3);
    EXPECT_EQ(a->controller(), nullptr);
    EXPECT_EQ(a->currentStateName(), "");
    ASSERT_FALSE(eng::Debug::Warnings().empty());
    EXPECT_NE(eng::Debug::Warnings().front().find("No/Such"), std::string::npos);
}

}  // namespace
