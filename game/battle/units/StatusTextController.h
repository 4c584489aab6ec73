#pragma once
// A floating hit text ("weak", "resist", "critical") that follows its target on
// the screen, grows a little and disappears after about a second.
#include "engine/Component.h"

namespace gg {

class BattleView;

class StatusTextController : public eng::Component {
public:
    float time = 0.0f;
    eng::Ref<eng::GameObject> target;

    void Update(float dt) override;
};

// Shows the battle's text template for an AttackStatus over target (a copy
// under "BattleUI" at the target's screen point raised by 0.5). Other values
// show nothing.
void ShowStatusText(BattleView* battle, eng::GameObject* target, int attackStatus);

}  // namespace gg
