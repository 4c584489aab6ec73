#pragma once
// The detector of one cell of the player's half ("Battle/Prefab/IndexDetect", a
// trigger volume tagged "IndexDetect"). Enemies standing on it keep its cell
// marked taken.
#include "engine/Component.h"

namespace gg {

class BattleView;

class IndexController : public eng::Component {
public:
    int index = 0;  // half index of the cell
    BattleView* battleManager = nullptr;

    void Awake() override;
    // Forwards to the battle controller. Without one it looks the controller up
    // again and drops this call.
    void SetIndexExist(bool taken);
};

}  // namespace gg
