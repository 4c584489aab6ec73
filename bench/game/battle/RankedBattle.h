#pragma once
// The ranked battle the speed figures are taken on: the ranked test level with pieces
// that hold out for the whole ten minutes, so that the battle runs its full length
// with enemies arriving all the time.
#include <stdexcept>
#include <string>

#include "tools/battle-sim/BattleSimulation.h"

namespace gg::bench {

inline sim::SimSetup LoadLevel(const std::string& file, double seconds) {
    sim::SimSetup s;
    std::string error;
    if (!sim::LoadLevelFile(std::string(GG_SOURCE_DIR) + "/" + file, s.level, error)) {
        throw std::runtime_error(error);
    }
    s.seconds = seconds;
    return s;
}

inline sim::SimSetup RankedTenMinutes() {
    sim::SimSetup s = LoadLevel("tests/game/battle/data/rank.json", 600);
    for (auto& piece : s.level.chessDataRoot) {
        piece.hpMax = {1000000};
        piece.attackMax = {200};
    }
    return s;
}

}  // namespace gg::bench
