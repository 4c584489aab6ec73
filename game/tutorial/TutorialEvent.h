#pragma once
// On a tutorial character model: passes the model's attack events to the
// piece it stands in.
#include "engine/Component.h"

namespace gg {

class Phase2ChessController;

class TutorialEvent : public eng::Component {
public:
    eng::Ref<Phase2ChessController> phase2ChessController;

    void Attack(int stage);
    void OnAnimationEvent(const eng::AnimationEvent& e) override;
};

}  // namespace gg
