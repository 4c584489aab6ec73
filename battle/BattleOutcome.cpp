// What follows a battle's end: the campaign reward and the ranked score.
#include "battle/BattleManager.h"

namespace gg {

void BattleManager::Reward() {}
void BattleManager::UpdateRankScore() {}

}  // namespace gg
