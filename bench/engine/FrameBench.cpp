// Cost of one engine frame as the scene grows: N walking units, each with a game
// component that moves it, a trigger volume and an animator playing a looping clip
// with an event (no game rules, so this is the engine's own share of a frame).
#include <benchmark/benchmark.h>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"

namespace {

struct Walker : eng::Component {
    float speed = 1;
    int blows = 0;
    void Update(float dt) override {
        eng::Vector3 p = transform().position();
        p.z -= speed * dt;
        if (p.z < -20) p.z += 40;
        transform().SetPosition(p);
    }
    void OnAnimationEvent(const eng::AnimationEvent&) override { ++blows; }
};

void BM_StepWithUnits(benchmark::State& state) {
    eng::EngineConfig cfg;
    cfg.physicsMinX = -24;
    cfg.physicsMaxX = 24;
    cfg.physicsMinZ = -24;
    cfg.physicsMaxZ = 24;
    eng::Engine e(cfg);
    eng::AnimationClip walk{"Walk", 1.0f, true, {{"Step", 1, 0, "", 0.5f}}};
    e.assets().AddClip(walk);
    eng::AnimatorController c;
    c.parameters.push_back({"Speed", eng::AnimatorParameterType::Float, 1});
    eng::AnimatorState st;
    st.name = "Walk";
    st.clip = walk;
    st.speedParameter = "Speed";
    c.states.push_back(st);
    e.assets().AddController("Unit", c);
    // Units spread over the board area; they do not touch each other often.
    const int n = static_cast<int>(state.range(0));
    eng::Random rnd(7);
    e.physics().IgnoreLayerCollision(8, 8);
    for (int i = 0; i < n; ++i) {
        eng::GameObject* o = e.CreateGameObject("Enemy");
        o->SetTag("Enemy");
        o->SetLayer(8);
        o->transform().SetPosition({(rnd.Value() * 2 - 1) * 20, 0.5f, (rnd.Value() * 2 - 1) * 20});
        o->AddComponent<Walker>()->speed = 0.5f + rnd.Value();
        o->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.5f, 1, 0.5f});
        o->AddComponent<eng::Animator>("Unit");
    }
    e.Step();
    for (auto _ : state) e.Step();
    state.counters["time_per_unit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StepWithUnits)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
