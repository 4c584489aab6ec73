#pragma once
// The answer of "makeGetMissionComplete": the coins granted and the one extra
// reward (diamonds, a skill or a formation) of a finished campaign battle.
#include <string>

#include "game/signin/PlayerCheckpoint.h"

namespace gg {

struct BattleResult {
    int coin = 0;
    CheckpointReward reward;
};

template <typename V>
void VisitFields(V& v, BattleResult& r) {
    v("coin", r.coin);
    v("reward", r.reward);
}

// Reads the answer text (a JSON object). On failure returns false and sets error
// to a one-line reason; result is then left at its defaults.
bool ReadBattleResult(const std::string& text, BattleResult& result, std::string& error);

}  // namespace gg
