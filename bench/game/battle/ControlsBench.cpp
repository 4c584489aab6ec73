// The cost of the player's controls in a frame: an idle battle frame (nine
// cards, skill cooldown, formation check) against a frame with a board drag
// under way (two raycasts and the marker), and one whole gesture.
#include <benchmark/benchmark.h>

#include <string>

#include "game/battle/BattleManager.h"
#include "model/Utils.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GesturePlayer.h"

namespace {

gg::sim::SimSetup Setup() {
    gg::sim::SimSetup s;
    std::string error;
    gg::sim::LoadLevelFile(std::string(GG_SOURCE_DIR) + "/tests/game/battle/data/campaign.json", s.level,
                           error);
    s.level.checkPointRoot.checkPoint.resize(1);  // a quiet field: only the controls work
    s.level.checkPointRoot.checkPoint[0].second = 100000;
    s.level.checkPointRoot.checkPoint[0].row1.clear();
    s.level.checkPointRoot.checkPoint[0].row2.clear();
    s.level.checkPointRoot.checkPoint[0].row3.clear();
    s.seconds = 1e9;
    return s;
}

void IdleFrame(benchmark::State& state) {
    gg::sim::BattleSimulation sim(Setup());
    std::string error;
    if (!sim.Start(error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) sim.engine().Step();
}
BENCHMARK(IdleFrame);

void DragFrame(benchmark::State& state) {
    gg::sim::BattleSimulation sim(Setup());
    std::string error;
    if (!sim.Start(error)) return state.SkipWithError(error.c_str());
    sim.engine().Step();
    const eng::Vector2 a = gg::sim::GesturePlayer::CellPoint(0);
    const eng::Vector2 b = gg::sim::GesturePlayer::CellPoint(3);
    sim.engine().input().PointerDown(a.x, a.y);
    sim.engine().Step();
    bool toB = true;
    for (auto _ : state) {
        const eng::Vector2 p = toB ? b : a;
        toB = !toB;
        sim.engine().input().PointerMove(p.x, p.y);
        sim.engine().Step();
    }
}
BENCHMARK(DragFrame);

void CardDragGesture(benchmark::State& state) {
    gg::sim::BattleSimulation sim(Setup());
    std::string error;
    if (!sim.Start(error)) return state.SkipWithError(error.c_str());
    sim.engine().Step();
    gg::sim::Gesture g;
    g.kind = gg::sim::Gesture::Kind::Place;  // a card whose piece lives: the refused drag
    g.card = 0;
    g.cell = 3;
    for (auto _ : state) {
        gg::sim::GesturePlayer player({g});
        do {
            player.BeforeFrame(sim.engine(), *sim.battle());
            sim.engine().Step();
        } while (!player.done());
    }
}
BENCHMARK(CardDragGesture);

}  // namespace

BENCHMARK_MAIN();
