// How fast the battle simulates: whole battles against real time, and the cost of
// one frame as the field fills with enemies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "game/battle/BattleManager.h"
#include "model/Utils.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "game/battle/units/EnemyController.h"

namespace {

using gg::sim::BattleSimulation;
using gg::sim::SimSetup;

SimSetup Load(const std::string& file, double seconds) {
    SimSetup s;
    std::string error;
    if (!gg::sim::LoadLevelFile(std::string(GG_SOURCE_DIR) + "/" + file, s.level, error)) {
        throw std::runtime_error(error);
    }
    s.seconds = seconds;
    return s;
}

// Runs whole battles; reports simulated battle seconds per wall-clock second.
void RunBattles(benchmark::State& state, const SimSetup& setup) {
    double simulated = 0;
    double wall = 0;
    long long frames = 0;
    for (auto _ : state) {
        BattleSimulation sim(setup);
        std::string error;
        if (!sim.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const gg::sim::SimResult r = sim.Run();
        const auto t1 = std::chrono::steady_clock::now();
        simulated += static_cast<double>(r.frames) / 60.0;
        frames += r.frames;
        wall += std::chrono::duration<double>(t1 - t0).count();
        benchmark::DoNotOptimize(r.clock);
    }
    state.counters["x_realtime"] = simulated / wall;
    state.counters["us_per_frame"] = wall * 1e6 / static_cast<double>(frames);
    state.counters["battle_s"] = simulated / static_cast<double>(state.iterations());
}

void BM_CampaignLevel(benchmark::State& state) {
    RunBattles(state, Load("content/levels/sample-level.json", 600));
}
BENCHMARK(BM_CampaignLevel)->Unit(benchmark::kMillisecond);

void BM_RankedTenMinutes(benchmark::State& state) {
    // Pieces that hold out for the whole ten minutes.
    SimSetup s = Load("tests/game/battle/data/rank.json", 600);
    for (auto& piece : s.level.chessDataRoot) {
        piece.hpMax = {1000000};
        piece.attackMax = {200};
    }
    RunBattles(state, s);
}
BENCHMARK(BM_RankedTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(2);

// One frame with n live enemies walking slowly down the three lanes of the far
// half, in front of the nine pieces (which search and strike every frame).
void BM_FrameWithEnemies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SimSetup s = Load("tests/game/battle/data/campaign.json", 1e6);
    s.level.checkPointRoot.checkPoint = {gg::CheckPointData{0, "", "", ""},
                                         gg::CheckPointData{600, "", "", ""}};
    // Plain pieces, so that no burn thins the field while it is measured.
    for (auto& piece : s.level.chessDataRoot) piece.chessAttribute = 0;
    BattleSimulation sim(s);
    std::string error;
    if (!sim.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim.Step();
    eng::Engine& engine = sim.engine();
    for (int k = 0; k < n; ++k) {
        const int lane = k % 3;
        const float z = 0.5f + 5.5f * static_cast<float>(k / 3) / static_cast<float>((n + 2) / 3);
        eng::GameObject* o =
            engine.Instantiate("Enemy/Prefab/Enemy001",
                               eng::Vector3{static_cast<float>(lane - 2), gg::Utils::CHESS_Y, z},
                               eng::Quaternion::Euler(0, 180, 0));
        auto* e = o->GetComponent<gg::EnemyController>();
        e->hpMax = 1000000000;
        e->attack = 1;
        e->speedMax = 0.001f;
        e->originalTarget = engine.Find("Gem" + std::to_string(lane + 1));
    }
    for (int f = 0; f < 5; ++f) sim.Step();
    for (auto _ : state) engine.Step();
    state.counters["enemies"] = static_cast<double>(engine.FindGameObjectsWithTag("Enemy").size());
}
BENCHMARK(BM_FrameWithEnemies)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
