#pragma once
// A loss display of phase 4: shown for a few seconds, then it tells the phase
// and removes itself.
#include "engine/Component.h"

namespace gg {

class Phase4Controller;

class TutorialLose : public eng::Component {
public:
    int stage = 1;  // 1: a gem was reached; 2: the piece was lost
    float time = 0;
    eng::Ref<Phase4Controller> phase4Controller;

    void Update(float dt) override;
};

}  // namespace gg
