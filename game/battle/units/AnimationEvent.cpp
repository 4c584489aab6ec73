/*
 * Forwards a character model's animation events to the ChessController that Start finds through
 * the parents. The event's function name selects the receiver and its int parameter becomes the
 * stage; other names, and events without a controller, are ignored.
 */
#include "game/battle/units/AnimationEvent.h"

#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "game/battle/units/ChessController.h"

namespace gg {

void AnimationEvent::Start() {
    chessController = GetComponentInParent<ChessController>();
}

void AnimationEvent::Attack(int stage) {
    if (chessController) chessController->AttackReceiver(stage);
}

void AnimationEvent::Accumulate(int stage) {
    if (chessController) chessController->AccumulateReceiver(stage);
}

void AnimationEvent::OnAnimationEvent(const eng::AnimationEvent& event) {
    if (event.functionName == "Attack") {
        Attack(event.intParameter);
    } else if (event.functionName == "Accumulate") {
        Accumulate(event.intParameter);
    }
}

}  // namespace gg
