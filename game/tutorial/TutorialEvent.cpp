#include "game/tutorial/TutorialEvent.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase2ChessController.h"

namespace gg {

void TutorialEvent::Attack(int stage) {
    // The model is put under its piece after it is made, so the piece is looked up late.
    if (!phase2ChessController)
        phase2ChessController = gameObject().GetComponentInParent<Phase2ChessController>();
    if (Phase2ChessController* piece = phase2ChessController.get()) piece->AttackReceiver(stage);
}

void TutorialEvent::OnAnimationEvent(const eng::AnimationEvent& e) {
    if (e.functionName == "Attack") Attack(e.intParameter);
}

}  // namespace gg
