#pragma once
// An enemy of the tutorial scenes: walks its lane towards the gems; a piece
// that may be killed (canDead) in its way is struck down after a moment, and
// in phase 3 that tells the lesson; reaching a gem ("EnemyTarget") it removes
// itself. Hidden enemies wait until they are shown.
#include "engine/Component.h"

namespace gg {

class Phase3Controller;

class TutorialEnemy : public eng::Component {
public:
    float speed = -1;  // units per second towards the gems (0: stands; below 0: the settings' pace)
    eng::Ref<Phase3Controller> phase3Controller;
    eng::Ref<eng::GameObject> attacking;  // the piece being struck

    void Awake() override;
    void Update(float dt) override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    float attackTime_ = 0;
};

}  // namespace gg
