#pragma once
// The hub's panels that show what the backend sends: the lottery chest, the
// rewards mailbox, the leaderboard, the shop with the development store's
// checkout sheet, and the news cells.
#include <functional>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace gg {
class SelectController;
}

namespace gg::menus {

void BuildLotteryPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root);
void BuildRewardPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root);
void BuildLeaderboardPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root);
void BuildShopPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root);
// The news panel's list and its cell template.
void BuildNewsPanel(eng::Scene& scene, SelectController& hub, eng::Transform* root);

}  // namespace gg::menus
