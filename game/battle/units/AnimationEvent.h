#pragma once
// Relays the animation events of a character model to its piece:
// Attack(stage) and Accumulate(stage).
#include "engine/Component.h"

namespace gg {

class ChessController;

class AnimationEvent : public eng::Component {
public:
    ChessController* chessController = nullptr;

    void Start() override;
    void Attack(int stage);
    void Accumulate(int stage);
    void OnAnimationEvent(const eng::AnimationEvent& event) override;
};

}  // namespace gg
