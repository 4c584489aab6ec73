#pragma once
// The one hit procedure of the player's side, shared by direct blows, arrows and
// blast cells: attack value, element contest with its chance of stun, burn or
// slow, the hit effect, formation bonuses and the critical roll.
#include "model/ChessUtils.h"

namespace gg {

class ChessController;
class EnemyController;

// The damage factor of the element contest, and the text it shows.
struct ElementContestResult {
    double factor = 1.0;
    bool showsText = false;
    AttackStatus status = AttackStatus::Weak;
};

// Water beats fire, fire beats thunder, thunder beats water (x1.5, "weak"); the
// reverse is resisted (x0.75); None and equal elements change nothing.
ElementContestResult ElementContest(int pieceElement, int enemyElement);

// Applies one hit of piece to enemy. logCritical adds the two log lines that
// arrows write before their critical roll. Returns the damage dealt.
int ApplyHit(ChessController& piece, EnemyController& enemy, bool logCritical = false);

}  // namespace gg
